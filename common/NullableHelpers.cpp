/*
 * Gives an empty optional a plain fallback (-1, empty text, a default TCurrency), except for
 * dates, where emptiness is passed on so that no false time appears.
 */
#include "common/NullableHelpers.h"

namespace tidora {

std::int32_t NullableToInteger(const std::optional<std::int32_t>& AValue) {
  return AValue.value_or(-1);
}

std::string NullableToString(const std::optional<std::string>& AValue) {
  return AValue.value_or(std::string());
}

TCurrency NullableToCurrency(const std::optional<TCurrency>& AValue) {
  return AValue.value_or(TCurrency());
}

std::optional<std::int64_t> NullableDateTimeToUnix(const std::optional<TDateTime>& AValue) {
  if (!AValue.has_value()) return std::nullopt;
  return DateTimeToUnix(AValue.value());
}

}  // namespace tidora
