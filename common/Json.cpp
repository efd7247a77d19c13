#include "common/Json.h"

#include <nlohmann/json.hpp>

namespace tidora {

bool JsonDepthWithin(std::string_view AText, int AMaxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > AMaxDepth) return false;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

std::optional<TJSONValue> ParseJson(std::string_view AText) {
  if (!JsonDepthWithin(AText)) return std::nullopt;
  TJSONValue value = TJSONValue::parse(AText, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::string DumpJson(const TJSONValue& AValue) {
  return AValue.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tidora
