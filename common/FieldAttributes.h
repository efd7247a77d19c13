#pragma once
// Field attributes and the lookup of a record's fields by address and by name.
//
// C++ carries no type information about a record's fields, so a record that wants its fields
// found declares them once, in a compile-time table next to the record:
//
//   struct TLoginRec { TIntFieldRec ID; ...; TDateTimeFieldRec WorkStart; ... };
//
//   template <>
//   struct TRecordFields<TLoginRec> {
//     static constexpr std::array kFields{
//         TIDORA_RECORD_FIELD(TLoginRec, ID, DbFieldAttribute("NR")),
//         TIDORA_RECORD_FIELD(TLoginRec, EmplID),
//         ...
//         TIDORA_RECORD_FIELD(TLoginRec, WorkStart, DbFieldAttribute("ARBBYRJA")),
//         ...};
//   };
//
// List every field, in declaration order, so that each one can be found by its address. The
// macro takes the field's name from the member itself, so name and member cannot drift apart
// (a field whose C++ name ends in "_" is known under that name). The specialisation must live
// in namespace tidora, after the record is complete. Then:
//
//   std::string column;
//   GetRecordFieldDbName(&Params.Fields.WorkStart, Params.Fields, column);  // "ARBBYRJA"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tidora {

// Names a record field; nothing in the system reads it back.
class TFieldNameAttribute {
 public:
  constexpr explicit TFieldNameAttribute(std::string_view AValue) : FName(AValue) {}
  constexpr std::string_view Name() const { return FName; }

 private:
  std::string_view FName;
};

// Names the database column of a record field.
class DbFieldAttribute {
 public:
  constexpr explicit DbFieldAttribute(std::string_view AFieldName) : FFieldName(AFieldName) {}
  constexpr std::string_view FieldName() const { return FFieldName; }

 private:
  std::string_view FFieldName;
};

// One declared field of record type TRec: its name, where it lies inside a record, and its
// attributes (the first of each kind given counts).
template <typename TRec>
struct TRecordField {
  std::string_view Name;
  const void* (*Address)(const TRec&) = nullptr;
  std::optional<DbFieldAttribute> DbField;
  std::optional<TFieldNameAttribute> FieldNameAttribute;

  const void* AddressIn(const TRec& ARecord) const { return Address(ARecord); }
};

// The table of a record type; specialised per record (see the top of this file).
template <typename TRec>
struct TRecordFields;

namespace field_detail {

template <typename TPointer>
struct TMemberPointer;
template <typename TRec, typename TField>
struct TMemberPointer<TField TRec::*> {
  using TRecord = TRec;
};

template <typename TRec, auto AMember>
const void* AddressOf(const TRec& ARecord) {
  return std::addressof(ARecord.*AMember);
}

template <typename TRec>
constexpr void Apply(TRecordField<TRec>& AField, const DbFieldAttribute& AAttribute) {
  if (!AField.DbField) AField.DbField.emplace(AAttribute);
}
template <typename TRec>
constexpr void Apply(TRecordField<TRec>& AField, const TFieldNameAttribute& AAttribute) {
  if (!AField.FieldNameAttribute) AField.FieldNameAttribute.emplace(AAttribute);
}

template <typename TRec, std::size_t N>
constexpr bool HasUniqueNames(const std::array<TRecordField<TRec>, N>& AFields) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (AFields[i].Name == AFields[j].Name) return false;
    }
  }
  return true;
}

}  // namespace field_detail

// A table entry for the member AMember (a pointer to member, &TRec::Field).
template <auto AMember, typename... TAttributes>
constexpr auto RecordField(std::string_view AName, TAttributes... AAttributes) {
  using TRec = typename field_detail::TMemberPointer<decltype(AMember)>::TRecord;
  TRecordField<TRec> field{AName,
                           &field_detail::AddressOf<TRec, AMember>,
                           std::nullopt,
                           std::nullopt};
  (field_detail::Apply(field, AAttributes), ...);
  return field;
}

// RecordField with the member's own name as the field name.
#define TIDORA_RECORD_FIELD(ARecord, AMember, ...) \
  ::tidora::RecordField<&ARecord::AMember>(#AMember __VA_OPT__(, ) __VA_ARGS__)

// At the field's DbFieldAttribute, AName := its column name; without one AName is unchanged.
template <typename TRec>
void GetDbFieldName(const TRecordField<TRec>& AField, std::string& AName) {
  if (AField.DbField) AName = std::string(AField.DbField->FieldName());
}

template <typename TRec>
class TRecordFieldResolver {
  static_assert(field_detail::HasUniqueNames(TRecordFields<TRec>::kFields),
                "a record's field table names each field once");

 public:
  // The field of TRec that lies at AFieldAddress inside ARecord; nullptr when none does.
  static const TRecordField<TRec>* FieldAt(const TRec& ARecord, const void* AFieldAddress) {
    for (const auto& field : TRecordFields<TRec>::kFields) {
      if (field.AddressIn(ARecord) == AFieldAddress) return &field;
    }
    return nullptr;
  }

  // The name of the field at AFieldAddress inside ARecord; empty when no field lies there.
  static std::string_view GetFieldName(const TRec& ARecord, const void* AFieldAddress) {
    const TRecordField<TRec>* field = FieldAt(ARecord, AFieldAddress);
    return field ? field->Name : std::string_view();
  }

  // The field named exactly AName (case counts); nullptr when there is none.
  static const TRecordField<TRec>* GetField(std::string_view AName) {
    for (const auto& field : TRecordFields<TRec>::kFields) {
      if (field.Name == AName) return &field;
    }
    return nullptr;
  }
};

// The column name of the field at AFieldAddress inside ARecord; AColumn is left unchanged
// when no declared field lies there or the field names no column.
template <typename TRec>
void GetRecordFieldDbName(const void* AFieldAddress, const TRec& ARecord, std::string& AColumn) {
  const TRecordField<TRec>* field = TRecordFieldResolver<TRec>::FieldAt(ARecord, AFieldAddress);
  if (field) GetDbFieldName(*field, AColumn);
}

}  // namespace tidora
