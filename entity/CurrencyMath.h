#pragma once
// Exact currency arithmetic for the records' totals: sums and differences on the scaled
// integers, products rounded once to four decimals with a tie to the even unit. A result that
// no longer fits the 64-bit scaled integer throws std::overflow_error, so a caller that computes
// on a copy first changes nothing.

#include <cstdint>

#include "common/Currency.h"
#include "common/SharedTypes.h"

namespace tidora {

// (A x B) / 10,000 rounded half to even.
TCurrency CurrencyProduct(TCurrency A, TCurrency B);
// A x B / ADivisor, rounded once to four decimals, half to even. ADivisor must not be 0.
TCurrency CurrencyMulDiv(TCurrency A, TCurrency B, std::int64_t ADivisor = 1);
// AValue rounded to ADecimals (0 to 4), half to even.
TCurrency CurrencyRound(TCurrency AValue, int ADecimals);
TCurrency CurrencySum(TCurrency A, TCurrency B);
TCurrency CurrencyDifference(TCurrency A, TCurrency B);
// The field-record form: an empty operand counts as 0, the result is always present.
TCurrencyFieldRec CurrencySum(const TCurrencyFieldRec& A, const TCurrencyFieldRec& B);

}  // namespace tidora
