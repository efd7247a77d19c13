/*
 * Turns a query condition into JSON for the request or into SQL text, and reads it back from JSON.
 * The readers fetch the operator, then the value, and hand both to SetValue or SetIsNull, which
 * set the active flag. AsJsonObject goes by that flag, while the SQL methods go by the get-max
 * flag and the operator. The operator enters the statement as plain text, so IsSqlOperator is
 * asked before each such use. The template bodies live here, and the explicit instantiations make
 * them available to other source files.
 */
#include "common/ParamField.h"

#include <cctype>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/JsonHelper.h"

namespace tidora {
namespace {

// Both ends are inclusive. SetUnixDateNull and the keyed date-time reader share this check, so
// they accept the same range of dates.
bool IsUnixSeconds(std::int64_t ASeconds) {
  return ASeconds >= kMinUnixSeconds && ASeconds <= kMaxUnixSeconds;
}

bool EqualsNoCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    // The cast matters: tolower is undefined for a negative char other than EOF, which a non-ASCII
    // byte can be where char is signed.
    if (std::tolower(static_cast<unsigned char>(A[i])) !=
        std::tolower(static_cast<unsigned char>(B[i]))) {
      return false;
    }
  }
  return true;
}

bool IsIsNull(std::string_view AOperator) {
  return EqualsNoCase(AOperator, "IsNull");
}

// The whole text has to match, so "= 1 or" is refused although it starts with an operator. Symbols
// are compared exactly, the words "like" and "IsNull" in any letter case.
bool IsSqlOperator(std::string_view AOperator) {
  for (std::string_view op : {"=", "<>", "!=", "<", ">", "<=", ">="}) {
    if (AOperator == op) return true;
  }
  return EqualsNoCase(AOperator, "like") || IsIsNull(AOperator);
}

// Doubles each single quote so that the text cannot end the SQL literal early: O'Neil becomes
// 'O''Neil'.
std::string Quoted(std::string_view AText) {
  std::string result = "'";
  for (char c : AText) {
    if (c == '\'') result += '\'';
    result += c;
  }
  result += '\'';
  return result;
}

// The whole-number value of the field for SetUnixDateNull; none when it has no such value.
template <typename T>
std::optional<std::int64_t> WholeNumber(const std::optional<T>& AValue) {
  if (!AValue.has_value()) return std::nullopt;
  // Decided at compile time, because the cast in this branch would not compile for a string or a
  // date type.
  if constexpr (TParamField<T>::kIsInteger) {
    return static_cast<std::int64_t>(AValue.value());
  } else if constexpr (std::is_same_v<T, std::string>) {
    std::int64_t result = 0;
    if (TextToInt64(AValue.value(), result)) return result;
    return std::nullopt;
  } else {
    return std::nullopt;  // a date or a Boolean is not a count of seconds
  }
}

// Tells an absent "ParamValue", which throws, from an explicit null, which is returned like any
// other value. The reference points into AObject and must not outlive it.
const TJSONValue& RequireParamValue(const TJSONValue& AObject, std::string_view APath) {
  const TJSONValue* value = FindValue(AObject, "ParamValue");
  if (value == nullptr) {
    throw EJsonError(fmt::format("condition \"{}\" without \"ParamValue\"", APath));
  }
  return *value;
}

// Keyed form of the Integer, SmallInt and string readers.
template <typename T>
void ReadKeyed(const TJSONValue& AValue, std::string_view APath, TParamField<T>& AField) {
  if (FindValue(AValue, APath) == nullptr) return;
  const std::string op = ReadConditionOperator(AValue);
  // The value is read into a local first, so a conversion error leaves AField as it was. The field
  // changes only in the SetValue call.
  std::optional<T> value;
  GetNullableFromJSON(AValue, APath, value);
  AField.SetValue(value, op);
}

// "ParamValue" form of the Integer and string readers.
template <typename T>
void ReadParamValue(const TJSONValue& AValue, std::string_view APath, TParamField<T>& AField) {
  const TJSONValue* condition = FindValue(AValue, APath);
  if (condition == nullptr) return;
  // The operator comes from the nested condition object, whereas ReadKeyed takes it from AValue
  // itself.
  const std::string op = ReadConditionOperator(*condition);
  // Null is handled before the typed read, since a null string would otherwise read as "" and
  // become a comparison with empty text.
  if (RequireParamValue(*condition, APath).is_null()) {
    AField.SetIsNull(op);
    return;
  }
  std::optional<T> value;
  GetNullableFromJSON(*condition, "ParamValue", value);
  AField.SetValue(value, op);
}

}  // namespace

template <typename T>
void TParamField<T>::SetUnixDateNull(const std::optional<T>& AValue, std::string_view AOperator) {
  const std::optional<std::int64_t> seconds = WholeNumber(AValue);
  // The value is checked before the operator, so an unusable value throws even when the operator
  // is empty. With a good value and no operator the call changes nothing.
  if (!seconds.has_value() || !IsUnixSeconds(seconds.value())) {
    throw std::invalid_argument("SetUnixDate Value has to be an Integer");
  }
  if (AOperator.empty()) return;
  if (seconds.value() == UnixNullDate) {
    SetIsNull(AOperator);
    return;
  }
  FOperator = std::string(AOperator);
  FActive = true;
  FValue = AValue;
}

template <typename T>
std::optional<TJSONValue> TParamField<T>::AsJsonObject(std::string_view AKey) const {
  if (!FActive) return std::nullopt;
  TJSONValue object = TJSONValue::object();
  // Indexing creates the member as JSON null, and it stays null when FValue is empty. The key is
  // therefore present in the object for an active condition without a value.
  TJSONValue& value = object[std::string(AKey)];
  if (FValue.has_value()) {
    if constexpr (kIsDate) {
      value = DateTimeToUnix(TDateTime(FValue.value().Value));
    } else if constexpr (kIsInteger) {
      value = FValue.value();
    } else {
      // Strings and Booleans arrive here, so a Boolean is sent as the text "True" or "False", not
      // as a JSON Boolean.
      value = AsString();
    }
  }
  object["SQLOperator"] = FOperator;
  return object;
}

template <typename T>
std::optional<TJSONValue> TParamField<T>::AsJsonObject() const {
  return AsJsonObject("ParamValue");
}

template <typename T>
std::string TParamField<T>::AsString() const {
  if (!FValue.has_value()) return std::string();
  const T& value = FValue.value();
  if constexpr (kIsDate) {
    return DateTimeToStr(TDateTime(value.Value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (kIsInteger) {
    return std::to_string(value);
  } else {
    return value;
  }
}

namespace {
// Strings and Booleans are quoted, so true becomes 'True', while an integer such as 5 stays bare.
template <typename T>
std::string ValuePart(const TParamField<T>& AField) {
  if constexpr (TParamField<T>::kIsDate || TParamField<T>::kIsInteger) {
    return AField.AsString();
  } else {
    return Quoted(AField.AsString());
  }
}
}  // namespace

template <typename T>
std::string TParamField<T>::GetSQLString() const {
  // Tested before the operator, because SetGetMax sets none: on a fresh field FOperator is empty
  // and the check below would give no text at all.
  if (FGetMax) {
    return "and " + FFieldName + " = (select max(" + FFieldName + ") from " + FTableName + ") ";
  }
  if (!IsSqlOperator(FOperator)) return std::string();
  return " " + FOperator + " " + ValuePart(*this);
}

template <typename T>
std::string TParamField<T>::GetSQLString(std::string_view ALogicalOperator,
                                         std::string_view AFieldName,
                                         std::string_view ATableName) const {
  if (FGetMax) {
    return fmt::format("and {} = (select max({}) from {}) ", FFieldName, AFieldName, ATableName);
  }
  if (!IsSqlOperator(FOperator)) return std::string();
  // "IsNull" is this program's own word, so it is written out as "Is Null" and takes no value.
  // Other operators give, for "and", "Name" and the value A%, the text " and Name like 'A%'". The
  // leading blank lets the caller append it to a statement.
  if (IsIsNull(FOperator)) return fmt::format(" {} {} Is Null", ALogicalOperator, AFieldName);
  return fmt::format(" {} {} {} {}", ALogicalOperator, AFieldName, FOperator, ValuePart(*this));
}

// Writes AParamName where the value would stand, so FValue plays no part: "and", "Id", "=" and
// ":Id" give " and Id = :Id".
template <typename T>
std::string TParamField<T>::GetSQLStringAsParam(std::string_view ALogicalOperator,
                                                std::string_view AFieldName,
                                                std::string_view AParamName) const {
  if (!IsSqlOperator(FOperator)) return std::string();
  return fmt::format(" {} {} {} {}", ALogicalOperator, AFieldName, FOperator, AParamName);
}

// Member by member rather than the whole class: the accessors constrained to some of the
// types must not be instantiated for the others.
#define TIDORA_PARAM_FIELD_MEMBERS(T)                                                       \
  template void TParamField<T>::SetUnixDateNull(const std::optional<T>&, std::string_view); \
  template std::optional<TJSONValue> TParamField<T>::AsJsonObject(std::string_view) const;  \
  template std::optional<TJSONValue> TParamField<T>::AsJsonObject() const;                  \
  template std::string TParamField<T>::AsString() const;                                    \
  template std::string TParamField<T>::GetSQLString() const;                                \
  template std::string TParamField<T>::GetSQLString(std::string_view,                       \
                                                    std::string_view,                       \
                                                    std::string_view) const;                \
  template std::string TParamField<T>::GetSQLStringAsParam(std::string_view,                \
                                                           std::string_view,                \
                                                           std::string_view) const;

// A new condition type needs a line here as well as in kIsParamFieldType; otherwise calls to these
// members from other source files do not link.
TIDORA_PARAM_FIELD_MEMBERS(TDateTime)
TIDORA_PARAM_FIELD_MEMBERS(TDate)
TIDORA_PARAM_FIELD_MEMBERS(std::string)
TIDORA_PARAM_FIELD_MEMBERS(std::int16_t)
TIDORA_PARAM_FIELD_MEMBERS(std::int32_t)
TIDORA_PARAM_FIELD_MEMBERS(std::int64_t)
TIDORA_PARAM_FIELD_MEMBERS(bool)
#undef TIDORA_PARAM_FIELD_MEMBERS

// ---- Readers -------------------------------------------------------------------------------

std::string ReadConditionOperator(const TJSONValue& ACondition) {
  std::optional<std::string> op;
  GetNullableFromJSON(ACondition, "SQLOperator", op);
  // Only a missing operator is refused here. An empty one passes, and SetValue then leaves the
  // condition inactive.
  if (!op.has_value()) throw EJsonError("condition without \"SQLOperator\"");
  return std::move(op).value();
}

void GetKeyedParamFieldFromJSON(const TJSONValue& AValue,
                                std::string_view APath,
                                TParamField<std::int32_t>& AField) {
  ReadKeyed(AValue, APath, AField);
}

void GetKeyedParamFieldFromJSON(const TJSONValue& AValue,
                                std::string_view APath,
                                TParamField<std::int16_t>& AField) {
  ReadKeyed(AValue, APath, AField);
}

void GetKeyedParamFieldFromJSON(const TJSONValue& AValue,
                                std::string_view APath,
                                TParamField<std::string>& AField) {
  ReadKeyed(AValue, APath, AField);
}

void GetKeyedParamFieldFromJSON(const TJSONValue& AValue,
                                std::string_view APath,
                                TParamField<TDateTime>& AField) {
  // Done before anything can throw or return, so a missing operator or an unusable value never
  // leaves an older condition active.
  AField.SetActive(false);
  const TJSONValue* found = FindValue(AValue, APath);
  if (found == nullptr) return;
  const std::string op = ReadConditionOperator(AValue);
  if (found->is_null()) {
    AField.SetIsNull(op);
    return;
  }
  // A number and a string holding the same digits both count; anything else is no date.
  std::int64_t seconds = 0;
  bool whole = false;
  if (found->is_number_integer()) {
    seconds = found->get<std::int64_t>();
    whole = true;
  } else if (found->is_number_unsigned()) {
    const auto u = found->get<std::uint64_t>();
    whole = u <= static_cast<std::uint64_t>(kMaxUnixSeconds);
    seconds = whole ? static_cast<std::int64_t>(u) : 0;
  } else if (found->is_string()) {
    // A string is accepted when it converts as a whole number, so "86400" counts like the number
    // 86400.
    whole = TextToInt64(found->get_ref<const std::string&>(), seconds);
  }
  // An unusable value raises no error here, unlike in the other keyed readers; the field just
  // stays inactive.
  if (!whole || !IsUnixSeconds(seconds)) return;
  if (seconds == UnixNullDate) {
    AField.SetIsNull(op);
  } else {
    AField.SetValue(UnixToDateTime(seconds), op);
  }
}

void GetParamFieldFromJSON(const TJSONValue& AValue,
                           std::string_view APath,
                           TParamField<TDate>& AField) {
  const TJSONValue* condition = FindValue(AValue, APath);
  if (condition == nullptr) {
    AField.SetActive(false);
    return;
  }
  const std::string op = ReadConditionOperator(*condition);
  // Called only for its exception when "ParamValue" is absent; the result is not needed. Should
  // the value still be empty after the read, SetValue merely deactivates the field.
  RequireParamValue(*condition, APath);
  std::optional<TDate> value;
  GetNullableFromJSON(*condition, "ParamValue", value);
  AField.SetValue(value, op);
}

void GetParamFieldFromJSON(const TJSONValue& AValue,
                           std::string_view APath,
                           TParamField<std::int32_t>& AField) {
  ReadParamValue(AValue, APath, AField);
}

void GetParamFieldFromJSON(const TJSONValue& AValue,
                           std::string_view APath,
                           TParamField<std::string>& AField) {
  ReadParamValue(AValue, APath, AField);
}

}  // namespace tidora
