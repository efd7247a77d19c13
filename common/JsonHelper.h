#pragma once
// The one set of JSON pair writers and path readers through which every request encoder
// writes a field and every reply decoder reads one. The wire encoding of each value type is
// decided here and nowhere else.
//
// Writers: an empty optional adds nothing (the key is left out, never written as null).
// Dates go as whole 64-bit Unix seconds, a TTime as the raw day fraction, a currency as its
// decimal number (12.5, not 125000; a whole amount as an integer number, so it stays exact).
// Readers: nothing at APath makes the target empty; a value that cannot be read as the
// target type throws EJsonError and leaves the target as it was.
// Numbers are never read unchecked: an integer target takes an integer number or a decimal
// integer text inside its range, never a float (3.7, 3.0 and 1e3 all fail). A date takes any
// whole number of Unix seconds in kMinUnixSeconds..kMaxUnixSeconds, so every date a writer
// emits reads back. A currency keeps four decimals of the number's own decimal digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Json.h"
#include "common/SharedTypes.h"

namespace tidora {

// ---- Path lookup -----------------------------------------------------------------------------
// APath: a key, or names joined by "." with "[n]" for an array element ("Result.Items[2].ID").
// Nothing found (a missing member, an index out of range, a step into a non-container) gives
// nullptr.
const TJSONValue* FindValue(const TJSONValue& AValue, std::string_view APath);

// A decimal integer text (an optional "-", digits, nothing around them) in the 64-bit range:
// the rule every integer reader applies to a text value.
bool TextToInt64(std::string_view AText, std::int64_t& AResult);

// ---- Pair writers ----------------------------------------------------------------------------
void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<std::string>& AValue);
void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<std::int32_t>& AValue);
void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<std::int16_t>& AValue);
void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<std::int64_t>& AValue);
void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<TCurrency>& AValue);
void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<double>& AValue);
void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<TTime>& AValue);
void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<TDate>& AValue);
void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<TDateTime>& AValue);
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const std::optional<bool>& AValue);
void AddNullablePair(TJSONValue& AObject,
                     std::string_view AKey,
                     const std::optional<TUpdateStatus>& AValue);

// The field records write their optional value.
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TIntFieldRec& AValue);
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TSmallIntFieldRec& AValue);
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TStringFieldRec& AValue);
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TCurrencyFieldRec& AValue);
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TDoubleFieldRec& AValue);
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TBooleanFieldRec& AValue);
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TDateFieldRec& AValue);
void AddNullablePair(TJSONValue& AObject, std::string_view AKey, const TDateTimeFieldRec& AValue);

void AddUpdateStatusPair(TJSONValue& AObject, std::string_view AKey, TUpdateStatus AValue);
// A 32-bit or 64-bit integer adds a number, a string adds a string; anything else adds nothing.
void AddValuePair(TJSONValue& AObject, std::string_view AKey, const TValue& AValue);

// ---- Path readers ----------------------------------------------------------------------------
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<std::string>& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<std::int32_t>& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<std::int16_t>& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<std::int64_t>& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<TCurrency>& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<double>& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<TTime>& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<TDate>& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<TDateTime>& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<bool>& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         std::optional<TUpdateStatus>& ATarget);

// The field records read into their optional value, with the same rules.
void GetNullableFromJSON(const TJSONValue& AValue, std::string_view APath, TIntFieldRec& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         TSmallIntFieldRec& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         TStringFieldRec& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         TCurrencyFieldRec& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         TDoubleFieldRec& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         TBooleanFieldRec& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue, std::string_view APath, TDateFieldRec& ATarget);
void GetNullableFromJSON(const TJSONValue& AValue,
                         std::string_view APath,
                         TDateTimeFieldRec& ATarget);

// The plain form: usUnmodified when APath is absent.
TUpdateStatus GetUpdateStatusFromJSON(const TJSONValue& AValue, std::string_view APath);

// ---- Variant values --------------------------------------------------------------------------
// Numbers, Booleans and strings as themselves; an empty value as the text "(empty)".
TJSONValue TValueToJSON(const TValue& AValue);
// An integer in the 32-bit range gives a 32-bit integer, any other a 64-bit one (never cut);
// beyond 64 bits, or with a fraction, a double; strings and Booleans as themselves. nullptr,
// JSON null, arrays and objects give an empty value.
TValue JSONToTValue(const TJSONValue* AValue);

}  // namespace tidora
