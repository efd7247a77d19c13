#include "server/LogMask.h"

#include <array>

#include <nlohmann/json.hpp>

#include "common/Json.h"
#include "common/SharedTypes.h"

namespace tidora {
namespace {

// ParseJson has already refused deep nesting, so the recursion depth is bounded.
void MaskValue(TJSONValue& AValue) {
  if (AValue.is_object()) {
    for (auto& [key, member] : AValue.items()) {
      if (IsSecretMemberName(key) && !member.is_null()) {
        // Whatever sits under a secret name is masked whole: a numeric PIN, a list of
        // passwords or a token object ({"Token":{"Value":..}}) is as secret as the text.
        member = kLogMask;
      } else {
        MaskValue(member);
      }
    }
  } else if (AValue.is_array()) {
    for (auto& element : AValue) MaskValue(element);
  }
}

}  // namespace

bool IsSecretMemberName(std::string_view AName) {
  static constexpr std::array<std::string_view, 3> kSecretNames = {"Token",
                                                                   "UserPassword",
                                                                   "Password"};
  for (const auto name : kSecretNames) {
    if (SameTextCaseBlind(AName, name)) return true;
  }
  return false;
}

std::string MaskSecretsForLog(std::string_view AText) {
  std::optional<TJSONValue> value = ParseJson(AText);
  if (!value) return std::string(kLogMask);
  MaskValue(*value);
  return DumpJson(*value);
}

}  // namespace tidora
