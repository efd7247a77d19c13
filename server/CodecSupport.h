#pragma once
// The small pieces every Norvane codec writes the same way: a condition appended to a request's
// "Params" array, the walk over the params of a request, the object check on a reply item, a
// record written into a fresh object, and the loop that reads a list's items into fresh records.
//
// The templates here use the JSON model's members, so this header brings the full JSON header;
// only codec sources include it (other headers keep to common/Json.h, the declaration alone).
// Helpers that only look alike but fail, skip or carry over differently stay in their codec.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/FieldMap.h"
#include "common/Json.h"
#include "common/JsonHelper.h"
#include "common/ParamField.h"
#include "entity/RecordList.h"
#include "server/ApiNrvBase.h"

namespace tidora::codec {

// The keyed form {AKey: value, "SQLOperator": op}, appended only when the field is active; the
// value is null when the active field has none.
template <typename T>
void AddCondition(TJSONValue& AParams, std::string_view AKey, const TParamField<T>& AField) {
  if (std::optional<TJSONValue> condition = AField.AsJsonObject(AKey)) {
    AParams.push_back(std::move(condition).value());
  }
}

// {AKey: AValue, "SQLOperator": AOperator} when AActive: the value as given, never null.
void AddPlainCondition(TJSONValue& AParams,
                       std::string_view AKey,
                       bool AActive,
                       TJSONValue AValue,
                       const std::string& AOperator);
// The same for an active AField, with its own operator and AValue as the message table encodes
// the field's value.
template <typename T>
void AddPlainCondition(TJSONValue& AParams,
                       std::string_view AKey,
                       const TParamField<T>& AField,
                       TJSONValue AValue) {
  AddPlainCondition(AParams, AKey, AField.Active(), std::move(AValue), AField.Operator());
}
// The plain form with the value as AsInteger (0 when empty) or AsString ("" when empty).
void AddIntCondition(TJSONValue& AParams,
                     std::string_view AKey,
                     const TParamField<std::int32_t>& AField);
void AddTextCondition(TJSONValue& AParams,
                      std::string_view AKey,
                      const TParamField<std::string>& AField);

// AItem itself; EJsonError naming the list AName and what stood there when it is not an object
// (it would read as a record with nothing in it).
const TJSONValue& CheckedObject(const TJSONValue& AItem, std::string_view AName);

// The reply probes: the member AName of a parsed reply (nullptr when there is no reply, it is
// no object or lacks the member); whether it has a root the list readers take rows from
// ("Post" or "Result"); the integer "ResponseCode" of its "Response" (no value when there is
// none or it is no 32-bit integer).
const TJSONValue* ReplyMember(const TJSONValue* AReply, std::string_view AName);
bool HasRowsRoot(const TJSONValue* AReply);
std::optional<std::int32_t> ResponseCodeOf(const TJSONValue* AReply);
// The first failing "ResponseCode" of its "MultiResponse" entries, a 900 before any other; no
// value when there is no such array or every entry with a code succeeds.
std::optional<std::int32_t> FailingEntryCode(const TJSONValue* AReply);

// The blank items ParseListReply left out of the "Items" array the list readers take: the one
// under "Post" when the reply has it, else the one under "Result".
std::size_t LeftOutOf(const TJSONValue* AReply, const TListLeftOut& ALeftOut);

// The list items a decoder passed over: blank ones (not an object, or an empty one: nothing to
// read, and shown they would be an empty selectable row) and unreadable ones (an object with a
// value that does not convert).
struct TSkippedRows {
  int Blank = 0;
  int Unreadable = 0;
};

// What a row decoder does with an object item holding a value that does not convert: raise the
// EJsonError to its caller (the rows read before it stay), or count the item and read on.
enum class TUnreadableRows { Throw, Skip };

// A decoded row onto the end of its list: a record list or a plain vector. The record type comes
// from the list alone (type_identity_t), so ARec is a plain rvalue reference, not a forwarding one.
template <typename TRec>
void AppendRow(TRecordList<TRec>& AList, std::type_identity_t<TRec>&& ARec) {
  AList.Add(std::move(ARec));
}
template <typename TRec>
void AppendRow(std::vector<TRec>& AList, std::type_identity_t<TRec>&& ARec) {
  AList.push_back(std::move(ARec));
}

// Appends the rows of AItems to AList, each read into a fresh record, so a key an item lacks
// means no value there. A blank item (not an object, or an empty one: it would be a row without
// ID or name) is passed over and counted, on top of ALeftOut, the blank items the parse left out;
// an unreadable one is handled as AUnreadable says. Nothing is reserved from the reply's count: a
// list of empty items must not cost a record each up front.
template <typename TRec, typename TTable, typename TList>
TSkippedRows DecodeNonBlankRows(const TTable& ATable,
                                const TJSONValue& AItems,
                                std::size_t ALeftOut,
                                TUnreadableRows AUnreadable,
                                TList& AList) {
  TSkippedRows skipped;
  skipped.Blank = static_cast<int>(ALeftOut);
  for (const TJSONValue& item : AItems) {
    if (!item.is_object() || item.empty()) {
      ++skipped.Blank;
      continue;
    }
    TRec rec;
    try {
      ReadFields(ATable, item, rec);
    } catch (const EJsonError&) {
      if (AUnreadable == TUnreadableRows::Throw) throw;
      ++skipped.Unreadable;
      continue;
    }
    AppendRow(AList, std::move(rec));
  }
  return skipped;
}

// Says so in AResponse: a 200 note for blank rows (the list read is whole) and, last, a 422
// entry for unreadable rows, so that a caller who reads the last code knows that a row of the
// server's list is missing from the one it got.
void AddSkippedRowEntries(TResponse& AResponse,
                          std::string_view AHeader,
                          const TSkippedRows& ASkipped);
// The same as one log line, for the decoders that have no entries to say it in.
void LogSkippedRows(const TApiNrvBase& ACodec,
                    std::string_view AList,
                    const TSkippedRows& ASkipped);

// A one-element array holding AItem.
TJSONValue OneItem(TJSONValue AItem);

template <typename TTable, typename TRec>
TJSONValue ItemObject(const TTable& ATable, const TRec& ARec) {
  TJSONValue object = TJSONValue::object();
  WriteFields(ATable, ARec, object);
  return object;
}

// An array with one ItemObject per record of AList (any list of records), in its order.
template <typename TTable, typename TList>
TJSONValue ItemArray(const TTable& ATable, const TList& AList) {
  TJSONValue items = TJSONValue::array();
  for (const auto& rec : AList) items.push_back(ItemObject(ATable, rec));
  return items;
}

// A condition whose operator the key fixes: the value at AKey is set with AOperator and the
// element's "SQLOperator" is not read. Nothing happens when AKey is absent.
template <typename T>
void ReadFixedCondition(const TJSONValue& AElement,
                        std::string_view AKey,
                        TParamField<T>& AField,
                        std::string_view AOperator = "=") {
  if (!fieldmap::Has(AElement, AKey)) return;
  std::optional<T> value;
  GetNullableFromJSON(AElement, AKey, value);
  AField.SetValue(value, AOperator);
}

// Calls ARead for each element of the params array of AName in ARequest. A request that is not
// JSON, or has no such array, reads nothing; the return says whether there was an array.
template <typename F>
bool ForEachParam(const TApiNrvBase& ACodec,
                  std::string_view ARequest,
                  std::string_view AName,
                  F&& ARead) {
  const std::optional<TJSONValue> request = ParseJson(ARequest);
  if (!request) return false;
  const TJSONValue* params = ACodec.GetParamsArray(request.value(), AName);
  if (params == nullptr) return false;
  for (const TJSONValue& element : *params) ARead(element);
  return true;
}

// Hands every item of AItems to AKeep in order, each read into a fresh record, so a key an item
// lacks means no value there, never the value of the item before it. An item that is not an
// object or holds a wrong value throws EJsonError (naming AName); the records kept before it
// stay.
template <typename TRec, typename TTable, typename F>
void ForEachRecord(const TTable& ATable,
                   const TJSONValue& AItems,
                   std::string_view AName,
                   F&& AKeep) {
  for (const TJSONValue& item : AItems) {
    TRec rec;
    ReadFields(ATable, CheckedObject(item, AName), rec);
    AKeep(std::move(rec));
  }
}

// ForEachRecord appending each record to AList.
template <typename TRec, typename TTable>
void AppendRecords(const TTable& ATable,
                   const TJSONValue& AItems,
                   std::string_view AName,
                   std::vector<TRec>& AList) {
  ForEachRecord<TRec>(ATable, AItems, AName, [&](TRec&& ARec) {
    AList.push_back(std::move(ARec));
  });
}

// What a list holds after a reply's items are read into it.
enum class TListUpdate {
  Append,           // the reply's rows after those it held
  Replace,          // the reply's rows alone, none when its array is empty
  ReplaceWhenRows,  // the reply's rows alone; an empty array leaves the list as it was
};

// Reads the "Items" array of AName in AReply into AList as AUpdate says, each item into a fresh
// record (AppendRecords: an unreadable item throws, the rows read before it stay); what
// GetItemsFromJSON makes of the reply is added to AStatus. A reply without that array reads
// nothing and returns false.
template <typename TRec, typename TTable>
bool ReadListItems(const TApiNrvBase& ACodec,
                   const TJSONValue* AReply,
                   std::string_view AName,
                   const TTable& ATable,
                   TListUpdate AUpdate,
                   TResponse& AStatus,
                   std::vector<TRec>& AList) {
  const TJSONValue* items = nullptr;
  ACodec.GetItemsFromJSON(AReply, AName, AStatus, items);
  if (items == nullptr) return false;
  if (AUpdate == TListUpdate::Replace ||
      (AUpdate == TListUpdate::ReplaceWhenRows && !items->empty())) {
    AList.clear();
  }
  AppendRecords(ATable, *items, AName, AList);
  return true;
}

}  // namespace tidora::codec
