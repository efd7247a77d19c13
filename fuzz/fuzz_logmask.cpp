// MaskSecretsForLog: a text that is not JSON gives the mask alone; any other gives JSON in
// which every "Token", "UserPassword" and "Password" member (ASCII case-blind) at any depth,
// inside arrays too, holds the mask in place of whatever value it held (an object or array
// too) and keeps a null; everything else equals the input, member order included, after
// parsing both.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Json.h"
#include "fuzz/FuzzSupport.h"
#include "server/LogMask.h"

using namespace tidora;

namespace {

bool SecretName(std::string_view AName) {
  std::string lower(AName);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower == "token" || lower == "userpassword" || lower == "password";
}

// AOut is AIn masked; the walk is bounded by the parser's depth limit.
bool Masked(const TJSONValue& AIn, const TJSONValue& AOut) {
  if (AIn.is_object()) {
    if (!AOut.is_object() || AIn.size() != AOut.size()) return false;
    auto out = AOut.begin();
    for (auto in = AIn.begin(); in != AIn.end(); ++in, ++out) {
      if (in.key() != out.key()) return false;
      if (SecretName(in.key()) && !in->is_null()) {
        if (*out != std::string(kLogMask)) return false;
      } else if (!Masked(*in, *out)) {
        return false;
      }
    }
    return true;
  }
  if (AIn.is_array()) {
    if (!AOut.is_array() || AIn.size() != AOut.size()) return false;
    for (std::size_t i = 0; i < AIn.size(); ++i) {
      if (!Masked(AIn[i], AOut[i])) return false;
    }
    return true;
  }
  return AIn == AOut;
}

}  // namespace

TIDORA_FUZZ_TARGET(text) {
  const std::string logged = MaskSecretsForLog(text);
  const std::optional<TJSONValue> in = ParseJson(text);
  if (!in) {
    FUZZ_REQUIRE(logged == kLogMask, "a text that is not JSON is logged as the mask alone");
    return;
  }
  const std::optional<TJSONValue> out = ParseJson(logged);
  FUZZ_REQUIRE(out.has_value(), "the logged copy is JSON");
  FUZZ_REQUIRE(Masked(*in, *out), "secrets masked at any depth and everything else kept");
}
