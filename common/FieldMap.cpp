#include "common/FieldMap.h"

#include <nlohmann/json.hpp>

#include "common/JsonHelper.h"

namespace tidora::fieldmap {
namespace {

// A plain member reads through its optional form; nothing found gives the zero value.
template <typename T>
void ReadPlain(const TJSONValue& AItem, std::string_view AKey, T* ATarget) {
  std::optional<T> value;
  GetNullableFromJSON(AItem, AKey, value);
  *ATarget = std::move(value).value_or(T());
}

}  // namespace

bool Has(const TJSONValue& AItem, std::string_view AKey) {
  return FindValue(AItem, AKey) != nullptr;
}

void BeginObject(TJSONValue& AObject) {
  if (AObject.is_null()) AObject = TJSONValue::object();
}

// ---- Field records and optionals: exactly the pair writers and path readers ----

void Write(TJSONValue& AObject, std::string_view AKey, const TIntFieldRec* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, TIntFieldRec* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const TSmallIntFieldRec* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, TSmallIntFieldRec* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const TStringFieldRec* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, TStringFieldRec* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const TCurrencyFieldRec* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, TCurrencyFieldRec* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const TDoubleFieldRec* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, TDoubleFieldRec* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const TBooleanFieldRec* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, TBooleanFieldRec* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const TDateFieldRec* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, TDateFieldRec* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const TDateTimeFieldRec* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, TDateTimeFieldRec* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<std::string>* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<std::string>* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<std::int32_t>* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<std::int32_t>* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<std::int16_t>* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<std::int16_t>* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<std::int64_t>* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<std::int64_t>* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<TCurrency>* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<TCurrency>* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<double>* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<double>* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<TTime>* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<TTime>* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<TDate>* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<TDate>* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<TDateTime>* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<TDateTime>* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<bool>* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<bool>* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<TUpdateStatus>* AValue) {
  AddNullablePair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<TUpdateStatus>* ATarget) {
  GetNullableFromJSON(AItem, AKey, *ATarget);
}

// ---- Plain members: always written ----

void Write(TJSONValue& AObject, std::string_view AKey, const std::string* AValue) {
  AddNullablePair(AObject, AKey, std::optional<std::string>(*AValue));
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::string* ATarget) {
  ReadPlain(AItem, AKey, ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::int32_t* AValue) {
  AddNullablePair(AObject, AKey, std::optional<std::int32_t>(*AValue));
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::int32_t* ATarget) {
  ReadPlain(AItem, AKey, ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::int16_t* AValue) {
  AddNullablePair(AObject, AKey, std::optional<std::int16_t>(*AValue));
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::int16_t* ATarget) {
  ReadPlain(AItem, AKey, ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const std::int64_t* AValue) {
  AddNullablePair(AObject, AKey, std::optional<std::int64_t>(*AValue));
}
void Read(const TJSONValue& AItem, std::string_view AKey, std::int64_t* ATarget) {
  ReadPlain(AItem, AKey, ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const double* AValue) {
  AddNullablePair(AObject, AKey, std::optional<double>(*AValue));
}
void Read(const TJSONValue& AItem, std::string_view AKey, double* ATarget) {
  ReadPlain(AItem, AKey, ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const bool* AValue) {
  AddNullablePair(AObject, AKey, std::optional<bool>(*AValue));
}
void Read(const TJSONValue& AItem, std::string_view AKey, bool* ATarget) {
  ReadPlain(AItem, AKey, ATarget);
}

void Write(TJSONValue& AObject, std::string_view AKey, const TUpdateStatus* AValue) {
  AddUpdateStatusPair(AObject, AKey, *AValue);
}
void Read(const TJSONValue& AItem, std::string_view AKey, TUpdateStatus* ATarget) {
  *ATarget = GetUpdateStatusFromJSON(AItem, AKey);
}

}  // namespace tidora::fieldmap
