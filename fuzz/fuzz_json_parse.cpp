// ParseJson reads what the JSON library's own parse reads, value for value and in the same
// member order, long strings and their escapes included (it takes strings of some kilobytes
// from the text itself, past the library's lexer); it refuses what the library refuses, and a
// text that nests deeper than kMaxJsonDepth.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Json.h"
#include "fuzz/FuzzSupport.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(text) {
  const std::optional<TJSONValue> ours = ParseJson(text);
  const TJSONValue theirs = TJSONValue::parse(text, nullptr, false);
  if (theirs.is_discarded()) {
    FUZZ_REQUIRE(!ours.has_value(), "a text the library refuses is refused");
    return;
  }
  if (!JsonDepthWithin(text)) {
    FUZZ_REQUIRE(!ours.has_value(), "a text nested too deep is refused");
    return;
  }
  FUZZ_REQUIRE(ours.has_value(), "a text the library reads is read");
  FUZZ_REQUIRE(*ours == theirs, "the tree read equals the library's");
  FUZZ_REQUIRE(DumpJson(*ours) == DumpJson(theirs), "the members stand in the library's order");
}
