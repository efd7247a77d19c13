#include "entity/BankAccount.h"

#include <cstddef>
#include <string_view>

namespace tidora {

namespace {

// The byte length of the UTF-8 code point at AText[APos]. A byte that does not start a valid
// sequence counts as one character of its own, so malformed text is cut, never overrun.
std::size_t CodePointLength(std::string_view AText, std::size_t APos) {
  const auto lead = static_cast<unsigned char>(AText[APos]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (APos + length > AText.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(AText[APos + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// Byte offsets of the first code points of AText: AStarts[i] is where character i + 1 begins.
// Returns the number of characters.
std::size_t CountCodePoints(std::string_view AText, std::size_t (&AStarts)[6]) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < AText.size(); pos += CodePointLength(AText, pos)) {
    if (count < 6) AStarts[count] = pos;
    ++count;
  }
  return count;
}

}  // namespace

void TBankAccount::Clear() {
  FRegNo.Clear();
  FAccountNo.Clear();
}

std::optional<std::string> TBankAccount::GetFullAccountNo() const {
  // A part without a value and a part holding "" are both empty: two of them make no number,
  // not a lone "-".
  if (FRegNo.Value().empty() && FAccountNo.Value().empty()) return std::nullopt;
  return FRegNo.Value() + "-" + FAccountNo.Value();
}

std::string TBankAccount::GetFullAccountNoAsString() const {
  return GetFullAccountNo().value_or(std::string());
}

void TBankAccount::SetFullAccountNo(const std::optional<std::string>& AValue) {
  if (!AValue) return;
  const std::string_view text = AValue.value();
  std::size_t starts[6] = {};
  if (CountCodePoints(text, starts) <= 11) return;
  FRegNo = std::string(text.substr(0, starts[4]));
  FAccountNo = std::string(text.substr(starts[5]));
}

}  // namespace tidora
