#pragma once
// The JSON model on the wire: nlohmann's ordered_json, because member order is part of the
// protocol. Headers see only the forward declaration; the full library stays in .cpp files.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tidora {

using TJSONValue = nlohmann::ordered_json;

// The one error type for "a JSON value could not be read as what was asked for": wrong kind,
// out of range, missing member, invalid cast. Process objects catch exactly this.
class EJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Replies nested deeper than this are refused before parsing: they are "not JSON".
inline constexpr int kMaxJsonDepth = 256;

// A linear scan that skips strings: false when arrays and objects nest deeper than AMaxDepth.
bool JsonDepthWithin(std::string_view AText, int AMaxDepth = kMaxJsonDepth);

// Parses AText; no value when it is not JSON (or nests too deep). Never throws.
std::optional<TJSONValue> ParseJson(std::string_view AText);

// Compact text. Invalid UTF-8 in a string is replaced, never thrown on.
std::string DumpJson(const TJSONValue& AValue);

}  // namespace tidora
