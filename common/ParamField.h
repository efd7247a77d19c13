#pragma once
// One query condition of a request: a value, the SQL comparison operator the server applies,
// and whether the condition is sent at all. The parameter records of every domain are made of
// these; a field nobody touched is inactive and stays out of the request.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/DateTime.h"
#include "common/Json.h"

namespace tidora {

template <typename T>
inline constexpr bool kIsParamFieldType =
    std::is_same_v<T, TDateTime> || std::is_same_v<T, TDate> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t> ||
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, bool>;

template <typename T>
class TParamField {
  static_assert(kIsParamFieldType<T>, "TParamField exists for the seven condition types only");

 public:
  static constexpr bool kIsDate = std::is_same_v<T, TDateTime> || std::is_same_v<T, TDate>;
  static constexpr bool kIsInteger = std::is_same_v<T, std::int16_t> ||
                                     std::is_same_v<T, std::int32_t> ||
                                     std::is_same_v<T, std::int64_t>;

  // Inactive and empty; operator, get-max flag and names keep their values.
  void InitializeField() {
    FActive = false;
    FValue.reset();
  }

  // Activates the condition only with both an operator and a value; otherwise it only
  // deactivates it, keeping the old value and operator.
  void SetValue(const std::optional<T>& AValue, std::string_view AOperator) {
    if (!AOperator.empty() && AValue.has_value()) {
      FGetMax = false;
      FOperator = std::string(AOperator);
      FActive = true;
      FValue = AValue;
    } else {
      FActive = false;
    }
  }

  // A condition on a missing value: it travels with a JSON null.
  void SetIsNull(std::string_view AOperator) {
    FGetMax = false;
    FOperator = std::string(AOperator);
    FActive = true;
    FValue.reset();
  }

  TParamField SetGetMax(std::string_view AFieldName, std::string_view ATableName) {
    FGetMax = true;
    FActive = true;
    FFieldName = std::string(AFieldName);
    FTableName = std::string(ATableName);
    return *this;
  }

  void SetActive(bool AActive) { FActive = AActive; }

  // Checks that AValue is a whole number of Unix seconds inside the dates a reader accepts
  // (throws std::invalid_argument "SetUnixDate Value has to be an Integer" and changes nothing
  // otherwise); with an operator it then sets the value, or, for UnixNullDate, a condition on
  // a missing value, as the keyed date-time reader does. The get-max flag is kept on the
  // value path.
  void SetUnixDateNull(const std::optional<T>& AValue, std::string_view AOperator);

  // The condition as {AKey: value, "SQLOperator": operator}; no value when inactive. Dates go
  // as 64-bit Unix seconds, integers as whole numbers (an Int64 is never cut to 32 bits),
  // strings as strings, Booleans as "True"/"False". An empty value goes as JSON null.
  std::optional<TJSONValue> AsJsonObject(std::string_view AKey) const;
  std::optional<TJSONValue> AsJsonObject() const;  // the key "ParamValue"

  // Decimal digits, "True"/"False", "dd.mm.yyyy hh:nn:ss" for dates, the text for strings;
  // the empty string when empty.
  std::string AsString() const;

  // 0 when empty. An Int64 outside the 32-bit range also gives 0 (the rule AsSmallInt follows
  // for its range); AsInt64 gives the whole value.
  std::int32_t AsInteger() const
      requires(std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
    if (!FValue.has_value()) return 0;
    const std::int64_t v = FValue.value();
    return (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
               ? 0
               : static_cast<std::int32_t>(v);
  }
  std::int64_t AsInt64() const requires(kIsInteger) {
    return FValue.has_value() ? static_cast<std::int64_t>(FValue.value()) : 0;
  }
  // 0 when empty or outside -32768..32767.
  std::int16_t AsSmallInt() const
      requires(std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::int32_t>) {
    if (!FValue.has_value()) return 0;
    const std::int32_t v = FValue.value();
    return (v < std::numeric_limits<std::int16_t>::min() ||
            v > std::numeric_limits<std::int16_t>::max())
               ? std::int16_t{0}
               : static_cast<std::int16_t>(v);
  }
  bool AsBoolean() const requires(std::is_same_v<T, bool>) { return FValue.value_or(false); }
  TDateTime AsDateTime() const requires(kIsDate) {
    if (!FValue.has_value()) return TDateTime();
    return TDateTime(FValue.value().Value);
  }

  // SQL text of the condition. Names come from the program; the value is quoted (quotes
  // doubled) for strings and Booleans. An operator that is not a comparison ("=", "<>", "!=",
  // "<", ">", "<=", ">=", "like") or "IsNull" gives the empty string, so no other text
  // reaches the statement through it.
  std::string GetSQLString() const;
  std::string GetSQLString(std::string_view ALogicalOperator,
                           std::string_view AFieldName,
                           std::string_view ATableName) const;
  std::string GetSQLStringAsParam(std::string_view ALogicalOperator,
                                  std::string_view AFieldName,
                                  std::string_view AParamName) const;

  const std::optional<T>& Value() const { return FValue; }
  bool Active() const { return FActive; }
  const std::string& Operator() const { return FOperator; }
  bool GetMax() const { return FGetMax; }
  const std::string& FieldName() const { return FFieldName; }
  const std::string& TableName() const { return FTableName; }

  friend bool operator==(const TParamField&, const TParamField&) = default;

 private:
  std::optional<T> FValue;
  bool FActive = false;
  std::string FOperator;
  bool FGetMax = false;
  std::string FFieldName;
  std::string FTableName;
};

// The members defined out of line exist for the seven types only (ParamField.cpp).

// ---- Readers of the condition objects ------------------------------------------------------
// The "SQLOperator" of a condition object, read with the string reader's rules; EJsonError
// when it has none.
std::string ReadConditionOperator(const TJSONValue& ACondition);

// Keyed form: AValue is the condition object {APath: value, "SQLOperator": operator}.
// Integer, SmallInt, string: nothing happens when APath is absent; otherwise the operator and
// the value are read (EJsonError on a missing operator or a value that does not convert; the
// field is then unchanged) and applied with SetValue. A JSON null string reads as "".
void GetKeyedParamFieldFromJSON(const TJSONValue& AValue,
                                std::string_view APath,
                                TParamField<std::int32_t>& AField);
void GetKeyedParamFieldFromJSON(const TJSONValue& AValue,
                                std::string_view APath,
                                TParamField<std::int16_t>& AField);
void GetKeyedParamFieldFromJSON(const TJSONValue& AValue,
                                std::string_view APath,
                                TParamField<std::string>& AField);
// Date-time: the field is made inactive first. A null or UnixNullDate gives SetIsNull; a
// whole number of Unix seconds (a number or the same digits as a string) inside the reader's
// date range gives SetValue; any other value leaves the field inactive. A missing operator
// throws EJsonError.
void GetKeyedParamFieldFromJSON(const TJSONValue& AValue,
                                std::string_view APath,
                                TParamField<TDateTime>& AField);

// "ParamValue" form: AValue holds at APath the object {"ParamValue": value, "SQLOperator": op}.
// Date: absent APath makes the field inactive; otherwise "ParamValue" is read as Unix seconds
// (EJsonError when missing or not a date) and applied with SetValue.
void GetParamFieldFromJSON(const TJSONValue& AValue,
                           std::string_view APath,
                           TParamField<TDate>& AField);
// Integer, string: absent APath leaves the field alone; a null "ParamValue" gives SetIsNull,
// any other is read as T and applied with SetValue (EJsonError when missing or unreadable).
void GetParamFieldFromJSON(const TJSONValue& AValue,
                           std::string_view APath,
                           TParamField<std::int32_t>& AField);
void GetParamFieldFromJSON(const TJSONValue& AValue,
                           std::string_view APath,
                           TParamField<std::string>& AField);

}  // namespace tidora
