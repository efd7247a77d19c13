#pragma once
// Access tokens for tests.

#include <string>
#include <utility>

#include "common/AccessToken.h"

namespace tidora::test_support {

// A token that holds only its text: no times, no user.
inline TClientAccesToken MakeToken(std::string AText) {
  TClientAccesToken token;
  token.SetValue(std::move(AText));
  return token;
}

}  // namespace tidora::test_support
