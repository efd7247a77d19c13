// ConvertJsonToTimeEntryExtRelation ("LoginRecExtRelation" reply): only EJsonError gets out (a
// value of the wrong type reaches the caller), and the link it gives is the one the rows name:
// for each key, the last row that holds it, read as a whole 32-bit number; 0 where none does.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/Json.h"
#include "common/JsonHelper.h"
#include "fuzz/FuzzSupport.h"
#include "server/ApiWork.h"

using namespace tidora;

namespace {

// The rows as the envelope finds them, walked on their own.
std::optional<std::int32_t> LastOf(const TJSONValue& ARows, const char* AKey) {
  std::optional<std::int32_t> last;
  for (const TJSONValue& row : ARows) {
    if (!row.is_object() || !row.contains(AKey)) continue;
    std::optional<std::int32_t> value;
    GetNullableFromJSON(row, AKey, value);
    last = value;
  }
  return last;
}

}  // namespace

TIDORA_FUZZ_TARGET(text) {
  const TApiWork codec;
  TTimeEntryExtRelation link;
  try {
    link = codec.ConvertJsonToTimeEntryExtRelation(text);
  } catch (const EJsonError&) {
    return;
  }
  FUZZ_REQUIRE(link.ResponseMessage.empty(), "the decoder writes no message");
  const std::optional<TJSONValue> parsed = ParseJson(text);
  const TJSONValue* rows = nullptr;
  TResponse status;
  if (parsed) codec.GetItemsFromJSON(&parsed.value(), "LoginRecExtRelation", status, rows);
  if (rows == nullptr) {
    FUZZ_REQUIRE(link == TTimeEntryExtRelation(), "a reply without rows gives an empty link");
    return;
  }
  FUZZ_REQUIRE(link.LoginRecID == LastOf(*rows, "LoginID").value_or(0),
               "the last row's LoginID counts");
  FUZZ_REQUIRE(link.ExtRelation == LastOf(*rows, "ExtRelID").value_or(0),
               "the last row's ExtRelID counts");
}
