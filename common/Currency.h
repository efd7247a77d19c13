#pragma once
// Currency: a signed 64-bit count of 1/10,000. Conversions from floating point go through the
// shortest decimal text of the double, so 10.015 is 10.0150 and not 10.0149.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tidora {

class TCurrency {
 public:
  static constexpr std::int64_t kScale = 10'000;

  constexpr TCurrency() = default;
  static constexpr TCurrency FromScaled(std::int64_t AScaled) {
    TCurrency c;
    c.FScaled = AScaled;
    return c;
  }
  static constexpr TCurrency FromInteger(std::int64_t AUnits) {
    return FromScaled(AUnits * kScale);
  }
  // Nearest 1/10,000 of the double's shortest decimal text; no value when it does not fit.
  static std::optional<TCurrency> FromDouble(double AValue);
  // FromDouble for a double that came from or goes into a JSON number, where the double is all
  // there is of the amount: no value when another amount has the same nearest double. Below
  // 2^39 (549,755,813,888) a double's step is finer than 1/10,000 and every amount has a double
  // of its own; above it some amounts share one (…888.0002 and …888.0003), and from 2^40 all do.
  static std::optional<TCurrency> FromDoubleOfItsOwn(double AValue);
  // A decimal text ("-12.5", "3"); past four decimals rounded half to even ("0.00015" gives
  // 0.0002, "0.00025" gives 0.0002, "-0.00025" gives -0.0002).
  static std::optional<TCurrency> FromString(std::string_view AText);

  constexpr std::int64_t Scaled() const { return FScaled; }
  double ToDouble() const;
  // Shortest decimal text with "." ("12.5", "-0.0001", "3").
  std::string ToString() const;

  // Checked: a sum or difference outside the 64-bit range throws std::overflow_error instead
  // of wrapping into a wrong amount (signed overflow is undefined).
  friend constexpr TCurrency operator+(TCurrency A, TCurrency B) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(A.FScaled, B.FScaled, &sum)) ThrowOverflow("+");
    return FromScaled(sum);
  }
  friend constexpr TCurrency operator-(TCurrency A, TCurrency B) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(A.FScaled, B.FScaled, &difference)) ThrowOverflow("-");
    return FromScaled(difference);
  }
  friend constexpr auto operator<=>(const TCurrency&, const TCurrency&) = default;

 private:
  [[noreturn]] static void ThrowOverflow(std::string_view AOperator);

  std::int64_t FScaled = 0;
};

}  // namespace tidora
