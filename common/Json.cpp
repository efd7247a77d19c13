#include "common/Json.h"

#include <algorithm>
#include <atomic>
#include <string>

#include <nlohmann/json.hpp>

namespace tidora {
namespace {
std::atomic<std::size_t> parseJsonCalls{0};
}  // namespace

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

std::string JsonLimitBreach(std::string_view AText, const TJsonLimits& ALimits) {
  std::size_t items = 0;
  bool opened = false;  // just after "[" or "{": the next character may start the first item
  for (std::size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (static_cast<unsigned char>(c) <= 0x20) continue;
    if (opened && c != ']' && c != '}') ++items;
    opened = false;
    if (c == '"') {
      const std::size_t start = ++i;
      while (i < AText.size() && AText[i] != '"') i += AText[i] == '\\' ? 2 : 1;
      const std::size_t length = std::min(i, AText.size()) - start;
      if (length > ALimits.MaxStringBytes) {
        return "a string of more than " + std::to_string(ALimits.MaxStringBytes) + " bytes";
      }
      continue;
    }
    if (c == '[' || c == '{') opened = true;
    if (c == ',') ++items;
    if (items > ALimits.MaxItems) {
      return "more than " + std::to_string(ALimits.MaxItems) + " items";
    }
  }
  return {};
}

std::optional<TJSONValue> ParseJson(std::string_view AText) {
  parseJsonCalls.fetch_add(1, std::memory_order_relaxed);
  if (!JsonDepthWithin(AText)) return std::nullopt;
  TJSONValue value = TJSONValue::parse(AText, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::size_t ParseJsonCalls() {
  return parseJsonCalls.load(std::memory_order_relaxed);
}

std::string DumpJson(const TJSONValue& AValue) {
  return AValue.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tidora
