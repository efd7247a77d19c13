/*
 * Puts a table of texts through MaskSecretsForLog and compares each result whole, so the order and
 * the values of the untouched members are pinned along with the masked ones. A member named as a
 * token or a password loses its value whatever its type, null excepted, and a text that cannot be
 * parsed comes back as the mask alone. A second test checks that the caller's string stays as it
 * was and that no part of a nested secret is left.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/LogMask.h"

namespace tidora {
namespace {

struct TMaskCase {
  const char* Name;
  // A std::string and not a literal because the deep-nesting case is put together at start-up from
  // 100,000 opening and as many closing brackets.
  std::string Text;
  std::string Logged;
};

// "*****" is kLogMask; spelled out so that a changed mask shows here.
const TMaskCase kMaskCases[] = {
    {"logon request keeps key and user",
     R"({"Request":{"Logon":{"Params":{"ClientKey":"CK-1","UserID":"anna","UserPassword":"pw"}}}})",
     R"({"Request":{"Logon":{"Params":{"ClientKey":"CK-1","UserID":"anna","UserPassword":"*****"}}}})"},
    {"token member first",
     R"({"Token":"abc123","Request":{"Employees":{"Params":[]}}})",
     R"({"Token":"*****","Request":{"Employees":{"Params":[]}}})"},
    {"token inside array rows",
     R"({"Result":{"Logon":{"Items":[{"Token":"t1","Issued":1},{"Token":"t2","Expire":2}]}}})",
     R"({"Result":{"Logon":{"Items":[{"Token":"*****","Issued":1},{"Token":"*****","Expire":2}]}}})"},
    {"names compare without case",
     R"({"token":"a","PASSWORD":"b","userpassword":"c","Tokens":"kept"})",
     R"({"token":"*****","PASSWORD":"*****","userpassword":"*****","Tokens":"kept"})"},
    {"numeric secret masked, null kept",
     R"({"Password":1234,"Token":null})",
     R"({"Password":"*****","Token":null})"},
    {"a list under a secret name is masked whole",
     R"({"Password":["x",{"y":1}],"A":[1]})",
     R"({"Password":"*****","A":[1]})"},
    {"an object under a secret name is masked whole",
     R"({"Token":{"Value":"x","Other":"y"},"User":{"Password":{"P":"z"}}})",
     R"({"Token":"*****","User":{"Password":"*****"}})"},
    {"secret as a value of another key is not a member name",
     R"({"Name":"Token","List":["Password"]})",
     R"({"Name":"Token","List":["Password"]})"},
    {"escaped member name is still found", R"({"T\u006fken":"sec"})", R"({"Token":"*****"})"},
    {"member order kept", R"({"b":1,"Token":"x","a":2})", R"({"b":1,"Token":"*****","a":2})"},
    {"not JSON", "<html>Token: abc</html>", "*****"},
    {"truncated JSON", R"({"Token":"abc")", "*****"},
    {"empty text", "", "*****"},
    {"nesting too deep",
     std::string(100000, '[') + "\"Password\"" + std::string(100000, ']'),
     "*****"},
};

TEST(LogMask, MaskTable) {
  for (const auto& c : kMaskCases) {
    EXPECT_EQ(MaskSecretsForLog(c.Text), c.Logged) << c.Name;
  }
}

TEST(LogMask, CallerTextUntouchedAndSecretAbsent) {
  const std::string text =
      R"({"Token":"s3cr3t-token","Post":{"X":{"Items":[{"Password":"p4ss"}]}}})";
  const std::string before = text;
  const std::string logged = MaskSecretsForLog(text);
  EXPECT_EQ(text, before);
  // Looking for a fragment, "s3cr3t" out of "s3cr3t-token", also catches a value that was masked
  // only in part.
  EXPECT_EQ(logged.find("s3cr3t"), std::string::npos);
  EXPECT_EQ(logged.find("p4ss"), std::string::npos);
}

}  // namespace
}  // namespace tidora
