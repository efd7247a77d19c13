#pragma once
// A record's wire keys stand once, in a compile-time table of (key, member, read mode) in the
// message's key order; WriteFields and ReadFields walk it. A record usually has one reader
// table and one writer table per message that sends it, each with its own subset and order:
//
//   constexpr auto kLoginPost = FieldTable<TLoginRec>(
//       Field("ID", &TLoginRec::ID), Field("WorkType", &TLoginRec::WorkType), ...);
//   WriteFields(kLoginPost, rec, item);   // present values only, in table order
//   ReadFields(kLoginReply, item, rec);   // Always: absent empties; WhenPresent: absent keeps
//
// The wire encoding of a member is chosen by its type, through the non-template overloads of
// fieldmap::Write / fieldmap::Read (FieldMap.cpp, which use AddNullablePair and
// GetNullableFromJSON). They take pointers so that no implicit conversion can pick the wrong
// encoding: a member of a type without an overload does not compile. A field whose encoding
// is none of these takes a Special entry with its own two functions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Json.h"
#include "common/SharedTypes.h"

namespace tidora {

// How a reader treats a key the item does not hold.
enum class TReadMode {
  Always,       // the member is emptied (a plain member gets its zero value)
  WhenPresent,  // the member keeps what it held (the list decoders' working record)
};

namespace fieldmap {

// Writers: a field record or optional adds its key only when it holds a value; a plain member
// always adds it.
void Write(TJSONValue& AObject, std::string_view AKey, const TIntFieldRec* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const TSmallIntFieldRec* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const TStringFieldRec* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const TCurrencyFieldRec* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const TDoubleFieldRec* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const TBooleanFieldRec* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const TDateFieldRec* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const TDateTimeFieldRec* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<std::string>* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<std::int32_t>* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<std::int16_t>* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<std::int64_t>* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<TCurrency>* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<double>* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<TTime>* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<TDate>* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<TDateTime>* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<bool>* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::optional<TUpdateStatus>* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::string* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::int32_t* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::int16_t* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const std::int64_t* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const double* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const bool* AValue);
void Write(TJSONValue& AObject, std::string_view AKey, const TUpdateStatus* AValue);

// Readers, with GetNullableFromJSON's rules: nothing at AKey empties the target (a plain
// target takes 0, "", false or usUnmodified); a value that does not convert throws EJsonError
// and leaves the target as it was.
void Read(const TJSONValue& AItem, std::string_view AKey, TIntFieldRec* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, TSmallIntFieldRec* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, TStringFieldRec* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, TCurrencyFieldRec* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, TDoubleFieldRec* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, TBooleanFieldRec* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, TDateFieldRec* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, TDateTimeFieldRec* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<std::string>* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<std::int32_t>* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<std::int16_t>* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<std::int64_t>* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<TCurrency>* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<double>* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<TTime>* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<TDate>* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<TDateTime>* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<bool>* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::optional<TUpdateStatus>* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::string* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::int32_t* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::int16_t* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, std::int64_t* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, double* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, bool* ATarget);
void Read(const TJSONValue& AItem, std::string_view AKey, TUpdateStatus* ATarget);

// True when AItem holds something at AKey (the WhenPresent test).
bool Has(const TJSONValue& AItem, std::string_view AKey);
// Makes a JSON null an empty object, so a record with nothing to write still gives {}.
void BeginObject(TJSONValue& AObject);

}  // namespace fieldmap

// ---- Table entries -----------------------------------------------------------------------------

template <typename TRec, typename TMember>
struct TMemberField {
  std::string_view Key;
  TMember TRec::*Member;
  TReadMode Mode = TReadMode::Always;
};

// A field with an encoding of its own: either function may be null (read-only or write-only).
template <typename TRec>
struct TSpecialField {
  using TWrite = void (*)(TJSONValue& AObject, std::string_view AKey, const TRec& ARec);
  using TRead = void (*)(const TJSONValue& AItem, std::string_view AKey, TRec& ARec);
  std::string_view Key;
  TWrite Write = nullptr;
  TRead Read = nullptr;
};

template <typename TOwner, typename TMember>
constexpr TMemberField<TOwner, TMember> Field(std::string_view AKey,
                                              TMember TOwner::*AMember,
                                              TReadMode AMode = TReadMode::Always) {
  return {AKey, AMember, AMode};
}

template <typename TRec>
constexpr TSpecialField<TRec> Special(std::string_view AKey,
                                      typename TSpecialField<TRec>::TWrite AWrite,
                                      typename TSpecialField<TRec>::TRead ARead) {
  return {AKey, AWrite, ARead};
}

template <typename TRec, typename... TEntries>
struct TFieldTable {
  std::tuple<TEntries...> Entries;
};

namespace fieldmap {

// A member of a base record serves the derived record's table too.
template <typename TRec, typename TOwner, typename TMember>
constexpr TMemberField<TRec, TMember> Rebind(const TMemberField<TOwner, TMember>& AEntry) {
  static_assert(std::is_base_of_v<TOwner, TRec>, "the member belongs to another record");
  return {AEntry.Key, static_cast<TMember TRec::*>(AEntry.Member), AEntry.Mode};
}

template <typename TRec>
constexpr TSpecialField<TRec> Rebind(const TSpecialField<TRec>& AEntry) {
  return AEntry;
}

template <typename TRec, typename TMember>
void WriteEntry(const TMemberField<TRec, TMember>& AEntry, const TRec& ARec, TJSONValue& AObject) {
  Write(AObject, AEntry.Key, &(ARec.*AEntry.Member));
}

template <typename TRec>
void WriteEntry(const TSpecialField<TRec>& AEntry, const TRec& ARec, TJSONValue& AObject) {
  if (AEntry.Write != nullptr) AEntry.Write(AObject, AEntry.Key, ARec);
}

template <typename TRec, typename TMember>
void ReadEntry(const TMemberField<TRec, TMember>& AEntry, const TJSONValue& AItem, TRec& ARec) {
  if (AEntry.Mode == TReadMode::WhenPresent && !Has(AItem, AEntry.Key)) return;
  Read(AItem, AEntry.Key, &(ARec.*AEntry.Member));
}

template <typename TRec>
void ReadEntry(const TSpecialField<TRec>& AEntry, const TJSONValue& AItem, TRec& ARec) {
  if (AEntry.Read != nullptr) AEntry.Read(AItem, AEntry.Key, ARec);
}

}  // namespace fieldmap

template <typename TRec, typename... TEntries>
constexpr auto FieldTable(const TEntries&... AEntries) {
  using TTable = TFieldTable<TRec, decltype(fieldmap::Rebind<TRec>(AEntries))...>;
  return TTable{std::make_tuple(fieldmap::Rebind<TRec>(AEntries)...)};
}

// Adds the table's keys to AObject in table order (a JSON null becomes an object first).
template <typename TRec, typename... TEntries>
void WriteFields(const TFieldTable<TRec, TEntries...>& ATable,
                 const TRec& ARec,
                 TJSONValue& AObject) {
  fieldmap::BeginObject(AObject);
  std::apply([&](const auto&... AEntry) { (fieldmap::WriteEntry(AEntry, ARec, AObject), ...); },
             ATable.Entries);
}

// Reads the table's keys from AItem in table order. A failing key throws EJsonError; the keys
// before it are then already read (the decoders treat the record as lost).
template <typename TRec, typename... TEntries>
void ReadFields(const TFieldTable<TRec, TEntries...>& ATable, const TJSONValue& AItem, TRec& ARec) {
  std::apply([&](const auto&... AEntry) { (fieldmap::ReadEntry(AEntry, AItem, ARec), ...); },
             ATable.Entries);
}

}  // namespace tidora
