// The envelope readers on "path\nreply" (the path names the list; without a line feed the whole
// input is the reply and the path is "WorkTypes"):
// - DecodeReplyType, GetLastRecordID and GetTokenFromJSON agree with the parsed reply;
// - GetItemsFromJSON lets only EJsonError out, adds one status entry (two for a reply with
//   neither "Post", "Result" nor "Response"), hands back "Items" only as an array inside the
//   caller's tree, with 200 exactly when it has rows, and FindItemsValue finds the same array;
// - DecodeResponseRec and DecodeResponseMessages add all or nothing;
// - the server half's result writers, read back by GetItemsFromJSON and GetLastRecordID, give
//   the rows and the marker that were written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Json.h"
#include "common/JsonHelper.h"
#include "common/Messages.h"
#include "fuzz/FuzzSupport.h"
#include "server/ApiNrvBase.h"

using namespace tidora;

namespace {

const TJSONValue* Member(const TJSONValue& AValue, std::string_view AKey) {
  if (!AValue.is_object()) return nullptr;
  const auto it = AValue.find(AKey);
  return it == AValue.end() ? nullptr : &*it;
}

void CheckFreeReaders(std::string_view AReply, const std::optional<TJSONValue>& AParsed) {
  const std::string type = DecodeReplyType(AReply);
  std::string expected;
  if (AParsed && Member(*AParsed, "Result") != nullptr) {
    expected = "Result";
  } else if (AParsed && Member(*AParsed, "Response") != nullptr) {
    expected = "Response";
  }
  FUZZ_REQUIRE(type == expected, "the reply type is the member the reply holds");

  const std::int32_t last = GetLastRecordID(AReply);
  if (last != -1) {
    const TJSONValue* result = AParsed ? Member(*AParsed, "Result") : nullptr;
    FUZZ_REQUIRE(result != nullptr && Member(*result, "LastRecord") != nullptr,
                 "a page marker comes from \"Result\".\"LastRecord\"");
  }

  const TJSONValue* token = AParsed ? Member(*AParsed, "Token") : nullptr;
  const std::string expectedToken =
      token != nullptr && token->is_string() ? token->get<std::string>() : std::string();
  FUZZ_REQUIRE(GetTokenFromJSON(AReply) == expectedToken,
               "the token is the top-level \"Token\" text");
}

void CheckItems(const TApiNrvBase& ACodec,
                std::string_view APath,
                const std::optional<TJSONValue>& AParsed) {
  TResponse status;
  const TJSONValue* items = nullptr;
  try {
    ACodec.GetItemsFromJSON(AParsed ? &AParsed.value() : nullptr, APath, status, items);
  } catch (const EJsonError&) {
    FUZZ_REQUIRE(items == nullptr, "a reply that cannot be read hands back no rows");
    return;
  }
  const std::size_t count = status.GetEntries().size();
  FUZZ_REQUIRE(count == 1 || count == 2, "one status entry (two for a reply of neither kind)");
  if (items == nullptr) {
    FUZZ_REQUIRE(status.GetResponseCode() != kResponseSuccess || AParsed->contains("Response"),
                 "no rows is never reported as 200, unless the server's \"Response\" says so");
  } else {
    FUZZ_REQUIRE(items->is_array(), "rows come back only as an array");
    FUZZ_REQUIRE((status.GetResponseCode() == kResponseSuccess) == !items->empty(),
                 "200 exactly when there are rows");
    const TJSONValue* root = Member(*AParsed, "Post");
    if (root == nullptr) root = Member(*AParsed, "Result");
    FUZZ_REQUIRE(root != nullptr, "rows come from \"Post\" or \"Result\"");
    const TJSONValue* list = FindValue(*root, APath);
    FUZZ_REQUIRE(list != nullptr && Member(*list, "Items") == items,
                 "the rows are the caller's own tree, not a copy");
    TResponseRec rec;
    const TJSONValue* found = nullptr;
    ACodec.FindItemsValue(*AParsed, APath, rec, found);
    FUZZ_REQUIRE(found == items, "FindItemsValue finds the same rows");
  }
}

void CheckMessages(const TApiNrvBase& ACodec, std::string_view AReply) {
  TNrvMessages messages;
  try {
    ACodec.DecodeResponseRec(AReply, messages);
    FUZZ_REQUIRE(messages.GetMessageList().size() <= 1, "one \"Response\", at most one message");
  } catch (const EJsonError&) {
    FUZZ_REQUIRE(messages.GetMessageList().empty(),
                 "a \"Response\" that cannot be read adds nothing");
  }
  TNrvMessages list;
  try {
    ACodec.DecodeResponseMessages(AReply, list);
  } catch (const EJsonError&) {
    FUZZ_REQUIRE(list.GetMessageList().empty(), "messages that cannot all be read add none");
  }
}

// Rows written by the server half and read back.
void CheckResultWriters(const TApiNrvBase& ACodec,
                        std::string_view AName,
                        const TJSONValue& ARows) {
  // A path is not one name; a name that is not UTF-8 is written with its bytes replaced.
  if (AName.empty() || AName.find_first_of(".[") != std::string_view::npos) return;
  if (!fuzz::IsValidUtf8(AName)) return;
  const std::optional<TJSONValue> result = ParseJson(ACodec.EncodeJSONResult(AName, ARows));
  FUZZ_REQUIRE(result.has_value(), "the result writer writes JSON");
  TResponse status;
  const TJSONValue* items = nullptr;
  ACodec.GetItemsFromJSON(&result.value(), AName, status, items);
  FUZZ_REQUIRE(items != nullptr && *items == ARows, "rows written are the rows read");

  const std::string paged = ACodec.EncodeJSONResultWithLastRecord(AName, ARows, 1234);
  FUZZ_REQUIRE(GetLastRecordID(paged) == 1234, "the page marker written is the one read");
}

}  // namespace

TIDORA_FUZZ_TARGET(input) {
  const std::size_t nl = input.find('\n');
  const std::string_view path = nl == std::string_view::npos ? "WorkTypes" : input.substr(0, nl);
  const std::string_view reply = nl == std::string_view::npos ? input : input.substr(nl + 1);
  const std::optional<TJSONValue> parsed = ParseJson(reply);
  const TApiNrvBase codec(0);

  CheckFreeReaders(reply, parsed);
  CheckItems(codec, path, parsed);
  CheckMessages(codec, reply);
  if (parsed && parsed->is_array()) CheckResultWriters(codec, path, *parsed);

  if (parsed) {
    // Never throw, whatever the tree.
    codec.GetResultItems(*parsed, path);
    codec.GetResponseMessages(*parsed);
    const TJSONValue* params = codec.GetParamsArray(*parsed, path);
    FUZZ_REQUIRE(params == nullptr || params->is_array(),
                 "request params come back only as an array");
    codec.GetRequestParams(*parsed, path);
    codec.GetPostItems(*parsed, path);
  }
}
