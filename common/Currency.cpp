#include "common/Currency.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace tidora {
namespace {
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;
}  // namespace

std::optional<TCurrency> TCurrency::FromDouble(double AValue) {
  if (!std::isfinite(AValue)) return std::nullopt;
  char buf[64];
  // Fixed notation is needed because FromString reads no exponent.
  const auto res = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::fixed);
  if (res.ec != std::errc()) return std::nullopt;
  return FromString(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

std::optional<TCurrency> TCurrency::FromDoubleOfItsOwn(double AValue) {
  const std::optional<TCurrency> amount = FromDouble(AValue);
  if (!amount || std::fabs(AValue) < 0x1p39) return amount;
  // The amounts whose nearest double is AValue are a run, and the amount of the double's shortest
  // text is in it when the run is not empty: a neighbour with the same double makes it two.
  for (const std::int64_t step : {std::int64_t{-1}, std::int64_t{1}}) {
    std::int64_t neighbour = 0;
    if (__builtin_add_overflow(amount->FScaled, step, &neighbour)) continue;
    if (FromScaled(neighbour).ToDouble() == AValue) return std::nullopt;
  }
  return amount;
}

std::optional<TCurrency> TCurrency::FromString(std::string_view AText) {
  std::size_t i = 0;
  bool negative = false;
  if (i < AText.size() && (AText[i] == '-' || AText[i] == '+')) {
    negative = AText[i] == '-';
    ++i;
  }
  using Limits = std::numeric_limits<std::int64_t>;
  Int128 units = 0;
  bool digits = false;
  for (; i < AText.size() && AText[i] >= '0' && AText[i] <= '9'; ++i) {
    units = units * 10 + (AText[i] - '0');
    digits = true;
    // Stopping here keeps units small enough for the next * 10 and the later * kScale to fit in
    // 128 bits, however long the text is.
    if (units > Limits::max()) return std::nullopt;
  }
  Int128 fraction = 0;
  int fractionDigits = 0;
  int roundDigit = 0;
  bool pastRoundDigit = false;  // a digit other than 0 after the round digit
  if (i < AText.size() && AText[i] == '.') {
    ++i;
    for (; i < AText.size() && AText[i] >= '0' && AText[i] <= '9'; ++i) {
      digits = true;
      // Four digits are kept, the fifth decides the rounding, and later ones matter only for
      // telling a tie from more than a tie.
      if (fractionDigits < 4) {
        fraction = fraction * 10 + (AText[i] - '0');
        ++fractionDigits;
      } else if (fractionDigits == 4) {
        roundDigit = AText[i] - '0';
        ++fractionDigits;
      } else if (AText[i] != '0') {
        pastRoundDigit = true;
      }
    }
  }
  // Refuses text without a digit ("", "-", ".") or with anything left over ("1e5", "3 "); ".5" and
  // "5." pass.
  if (!digits || i != AText.size()) return std::nullopt;
  // Pads to four places: "12.5" has fraction 5, which becomes 5000, so scaled is 125000.
  for (; fractionDigits < 4; ++fractionDigits) fraction *= 10;
  Int128 scaled = units * kScale + fraction;
  // Half to even, as every product of two amounts rounds: a tie goes to the even unit.
  if (roundDigit > 5 || (roundDigit == 5 && (pastRoundDigit || scaled % 2 != 0))) ++scaled;
  // The sign comes after rounding, so negative amounts mirror positive ones, and before the range
  // check, so -922337203685477.5808 is still accepted.
  if (negative) scaled = -scaled;
  if (scaled > Limits::max() || scaled < Limits::min()) return std::nullopt;
  return FromScaled(static_cast<std::int64_t>(scaled));
}

void TCurrency::ThrowOverflow(std::string_view AOperator) {
  throw std::overflow_error("currency " + std::string(AOperator) + " out of range");
}

double TCurrency::ToDouble() const {
  // Through the decimal text, so the double is the one nearest to the exact decimal value.
  const std::string text = ToString();
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string TCurrency::ToString() const {
  const bool negative = FScaled < 0;
  // Widened before negating, since the smallest 64-bit value has no positive counterpart in 64
  // bits.
  const UInt128 magnitude = negative ? static_cast<UInt128>(-static_cast<Int128>(FScaled))
                                     : static_cast<UInt128>(FScaled);
  const auto units = static_cast<std::uint64_t>(magnitude / kScale);
  auto fraction = static_cast<unsigned>(magnitude % kScale);
  std::string text = negative ? "-" : "";
  text += std::to_string(units);
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    // Leading zeros restore the place value: a scaled 5 becomes "0005" and prints as "0.0005".
    digits.insert(0, 4 - digits.size(), '0');
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

}  // namespace tidora
