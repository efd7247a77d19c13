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
// The wire encoding of a member is chosen by its type: fieldmap::Write / fieldmap::Read take
// only the member types that have one (WireMember) and forward to AddNullablePair and
// GetNullableFromJSON. The type is matched exactly, never converted, so no implicit conversion
// can pick the wrong encoding: a member of any other type does not compile, at its Field
// entry. A field whose encoding is none of these takes a Special entry with its own two
// functions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Json.h"
#include "common/JsonHelper.h"
#include "common/SharedTypes.h"

namespace tidora {

// How a reader treats a key the item does not hold.
enum class TReadMode {
  Always,       // the member is emptied (a plain member gets its zero value)
  WhenPresent,  // the member keeps what it held (a record shared between items on purpose)
};

namespace fieldmap {

template <typename T, typename... TAllowed>
inline constexpr bool kOneOf = (std::is_same_v<T, TAllowed> || ...);

// A field record or optional: holds a value or nothing, and is written only when it holds one.
template <typename T>
concept NullableMember = kOneOf<T,
                                TIntFieldRec,
                                TSmallIntFieldRec,
                                TStringFieldRec,
                                TCurrencyFieldRec,
                                TDoubleFieldRec,
                                TBooleanFieldRec,
                                TDateFieldRec,
                                TDateTimeFieldRec,
                                std::optional<std::string>,
                                std::optional<std::int32_t>,
                                std::optional<std::int16_t>,
                                std::optional<std::int64_t>,
                                std::optional<TCurrency>,
                                std::optional<double>,
                                std::optional<TTime>,
                                std::optional<TDate>,
                                std::optional<TDateTime>,
                                std::optional<bool>,
                                std::optional<TUpdateStatus>>;

// A plain member always holds a value, so it is always written; it travels as its optional.
template <typename T>
concept PlainMember =
    kOneOf<T, std::string, std::int32_t, std::int16_t, std::int64_t, double, bool, TUpdateStatus>;

template <typename T>
concept WireMember = NullableMember<T> || PlainMember<T>;

template <WireMember T>
void Write(TJSONValue& AObject, std::string_view AKey, const T& AValue) {
  if constexpr (PlainMember<T>) {
    AddNullablePair(AObject, AKey, std::optional<T>(AValue));
  } else {
    AddNullablePair(AObject, AKey, AValue);
  }
}

// GetNullableFromJSON's rules: nothing at AKey empties the target (a plain target takes 0, "",
// false or usUnmodified); a value that does not convert throws EJsonError and leaves the
// target as it was.
template <WireMember T>
void Read(const TJSONValue& AItem, std::string_view AKey, T& ATarget) {
  if constexpr (PlainMember<T>) {
    std::optional<T> value;
    GetNullableFromJSON(AItem, AKey, value);
    ATarget = std::move(value).value_or(T());
  } else {
    GetNullableFromJSON(AItem, AKey, ATarget);
  }
}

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

template <typename TOwner, fieldmap::WireMember TMember>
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
constexpr void ReadOnlyWhenPresent(TMemberField<TRec, TMember>& AEntry) {
  AEntry.Mode = TReadMode::WhenPresent;
}

// A special entry reads as its own function says.
template <typename TRec>
constexpr void ReadOnlyWhenPresent(TSpecialField<TRec>& /*AEntry*/) {}

template <typename TRec, typename TMember>
void WriteEntry(const TMemberField<TRec, TMember>& AEntry, const TRec& ARec, TJSONValue& AObject) {
  Write(AObject, AEntry.Key, ARec.*AEntry.Member);
}

template <typename TRec>
void WriteEntry(const TSpecialField<TRec>& AEntry, const TRec& ARec, TJSONValue& AObject) {
  if (AEntry.Write != nullptr) AEntry.Write(AObject, AEntry.Key, ARec);
}

template <typename TRec, typename TMember>
void ReadEntry(const TMemberField<TRec, TMember>& AEntry, const TJSONValue& AItem, TRec& ARec) {
  if (AEntry.Mode == TReadMode::WhenPresent && !Has(AItem, AEntry.Key)) return;
  Read(AItem, AEntry.Key, ARec.*AEntry.Member);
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

// The same table with every member read only when the item holds its key: for laying an item
// over a record that already holds values (a post over the stored row it changes).
template <typename TRec, typename... TEntries>
constexpr TFieldTable<TRec, TEntries...> WhenPresentTable(TFieldTable<TRec, TEntries...> ATable) {
  std::apply([](auto&... AEntry) { (fieldmap::ReadOnlyWhenPresent(AEntry), ...); }, ATable.Entries);
  return ATable;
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
