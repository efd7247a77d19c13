// Both forms of DecodeLoginReply: only EJsonError gets out; both forms leave the same token; the
// token's user is never touched; a reply that gives no new token leaves no text; and a token
// read survives the server half: EncodeLoginReply -> decode gives the same text, issue time and
// expiry.

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Clock.h"
#include "fuzz/FuzzSupport.h"
#include "server/ApiNrvLogon.h"

using namespace tidora;

namespace {

TClientAccesToken StartToken() {
  TUserRec user;
  user.UserID = "anna";
  user.Password = "pw";
  user.ClientKey = "CK";
  TClientAccesToken token;
  token.SetUser(user);
  token.SetValue("old-token");
  token.SetIssued(EncodeDateTime(2026, 1, 1, 8, 0, 0));
  token.SetExpire(EncodeDateTime(2026, 1, 1, 9, 0, 0));
  return token;
}

bool SameServerTimes(const TClientAccesToken& A, const TClientAccesToken& B) {
  return A.GetValue() == B.GetValue() && A.GetIssued() == B.GetIssued() &&
         A.GetExpire() == B.GetExpire();
}

}  // namespace

static void Setup() {
  // A clock that stands still: the receive stamp must not make two decodes differ.
  SetClock(std::make_shared<TMockClock>());
}

TIDORA_FUZZ_TARGET_AFTER(Setup, text) {
  const TApiNrvLogonServer codec;
  const TClientAccesToken start = StartToken();

  TClientAccesToken byMessage = start;
  std::string message = "untouched";
  bool threw = false;
  try {
    codec.DecodeLoginReply(text, byMessage, message);
  } catch (const EJsonError&) {
    threw = true;
    FUZZ_REQUIRE(byMessage.GetValue().empty(), "a logon reply that fails leaves no token text");
  }

  TClientAccesToken byResponse = start;
  bool accepted = false;
  try {
    TResponse reply = codec.DecodeLoginReply(text, byResponse);
    FUZZ_REQUIRE(reply.Count() == 1, "the reply form holds exactly one entry");
    accepted = reply.GetEntries().front().ResponseCode == kResponseSuccess;
  } catch (const EJsonError&) {
    FUZZ_REQUIRE(byResponse.GetValue().empty(), "a logon reply that fails leaves no token text");
  }
  FUZZ_REQUIRE(byMessage.GetUser() == start.GetUser() && byResponse.GetUser() == start.GetUser(),
               "the token's user is never touched");
  if (!threw) {
    FUZZ_REQUIRE(SameServerTimes(byMessage, byResponse), "both forms leave the same token");
  }
  if (!accepted) {
    FUZZ_REQUIRE(byResponse.GetValue().empty(), "a logon without a new token leaves no text");
    return;
  }
  FUZZ_REQUIRE(message == "untouched", "an accepted logon leaves the message alone");

  TClientAccesToken again = StartToken();
  TResponse reply = codec.DecodeLoginReply(codec.EncodeLoginReply(byResponse), again);
  FUZZ_REQUIRE(reply.GetEntries().front().ResponseCode == kResponseSuccess,
               "the server's logon reply is accepted");
  FUZZ_REQUIRE(SameServerTimes(again, byResponse),
               "a token read, written by the server half and read again is the same");
}
