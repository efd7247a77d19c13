#pragma once
// The "[ADDRESS] " prefix of a process object's error lines: the object's address in upper-case
// hexadecimal without "0x", zero-padded to the pointer width.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace tidora {

inline std::string AddressTag(const void* AObject) {
  return fmt::format("[{:0{}X}]", reinterpret_cast<std::uintptr_t>(AObject), sizeof(void*) * 2);
}

// "[ADDRESS] " followed by AText: AText is data, never a format string.
inline std::string AddressLine(const void* AObject, std::string_view AText) {
  std::string line = AddressTag(AObject);
  line += ' ';
  line += AText;
  return line;
}

// "AText: <the exception's text>". The texts of the codecs' errors name the kind of value they
// found, never the value, so the line carries nothing of the reply.
inline std::string WithReason(std::string_view AText, const std::exception& AReason) {
  std::string text(AText);
  text += ": ";
  text += AReason.what();
  return text;
}

}  // namespace tidora
