#pragma once
// Plain readings of optional values where the field records' own readings do not fit.

#include <cstdint>
#include <optional>
#include <string>

#include "common/Currency.h"
#include "common/DateTime.h"

namespace tidora {

// -1 when empty (not 0, unlike TIntFieldRec: callers use it as "no id").
std::int32_t NullableToInteger(const std::optional<std::int32_t>& AValue);
std::string NullableToString(const std::optional<std::string>& AValue);
TCurrency NullableToCurrency(const std::optional<TCurrency>& AValue);
// The Unix seconds of the value, no time-zone conversion; empty stays empty.
std::optional<std::int64_t> NullableDateTimeToUnix(const std::optional<TDateTime>& AValue);

}  // namespace tidora
