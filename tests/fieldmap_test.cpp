#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/FieldMap.h"
#include "common/JsonHelper.h"

namespace tidora {
namespace {

// A small record of the shapes the codecs meet: field records, an optional, plain members,
// a member of a base record and a field with an encoding of its own.
struct TDemoBase {
  TIntFieldRec ID;
  friend bool operator==(const TDemoBase&, const TDemoBase&) = default;
};

struct TDemoRec : TDemoBase {
  TStringFieldRec Name;
  TSmallIntFieldRec Kind;
  TDateTimeFieldRec Start;
  TCurrencyFieldRec Amount;
  TBooleanFieldRec Done;
  TDateTimeFieldRec Clock;  // travels as the time of day alone
  std::optional<TUpdateStatus> UpdateStatus;
  std::string Note;
  std::int32_t Count = 0;
  bool Flag = false;
  friend bool operator==(const TDemoRec&, const TDemoRec&) = default;
};

void WriteClock(TJSONValue& AObject, std::string_view AKey, const TDemoRec& ARec) {
  if (ARec.Clock.HasValue())
    AddNullablePair(AObject, AKey, std::optional<TTime>(TimeOf(ARec.Clock.Value())));
}

void ReadClock(const TJSONValue& AItem, std::string_view AKey, TDemoRec& ARec) {
  std::optional<TTime> time;
  GetNullableFromJSON(AItem, AKey, time);
  ARec.Clock = time ? TDateTimeFieldRec(time->AsDateTime()) : TDateTimeFieldRec();
}

// The reply: every key, some read only when present. The post: a subset in its own order.
constexpr auto kDemoReply =
    FieldTable<TDemoRec>(Field("ID", &TDemoRec::ID, TReadMode::WhenPresent),
                         Field("Name", &TDemoRec::Name),
                         Field("Kind", &TDemoRec::Kind, TReadMode::WhenPresent),
                         Field("Start", &TDemoRec::Start),
                         Field("Amount", &TDemoRec::Amount),
                         Field("Done", &TDemoRec::Done),
                         Special<TDemoRec>("Clock", &WriteClock, &ReadClock),
                         Field("UpdateStatus", &TDemoRec::UpdateStatus),
                         Field("Note", &TDemoRec::Note),
                         Field("Count", &TDemoRec::Count),
                         Field("Flag", &TDemoRec::Flag));

constexpr auto kDemoPost = FieldTable<TDemoRec>(Field("Kind", &TDemoRec::Kind),
                                                Field("ID", &TDemoRec::ID),
                                                Field("Start", &TDemoRec::Start),
                                                Field("Count", &TDemoRec::Count));

TDemoRec Filled() {
  TDemoRec rec;
  rec.ID = 17;
  rec.Name = "Ólavur";
  rec.Kind = std::int16_t{2};
  rec.Start = EncodeDateTime(2024, 1, 1, 8);
  rec.Amount = TCurrency::FromScaled(105000);
  rec.Done = std::optional<bool>(false);
  rec.Clock = EncodeDateTime(1899, 12, 30, 18);
  rec.UpdateStatus = TUpdateStatus::usInserted;
  rec.Note = "";
  rec.Count = -3;
  rec.Flag = true;
  return rec;
}

TJSONValue Parse(const char* AText) {
  std::optional<TJSONValue> value = ParseJson(AText);
  EXPECT_TRUE(value.has_value()) << AText;
  return value.value_or(TJSONValue());
}

template <typename TTable>
std::string Written(const TTable& ATable, const TDemoRec& ARec) {
  TJSONValue object;
  WriteFields(ATable, ARec, object);
  return DumpJson(object);
}

TEST(FieldMapDates, WritesPresentFieldsInTableOrder) {
  EXPECT_EQ(Written(kDemoReply, Filled()),
            R"({"ID":17,"Name":"Ólavur","Kind":2,"Start":1704096000,"Amount":10.5,"Done":false,)"
            R"("Clock":0.75,"UpdateStatus":"usInserted","Note":"","Count":-3,"Flag":true})");
  EXPECT_EQ(Written(kDemoPost, Filled()), R"({"Kind":2,"ID":17,"Start":1704096000,"Count":-3})");
  // Empty optionals are left out; plain members are always written.
  EXPECT_EQ(Written(kDemoReply, TDemoRec()), R"({"Note":"","Count":0,"Flag":false})");
  TDemoRec noCount;
  noCount.ID = 1;
  EXPECT_EQ(Written(kDemoPost, noCount), R"({"ID":1,"Count":0})");
  // Into an object that already holds keys: the table's keys follow them.
  TJSONValue object = Parse(R"({"First":1})");
  WriteFields(kDemoPost, TDemoRec(), object);
  EXPECT_EQ(DumpJson(object), R"({"First":1,"Count":0})");
}

TEST(FieldMapDates, ReadsBackWhatItWrote) {
  TJSONValue object;
  WriteFields(kDemoReply, Filled(), object);
  TDemoRec read;
  ReadFields(kDemoReply, object, read);
  EXPECT_EQ(read, Filled());
}

TEST(FieldMap, ReadModesOnAWorkingRecord) {
  // One working record serves every item, as the list decoders do: a key read only when
  // present keeps the earlier item's value, a key read always is emptied.
  const TJSONValue items = Parse(R"([
      {"ID":1,"Name":"a","Kind":3,"Amount":"2.5","Note":"n","Count":4,"Flag":true,"UpdateStatus":"usModified"},
      {"Name":null}
  ])");
  TDemoRec working;
  ReadFields(kDemoReply, items[0], working);
  EXPECT_EQ(working.ID.AsOptional(), std::optional<std::int32_t>(1));
  EXPECT_EQ(working.Amount.Value(), TCurrency::FromScaled(25000));
  EXPECT_EQ(working.UpdateStatus, std::optional<TUpdateStatus>(TUpdateStatus::usModified));
  ReadFields(kDemoReply, items[1], working);
  EXPECT_EQ(working.ID.AsOptional(), std::optional<std::int32_t>(1));    // when present: kept
  EXPECT_EQ(working.Kind.AsOptional(), std::optional<std::int16_t>(3));  // when present: kept
  EXPECT_EQ(working.Name.AsOptional(), std::optional<std::string>(""));  // null: present, empty
  EXPECT_FALSE(working.Amount.HasValue());                               // always: emptied
  EXPECT_FALSE(working.UpdateStatus.has_value());
  EXPECT_EQ(working.Note, "");  // plain members take their zero value
  EXPECT_EQ(working.Count, 0);
  EXPECT_FALSE(working.Flag);
}

// Only the member types with a wire encoding make a table entry, matched exactly: a type that
// would convert to one of them (a narrower or wider integer, a float, a C string, a class
// derived from a field record) has none.
struct TDerivedField : TIntFieldRec {};
static_assert(fieldmap::WireMember<TIntFieldRec>);
static_assert(fieldmap::WireMember<std::optional<TDateTime>>);
static_assert(fieldmap::WireMember<TUpdateStatus>);
static_assert(!fieldmap::WireMember<float>);
static_assert(!fieldmap::WireMember<std::uint32_t>);
static_assert(!fieldmap::WireMember<std::int8_t>);
static_assert(!fieldmap::WireMember<const char*>);
static_assert(!fieldmap::WireMember<TDateTime>);
static_assert(!fieldmap::WireMember<std::optional<float>>);
static_assert(!fieldmap::WireMember<TDerivedField>);
static_assert(!fieldmap::WireMember<const TIntFieldRec>);

TEST(FieldMap, AWhenPresentTableLaysAnItemOverARecord) {
  // The post's keys are read only where the item holds them: the rest of the record stays.
  constexpr auto kOverPost = WhenPresentTable(kDemoPost);
  TDemoRec rec = Filled();
  ReadFields(kOverPost, Parse(R"({"ID":5,"Count":9})"), rec);
  TDemoRec expected = Filled();
  expected.ID = 5;
  expected.Count = 9;
  EXPECT_EQ(rec, expected);
  // The table it was made from still reads every key.
  ReadFields(kDemoPost, Parse(R"({"ID":5})"), rec);
  EXPECT_FALSE(rec.Kind.HasValue());
  EXPECT_EQ(rec.Count, 0);
}

TEST(FieldMap, AValueOfTheWrongKindThrows) {
  struct Case {
    const char* Json;
  };
  const Case kCases[] = {
      {R"({"ID":1.5})"},
      {R"({"Kind":40000})"},
      {R"({"Count":"x"})"},
      {R"({"Flag":1})"},
      {R"({"Note":{}})"},
      {R"({"UpdateStatus":"usOther"})"},
      {R"({"Clock":"18:00"})"},
  };
  for (const Case& c : kCases) {
    TDemoRec rec = Filled();
    EXPECT_THROW(ReadFields(kDemoReply, Parse(c.Json), rec), EJsonError) << c.Json;
  }
}

}  // namespace
}  // namespace tidora
