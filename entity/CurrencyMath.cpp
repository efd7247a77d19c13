/*
 * Computes currency results on scaled integers widened to 128 bits, so an intermediate value may
 * exceed 64 bits. Products and rounding share one half-even division, and every result is narrowed
 * through one range check that throws rather than wraps.
 */
#include "entity/CurrencyMath.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tidora {
namespace {

__extension__ typedef __int128 Int128;

TCurrency FitOrThrow(Int128 AScaled) {
  if (AScaled < std::numeric_limits<std::int64_t>::min() ||
      AScaled > std::numeric_limits<std::int64_t>::max()) {
    throw std::overflow_error("currency amount out of range");
  }
  return TCurrency::FromScaled(static_cast<std::int64_t>(AScaled));
}

// ANumerator / ADenominator rounded to the nearest integer, half-way to even.
Int128 DivideHalfEven(Int128 ANumerator, Int128 ADenominator) {
  // With a positive divisor, the remainder carries the sign of the exact quotient.
  if (ADenominator < 0) {
    ANumerator = -ANumerator;
    ADenominator = -ADenominator;
  }
  Int128 quotient = ANumerator / ADenominator;  // toward zero
  Int128 remainder = ANumerator % ADenominator;
  // Taken from the remainder because a quotient truncated to 0 has lost its sign: -3 / 4 leaves 0
  // and -3, and must become -1.
  const bool negative = remainder < 0;
  if (negative) remainder = -remainder;
  const Int128 twice = remainder * 2;
  // A tie moves only an odd quotient: 5 / 2 stays 2, while 7 / 2 goes from 3 to 4.
  if (twice > ADenominator || (twice == ADenominator && quotient % 2 != 0)) {
    quotient += negative ? -1 : 1;
  }
  return quotient;
}

}  // namespace

TCurrency CurrencyProduct(TCurrency A, TCurrency B) {
  return CurrencyMulDiv(A, B);
}

TCurrency CurrencyMulDiv(TCurrency A, TCurrency B, std::int64_t ADivisor) {
  if (ADivisor == 0) throw std::invalid_argument("division of a currency value by 0");
  // Both operands carry four decimals, so the exact product carries eight.
  const Int128 product = static_cast<Int128>(A.Scaled()) * static_cast<Int128>(B.Scaled());
  // One division by the combined divisor means one rounding; dividing in two steps could round
  // twice.
  return FitOrThrow(DivideHalfEven(product, static_cast<Int128>(TCurrency::kScale) * ADivisor));
}

TCurrency CurrencyRound(TCurrency AValue, int ADecimals) {
  ADecimals = std::clamp(ADecimals, 0, 4);
  std::int64_t step = 1;
  // Two decimals give step 100: 1.2350 is 12350 scaled, 123.5 steps, rounded to 124 and returned
  // as 1.2400.
  for (int i = ADecimals; i < 4; ++i) step *= 10;
  return FitOrThrow(DivideHalfEven(AValue.Scaled(), step) * step);
}

TCurrency CurrencySum(TCurrency A, TCurrency B) {
  return FitOrThrow(static_cast<Int128>(A.Scaled()) + B.Scaled());
}

TCurrency CurrencyDifference(TCurrency A, TCurrency B) {
  return FitOrThrow(static_cast<Int128>(A.Scaled()) - B.Scaled());
}

TCurrencyFieldRec CurrencySum(const TCurrencyFieldRec& A, const TCurrencyFieldRec& B) {
  return CurrencySum(A.Value(), B.Value());
}

}  // namespace tidora
