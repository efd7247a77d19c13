#pragma once
// The logged copy of a request or reply body: secrets replaced, everything else kept.

#include <string>
#include <string_view>

namespace tidora {

// What stands in a logged copy in place of a secret, and in place of a whole text that is not
// JSON (such a text cannot be searched for secrets, so none of it is logged).
inline constexpr std::string_view kLogMask = "*****";

// True for the member names whose values are secrets: "Token", "UserPassword" and "Password",
// compared without regard to ASCII case.
bool IsSecretMemberName(std::string_view AName);

// AText with the value of every secret member, at any depth and inside arrays, replaced by
// kLogMask; written compact. A text that is not JSON (or nests too deep) gives kLogMask alone.
// Only the copy is changed: the caller's text is never touched.
std::string MaskSecretsForLog(std::string_view AText);

}  // namespace tidora
