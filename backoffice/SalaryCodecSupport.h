#pragma once
// Pieces the two halves of the salary codec share: the condition writers, the walk over a
// request's params, and field-table entries that reach a record's private
// fields through its accessors. Included by the codec's .cpp files only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "common/ParamField.h"
#include "common/Response.h"
#include "server/ApiNrvBase.h"
#include "server/CodecSupport.h"

namespace tidora::salarycodec {

inline constexpr std::string_view kSalaryHeader = "Lønir";

// Keyed form {AKey: value, "SQLOperator": op}, appended only when the field is active.
using codec::AddCondition;

// The plain form, the value as the message table encodes it (a number here: 0 when the active
// field has none).
using codec::AddPlainCondition;

// "ParamValue" form placed under AKey of AObject: {AKey: {"ParamValue": value, "SQLOperator": op}}.
template <typename T>
void AddParamValue(TJSONValue& AObject, std::string_view AKey, const TParamField<T>& AField) {
  if (std::optional<TJSONValue> condition = AField.AsJsonObject()) {
    AObject[std::string(AKey)] = std::move(condition).value();
  }
}

using codec::ItemArray;
using codec::ItemObject;
using codec::OneItem;
using codec::ReadFixedCondition;

using codec::CheckedObject;

inline void RequireKey(const TJSONValue& AItem, std::string_view AKey, std::string_view AList) {
  if (!fieldmap::Has(AItem, AKey)) throw codec::MissingKey(AList, AKey);
}

// Calls ARead for each element of the params array of AName in ARequest. A request that is not
// JSON, or has no such array, reads nothing.
using codec::ForEachParam;

// A field-table entry written through a const accessor: Special<TRec>(key, &WriteVia<&TRec::Get>,
// nullptr).
template <typename T>
struct TAccessorOf;
template <typename TRec, typename TField>
struct TAccessorOf<const TField& (TRec::*)() const> {
  using Rec = TRec;
};

template <auto AGetter>
void WriteVia(TJSONValue& AObject,
              std::string_view AKey,
              const typename TAccessorOf<decltype(AGetter)>::Rec& ARec) {
  fieldmap::Write(AObject, AKey, (ARec.*AGetter)());
}

}  // namespace tidora::salarycodec
