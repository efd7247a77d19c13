#pragma once
// Faroese texts that more than one layer uses: the window shows them, and the stand-in server
// answers with them, so a terminal and its demo server never word the same thing two ways.

#include <string_view>

namespace tidora {

// A refused log-on: wrong user name or password.
inline constexpr std::string_view kWrongLoginText = "Skeivt brúkaranavn ella loyniorð";

}  // namespace tidora
