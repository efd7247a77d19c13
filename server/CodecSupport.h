#pragma once
// The small pieces every Norvane codec writes the same way: a condition appended to a request's
// "Params" array, the walk over the params of a request, the object check on a reply item, a
// record written into a fresh object, and the row reader that reads a list's items into fresh
// records as the reply is parsed.
//
// The templates here use the JSON model's members, so this header brings the full JSON header;
// only codec sources include it (other headers keep to common/Json.h, the declaration alone).
// Helpers that only look alike but fail, skip or carry over differently stay in their codec.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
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
// The error CheckedObject throws for an item of the JSON type AType.
EJsonError NotAnObject(std::string_view AName, const char* AType);
// The error for an item of the list AName that lacks the key AKey it must hold.
EJsonError MissingKey(std::string_view AName, std::string_view AKey);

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

// The status of a command's reply, in either of its forms: the code and message of its
// "Response", or of the first failing "MultiResponse" entry (a 900 before any other failure);
// 200 when neither names a failure (a reply with no code at all included). Throws EJsonError
// for a reply that is not a JSON object (also text that is not JSON), a "Response" or entry
// that is not an object, a "MultiResponse" that is not an array or a code that is not an
// integer.
TResponseRec CommandStatusOf(const TJSONValue& AReply);
// The same of a reply text.
TResponseRec ReadCommandStatus(std::string_view AReply);

// The list items a decoder passed over: blank ones (not an object, or an empty one: nothing to
// read, and shown they would be an empty selectable row) and unreadable ones (an object with a
// value that does not convert).
struct TSkippedRows {
  int Blank = 0;
  int Unreadable = 0;
};

// What a row decoder does with the items it cannot take:
// - Throw: a blank item is passed over and counted; an object item holding a value that does not
//   convert raises its EJsonError to the caller (the rows read before it stay).
// - Skip: blank items and unreadable ones are counted and the list is read on.
// - StopAtFirst: an empty object is a row with no values; the first item that is not an object,
//   or does not convert, ends the list with its EJsonError (the rows before it stay). Only the
//   objects up to the first item that is not one count against the budget, however many the
//   reply holds after it.
enum class TUnreadableRows { Throw, Skip, StopAtFirst };

// The statuses whose rows a decoder reads, for TRowReader::AcceptRowsWhen: a 200 alone, or any
// success code.
inline bool StatusIs200(TResponse& AStatus) {
  return AStatus.GetResponseCode() == kResponseSuccess;
}
inline bool StatusIsSuccess(TResponse& AStatus) {
  return IsSuccessCode(AStatus.GetResponseCode());
}

// What a list holds after a reply's items are read into it.
enum class TListUpdate {
  Append,           // the reply's rows after those it held
  Replace,          // the reply's rows alone, none when its array is empty
  ReplaceWhenRows,  // the reply's rows alone; an empty array leaves the list as it was
};

// Reads the items of a list reply into fresh records as the parse hands them over, so a key an
// item lacks means no value there, and the reply's items are never held as a tree. A blank item
// is passed over and counted; an unreadable one is handled as AUnreadable says. The rows are kept
// apart for the array under "Post" and the one under "Result" until the reply says which it is
// read from. Each row held takes sizeof(TKept) of the reply's memory budget (TKept: what the
// decoder keeps of each row, when that is more than the record read); past the budget the
// reader refuses the reply. A reader no parse was handed reads the rows of ReadInto's tree.
template <typename TRec, typename TTable, typename TKept = TRec>
class TRowReader final : public TListItemSink {
 public:
  TRowReader(const TTable& ATable, TUnreadableRows AUnreadable)
      : FTable(ATable), FUnreadable(AUnreadable) {}

  // The rows are reserved from the scan's counts, so the list never moves its records as it
  // grows; a reply whose counts pass the budget is refused before it is parsed.
  bool ExpectRows(std::size_t APost, std::size_t AResult) override {
    FParsed = true;
    const std::size_t maxRows = Memory().Left() / kRowBytes;
    if (FUnreadable == TUnreadableRows::StopAtFirst) {
      // The objects after an item that is not one do not count, and the scan cannot tell
      // where that item stands: only the rows taken are held to the budget.
      APost = std::min(APost, maxRows);
      AResult = std::min(AResult, maxRows - APost);
    } else if (APost > maxRows || AResult > maxRows - APost) {
      FRefused = true;
      return false;
    }
    if (FOver) {  // one record stands for all the items of a list
      APost = std::min<std::size_t>(APost, 1);
      AResult = std::min<std::size_t>(AResult, 1);
    }
    FPost.Rows.reserve(APost);
    FResult.Rows.reserve(AResult);
    return true;
  }

  void BeginItems(bool APost) override {
    TList& list = Of(APost);
    Memory().GiveBack((list.Rows.size() + list.Uncounted) * kRowBytes);
    list.Rows.clear();  // keeps what was reserved
    list.Skipped = {};
    list.Error.reset();
    list.Closed = false;
    list.NotObject = nullptr;
    list.Uncounted = 0;
  }

  bool TakeItem(bool APost, TJSONValue& AItem) override { return Take(APost, AItem); }

  // For a decoder that reads the rows of a reply whose status AAccept takes alone: with any
  // other status ReadInto finds no array, and nothing it held is thrown.
  void AcceptRowsWhen(bool (*AAccept)(TResponse&)) { FAccept = AAccept; }
  // For a decoder that keeps only the rows AKeep takes: the others are dropped as they are read,
  // never held, though they count against the budget as the rows they are.
  void KeepRowsWhen(bool (*AKeep)(const TRec&)) { FKeep = AKeep; }
  // For a decoder whose rows must each hold the keys AKeys (a static table): an object item
  // without one is unreadable, its MissingKey error naming the list AName and the first key
  // missing, before any of its values is read.
  void RequireKeys(std::span<const std::string_view> AKeys, std::string_view AName) {
    FRequired = AKeys;
    FRequiredIn = AName;
  }

  // What GetItemsFromJSON makes of the list AName in AReply goes into AStatus and, when that
  // finds the array of rows (the one under "Post" when the reply has that member), its rows go
  // into AList as AUpdate says and the return says what was passed over; no value when there
  // is no such array. A reply the reader refused is one 400 entry under AName. In Throw and
  // StopAtFirst mode the EJsonError of the item that ended the list follows, after the rows
  // before it.
  template <typename TOut>
  std::optional<TSkippedRows> ReadInto(const TApiNrvBase& ACodec,
                                       const TJSONValue* AReply,
                                       std::string_view AName,
                                       TResponse& AStatus,
                                       TOut& AList,
                                       TListUpdate AUpdate = TListUpdate::Append) {
    if (FRefused) {
      AStatus.AddResponse(400,
                          AName,
                          "the reply holds more rows than its size allows; none were read");
      return std::nullopt;
    }
    const TJSONValue* items = nullptr;
    ACodec.GetItemsFromJSON(AReply, AName, AStatus, items);
    if (items == nullptr || (FAccept != nullptr && !FAccept(AStatus))) return std::nullopt;
    const bool post = ReplyMember(AReply, "Post") != nullptr;
    if (!FParsed) {
      BeginItems(post);
      for (const TJSONValue& item : *items) Take(post, item);
    }
    TList& list = Of(post);
    Memory().GiveBack((list.Rows.size() + list.Uncounted) * kRowBytes);
    list.Uncounted = 0;
    if (AUpdate == TListUpdate::Replace ||
        (AUpdate == TListUpdate::ReplaceWhenRows && !items->empty())) {
      // The parse leaves one null in the tree for each item it handed over.
      if constexpr (requires { AList.clear(); }) AList.clear();
    }
    if constexpr (requires { AList.Append(std::move(list.Rows)); }) {
      AList.Append(std::move(list.Rows));  // an empty list takes the rows' storage
    } else {
      AList.insert(AList.end(),
                   std::make_move_iterator(list.Rows.begin()),
                   std::make_move_iterator(list.Rows.end()));
    }
    list.Rows = {};
    if (list.Error) throw EJsonError(*list.Error);
    if (list.NotObject != nullptr) throw NotAnObject(AName, list.NotObject);
    return list.Skipped;
  }

  // ---- One record read over by the items: a StopAtFirst decoder of ONE record, not a list ----
  // Each item is read over what the items before it left, the first over a copy of ARecord, so
  // a key an item lacks keeps the value it had; only the first AFirst items are read, and an
  // item after them that is not an object ends the list without an error (the objects count
  // against the budget all the same). The reader holds the record: ARecord stays as it was
  // until ReadInto hands it over, and stays so after a refused reply or a status not accepted.
  // What an item read before its wrong value is in it, as when it is read over ARecord itself.
  void ReadOver(const TRec& ARecord, std::size_t AFirst = SIZE_MAX) {
    FOver = ARecord;
    FOverFirst = AFirst;
  }
  // ReadInto for a record read over: ARecord takes it when an item was read.
  std::optional<TSkippedRows> ReadInto(const TApiNrvBase& ACodec,
                                       const TJSONValue* AReply,
                                       std::string_view AName,
                                       TResponse& AStatus,
                                       TRec& ARecord) {
    struct TOne {
      TRec& Record;
      void Append(std::vector<TRec>&& ARows) {
        if (!ARows.empty()) Record = std::move(ARows.front());
      }
    } one{ARecord};
    return ReadInto(ACodec, AReply, AName, AStatus, one, TListUpdate::Append);
  }

 private:
  struct TList {
    std::vector<TRec> Rows;
    TSkippedRows Skipped;
    std::optional<std::string> Error;  // the first unreadable row's, in Throw mode
    bool Closed = false;               // StopAtFirst: an item that is not an object came
    const char* NotObject = nullptr;   // StopAtFirst: its type, when it ended the list
    std::size_t Uncounted = 0;         // StopAtFirst: objects taken from the budget, not in Rows
  };

  bool Take(bool APost, const TJSONValue& AItem) {
    TList& list = Of(APost);
    if (FUnreadable == TUnreadableRows::StopAtFirst || FOver) return TakeUpToFirst(list, AItem);
    if (!AItem.is_object() || AItem.empty()) {
      ++list.Skipped.Blank;
      return true;
    }
    if (list.Error) return true;  // nothing after an unreadable row is read
    if (!Memory().Take(kRowBytes)) {
      FRefused = true;
      return false;
    }
    TRec rec;
    try {
      ReadRow(AItem, rec);
    } catch (const EJsonError& e) {
      Memory().GiveBack(kRowBytes);
      if (FUnreadable == TUnreadableRows::Throw) {
        list.Error = e.what();
      } else {
        ++list.Skipped.Unreadable;
      }
      return true;
    }
    list.Rows.push_back(std::move(rec));
    return true;
  }

  // StopAtFirst, and ReadOver: there a list's Rows hold its one record from its first object on,
  // Uncounted the objects after that one.
  bool TakeUpToFirst(TList& AList, const TJSONValue& AItem) {
    if (AList.Closed) return true;
    const std::size_t objects = AList.Rows.size() + AList.Uncounted;
    const bool read = !AList.Error && objects < FOverFirst;
    if (!AItem.is_object()) {
      AList.Closed = true;
      if (read) AList.NotObject = AItem.type_name();
      return true;
    }
    // An object that is not read (after an unreadable one, or past the first read over) counts
    // as the row it is.
    if (!Memory().Take(kRowBytes)) {
      FRefused = true;
      return false;
    }
    if (FOver) {
      if (objects == 0) {
        AList.Rows.push_back(*FOver);
      } else {
        ++AList.Uncounted;
      }
      if (read) ReadOrFail(AList, AItem, AList.Rows.back());
      return true;
    }
    TRec rec;
    if (!read || !ReadOrFail(AList, AItem, rec) || (FKeep != nullptr && !FKeep(rec))) {
      ++AList.Uncounted;
      return true;
    }
    AList.Rows.push_back(std::move(rec));
    return true;
  }

  // Reads AItem into ARec; false, with its error kept as the list's, when it does not convert
  // (what was read before the wrong value stays in ARec).
  bool ReadOrFail(TList& AList, const TJSONValue& AItem, TRec& ARec) const {
    try {
      ReadRow(AItem, ARec);
      return true;
    } catch (const EJsonError& e) {
      AList.Error = e.what();
      return false;
    }
  }

  void ReadRow(const TJSONValue& AItem, TRec& ARec) const {
    for (std::string_view key : FRequired) {
      if (!fieldmap::Has(AItem, key)) throw MissingKey(FRequiredIn, key);
    }
    ReadFields(FTable, AItem, ARec);
  }

  TList& Of(bool APost) { return APost ? FPost : FResult; }

  static constexpr std::size_t kRowBytes = sizeof(TKept);

  const TTable& FTable;
  const TUnreadableRows FUnreadable;
  TList FPost;
  TList FResult;
  bool FRefused = false;
  bool FParsed = false;  // a parse hands the rows over; else ReadInto reads them from its tree
  bool (*FAccept)(TResponse&) = nullptr;        // the status whose rows are read; any, when null
  bool (*FKeep)(const TRec&) = nullptr;         // the rows kept; all, when null
  std::span<const std::string_view> FRequired;  // the keys every row holds
  std::string_view FRequiredIn;                 // the list named when one is missing
  std::optional<TRec> FOver;          // the caller's record, when the items are read over it
  std::size_t FOverFirst = SIZE_MAX;  // the items read over it
};

// A TRowReader of TRec rows read by ATable.
template <typename TRec, typename TTable>
TRowReader<TRec, TTable> ReadRows(const TTable& ATable, TUnreadableRows AUnreadable) {
  return TRowReader<TRec, TTable>(ATable, AUnreadable);
}

// The StopAtFirst reader of TRec rows; TKept is what the decoder keeps of each row, when that is
// more than the record read.
template <typename TRec, typename TKept = TRec, typename TTable>
TRowReader<TRec, TTable, TKept> ReadRowsUpToFirstFailure(const TTable& ATable) {
  return TRowReader<TRec, TTable, TKept>(ATable, TUnreadableRows::StopAtFirst);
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

}  // namespace tidora::codec
