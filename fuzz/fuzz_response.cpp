// TResponse::JSONToResponse: only EJsonError gets out, and a reply that raises it (or is not
// JSON) leaves the record as it was; a reply read, written with ToJSON and read again into a
// fresh record gives the same entries (code, header, description, message), numbered 1..n as
// "MultiResponse" entries are, the token flag False exactly when one of them has code 900, and
// the same reply id ("(empty)" when none was set).

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Json.h"
#include "common/Response.h"
#include "fuzz/FuzzSupport.h"

using namespace tidora;

namespace {

bool SameTexts(const TResponse::TIntResponseRec& A, const TResponse::TIntResponseRec& B) {
  return A.ResponseCode == B.ResponseCode && A.MsgHeader == B.MsgHeader &&
         A.Description == B.Description && A.ResponseMessage == B.ResponseMessage;
}

}  // namespace

TIDORA_FUZZ_TARGET(text) {
  // A record that already holds an entry.
  TResponse held;
  held.AddResponse(208, "H", "M", TValue(std::string("id")));
  const TResponse::TResponseList entriesBefore = held.GetEntries();
  try {
    held.JSONToResponse(text);
  } catch (const EJsonError&) {
    FUZZ_REQUIRE(held.GetEntries() == entriesBefore && held.GetID() == 1 && held.TokenValid() &&
                     held.ResponseID == TValue(std::string("id")),
                 "a reply that cannot be read leaves the record as it was");
    return;
  }
  if (!ParseJson(text)) {
    FUZZ_REQUIRE(held.GetEntries() == entriesBefore && held.ResponseID == TValue(std::string("id")),
                 "a text that is not JSON changes nothing");
  }
  FUZZ_REQUIRE(held.GetEntries().size() >= entriesBefore.size() &&
                   held.GetEntries().front() == entriesBefore.front(),
               "entries are appended after the ones held");

  TResponse first;
  first.JSONToResponse(text);
  const std::string written = first.ToJSON();
  if (written.empty()) return;  // no entry was read
  TResponse again;
  again.JSONToResponse(written);
  const TResponse::TResponseList& a = first.GetEntries();
  const TResponse::TResponseList& b = again.GetEntries();
  FUZZ_REQUIRE(a.size() == b.size(), "every entry is written");
  bool any900 = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    FUZZ_REQUIRE(SameTexts(a[i], b[i]), "an entry written and read again is the same");
    FUZZ_REQUIRE(b[i].RecID == static_cast<std::int32_t>(i + 1), "entries are numbered from 1");
    any900 = any900 || b[i].ResponseCode == kResponseTokenError;
  }
  FUZZ_REQUIRE(again.TokenValid() == !any900, "the token flag falls with a 900 entry only");
  if (std::holds_alternative<std::monostate>(first.ResponseID)) {
    FUZZ_REQUIRE(again.ResponseID == TValue(std::string("(empty)")),
                 "an unset reply id is written as \"(empty)\"");
  } else {
    FUZZ_REQUIRE(again.ResponseID == first.ResponseID, "the reply id is written as read");
  }
}
