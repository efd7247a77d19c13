#include "server/LogMask.h"

#include <array>

#include <nlohmann/json.hpp>

#include "common/Json.h"

namespace tidora {
namespace {

bool EqualsIgnoringAsciiCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// ParseJson has already refused deep nesting, so the recursion depth is bounded.
void MaskValue(TJSONValue& AValue) {
  if (AValue.is_object()) {
    for (auto& [key, member] : AValue.items()) {
      if (IsSecretMemberName(key) && !member.is_object() && !member.is_null()) {
        // A number, a Boolean or a list under a secret name is masked too: a numeric PIN or a
        // list of passwords is as secret as the text.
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
  static constexpr std::array<std::string_view, 3> kSecretNames = {"Token", "UserPassword",
                                                                   "Password"};
  for (const auto name : kSecretNames) {
    if (EqualsIgnoringAsciiCase(AName, name)) return true;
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
