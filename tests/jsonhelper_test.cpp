/*
 * Checks the JSON helpers in both directions: values written as key/value pairs and compared as
 * exact text, and replies read by path into optional targets. The writer tests go through Written,
 * which puts one pair on a fresh object and dumps it. The reader tests are mostly tables handed to
 * CheckReads, which parses each reply and compares the target with the expected value, or with the
 * untouched start value when the read must throw. Currency and dates are also tested both ways,
 * since the reader and the writer must accept the same range. The last tests cover the variant
 * conversions, the field records' arithmetic and the nullable helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/JsonHelper.h"
#include "common/NullableHelpers.h"

namespace tidora {

// Readable failure messages for the value types (internal linkage: each test file its own).
static void PrintTo(const TCurrency& AValue, std::ostream* AStream) {
  *AStream << AValue.ToString();
}
// The Unix seconds go beside the text, so two values whose texts look alike can still be told
// apart in a failure message.
static void PrintTo(const TDateTime& AValue, std::ostream* AStream) {
  *AStream << DateTimeToStr(AValue) << " (" << DateTimeToUnix(AValue) << ")";
}
static void PrintTo(const TDate& AValue, std::ostream* AStream) {
  PrintTo(AValue.AsDateTime(), AStream);
}

namespace {

// Text that does not parse is recorded as a failure with the text itself, and a default value is
// returned instead of throwing, so the calling test runs on and reports its other cases too.
TJSONValue Parse(const char* AText) {
  std::optional<TJSONValue> value = ParseJson(AText);
  EXPECT_TRUE(value.has_value()) << AText;
  return value.value_or(TJSONValue());
}

// One writer call on a fresh object gives this exact text.
template <typename TValueType>
std::string Written(const TValueType& AValue) {
  // Begins as an object, not as a default value, so that a writer which adds no pair leaves "{}"
  // to compare with.
  TJSONValue object = TJSONValue::object();
  AddNullablePair(object, "K", AValue);
  return DumpJson(object);
}

// A reader case: the reply, the path, and either the value read or a failure. Every read
// starts from a target holding ASentinel, so a failure must leave exactly that.
template <typename T>
struct ReadCase {
  // Json and Path are borrowed pointers. The tables fill them with string literals, which outlive
  // each case, so copying a case into another table is harmless; a temporary string's c_str()
  // would dangle here.
  const char* Json;
  const char* Path;
  // Empty with Fails false means that the path is absent: the read succeeds and clears the target.
  // With Fails true this field is not looked at.
  std::optional<T> Expected;
  bool Fails = false;
};

// T is named at each call, because the braced tables give the compiler nothing to deduce it from.
template <typename T>
void CheckReads(const std::vector<ReadCase<T>>& ACases, const T& ASentinel) {
  for (const ReadCase<T>& c : ACases) {
    SCOPED_TRACE(std::string(c.Json) + " at " + c.Path);
    const TJSONValue value = Parse(c.Json);
    // Made anew for each case, so one read's result can't pass for the next one's.
    std::optional<T> target = ASentinel;
    if (c.Fails) {
      EXPECT_THROW(GetNullableFromJSON(value, c.Path, target), EJsonError);
      // The start value is wrapped in an optional, so the comparison fails both when the target
      // was changed and when it was emptied before the throw.
      EXPECT_EQ(target, std::optional<T>(ASentinel));
    } else {
      EXPECT_NO_THROW(GetNullableFromJSON(value, c.Path, target));
      EXPECT_EQ(target, c.Expected);
    }
  }
}

// Builds a case that must throw, with the path fixed to "K". T appears only in the result type, so
// callers must name it.
template <typename T>
ReadCase<T> Fails(const char* AJson) {
  return {AJson, "K", std::nullopt, true};
}

// ---- Path lookup ---------------------------------------------------------------------------

TEST(JsonFindValue, PathSyntax) {
  // Holds one of each thing a path may meet: nested objects, an array with an object inside, a key
  // with a space and a null member.
  const TJSONValue doc = Parse(R"({"a":{"b":[10,20,{"c":"x"}]},"my key":1,"n":null})");
  struct Case {
    const char* Path;
    const char* Found;  // the dumped value, nullptr for nothing found
  };
  // "a.b[2].c" goes from a to b, takes the third element and finds "x", dumped with its quotes.
  // "n" finds a JSON null, which is a found value and not the same as nullptr. The rest fail by a
  // missing key, an index past the end, a step into the wrong kind of value ("a[0]" indexes an
  // object) or malformed syntax such as an empty name or an unclosed bracket.
  const Case kCases[] = {
      {"a.b[1]", "20"},
      {"a.b[2].c", "\"x\""},
      {"my key", "1"},
      {"n", "null"},
      {"a.b[3]", nullptr},
      {"a.x", nullptr},
      {"a.b.c", nullptr},
      {"a..b", nullptr},
      {".a", nullptr},
      {"a.", nullptr},
      {"a.b[-1]", nullptr},
      {"a.b[1", nullptr},
      {"a.b[]", nullptr},
      {"a.b[1]c", nullptr},
      {"a[0]", nullptr},
      {"missing", nullptr},
  };
  for (const Case& c : kCases) {
    const TJSONValue* found = FindValue(doc, c.Path);
    if (c.Found == nullptr) {
      EXPECT_EQ(found, nullptr) << c.Path;
    } else {
      // Ends the test on a null pointer, because the next line dereferences it.
      ASSERT_NE(found, nullptr) << c.Path;
      EXPECT_EQ(DumpJson(*found), c.Found) << c.Path;
    }
  }
  // The empty path names the document itself. Comparing addresses shows that the result points
  // into the caller's document and is no copy, so it is valid only as long as that document lives.
  EXPECT_EQ(FindValue(doc, ""), &doc);
  const TJSONValue list = Parse(R"([[1,2],[3]])");
  // A path may start with an index when the root is an array, and indexes may follow each other
  // without a dot.
  ASSERT_NE(FindValue(list, "[1][0]"), nullptr);
  EXPECT_EQ(DumpJson(*FindValue(list, "[1][0]")), "3");
  // A root that is a plain number has no members, so the lookup finds nothing instead of throwing.
  EXPECT_EQ(FindValue(Parse("5"), "a"), nullptr);
}

// ---- Writers -------------------------------------------------------------------------------

TEST(JsonPairWriter, EachTypeWritesItsEncoding) {
  // An empty string is a value and gets its pair; an optional without a value leaves the key out
  // altogether. Readers depend on this difference, since an absent key empties their target.
  EXPECT_EQ(Written(std::optional<std::string>("")), R"({"K":""})");
  EXPECT_EQ(Written(std::optional<std::string>()), "{}");
  EXPECT_EQ(Written(std::optional<std::int32_t>(-7)), R"({"K":-7})");
  EXPECT_EQ(Written(std::optional<std::int16_t>(32767)), R"({"K":32767})");
  // Five thousand million does not fit in 32 bits, so a narrowing on the way to JSON would show in
  // the text.
  EXPECT_EQ(Written(std::optional<std::int64_t>(5000000000)), R"({"K":5000000000})");
  EXPECT_EQ(Written(std::optional<double>(2.5)), R"({"K":2.5})");
  EXPECT_EQ(Written(std::optional<bool>(false)), R"({"K":false})");
  EXPECT_EQ(Written(std::optional<TUpdateStatus>(TUpdateStatus::usModified)),
            R"({"K":"usModified"})");
  // A time is written as its fraction of a day: 18 / 24 = 0.75.
  EXPECT_EQ(Written(std::optional<TTime>(EncodeTime(18, 0, 0))), R"({"K":0.75})");
  // The field records write their optional value.
  EXPECT_EQ(Written(TStringFieldRec("")), R"({"K":""})");
  EXPECT_EQ(Written(TIntFieldRec()), "{}");
  EXPECT_EQ(Written(TSmallIntFieldRec(std::int16_t{3})), R"({"K":3})");
  EXPECT_EQ(Written(TBooleanFieldRec(std::optional<bool>(true))), R"({"K":true})");
}

TEST(JsonPairWriter, CurrencyTravelsAsItsDecimalNumber) {
  struct Case {
    // The amount in ten-thousandths: 125000 stands for 12.5 and -1 for -0.0001.
    std::int64_t Scaled;
    const char* Text;
  };
  const Case kCases[] = {
      {125000, R"({"K":12.5})"},
      {30000, R"({"K":3})"},
      {-1, R"({"K":-0.0001})"},
      {0, R"({"K":0})"},
      {100150, R"({"K":10.015})"},
      {9223372036854770000, R"({"K":922337203685477})"},  // whole: exact as an integer
      {123456789012345, R"({"K":12345678901.2345})"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Written(TCurrencyFieldRec(TCurrency::FromScaled(c.Scaled))), c.Text) << c.Scaled;
  }
  // Near the top no double is the amount: the reader would give back another one or refuse it.
  for (std::int64_t scaled : {std::numeric_limits<std::int64_t>::max(),
                              std::numeric_limits<std::int64_t>::min() + 1,
                              std::int64_t{9223372036854775001}}) {
    // Doubles of this size are 0.125 apart. The first amount, 922337203685477.5807, falls between
    // two of them, so writing the nearest one would send a different amount.
    EXPECT_THROW(Written(TCurrencyFieldRec(TCurrency::FromScaled(scaled))), EJsonError) << scaled;
  }
}

TEST(JsonPairWriterUnixDates, DatesGoAsWholeUnixSeconds) {
  struct Case {
    TDateTime Value;
    const char* Text;
  };
  // Parts of a second are cut off, not rounded: 12:00:00.999 stays 43200. The cut goes towards
  // zero, so half a second before 1970 gives 0 and not -1. UnixNullDate is written like other
  // dates, as its own number.
  const Case kCases[] = {
      {EncodeDateTime(2024, 1, 1, 8, 0, 0), R"({"K":1704096000})"},
      {EncodeDateTime(1970, 1, 1, 12, 0, 0, 999), R"({"K":43200})"},
      {EncodeDateTime(1969, 12, 31, 23, 59, 59, 500), R"({"K":0})"},
      {EncodeDateTime(2100, 1, 1), R"({"K":4102444800})"},
      {UnixToDateTime(UnixNullDate), R"({"K":-292275055})"},
  };
  for (const Case& c : kCases) {
    // The same instant goes through three types and must give the same text. A TDate made from a
    // TDateTime keeps the time of day here: the 08:00 case gives 1704096000, not midnight's
    // 1704067200.
    EXPECT_EQ(Written(std::optional<TDateTime>(c.Value)), c.Text);
    EXPECT_EQ(Written(TDateTimeFieldRec(c.Value)), c.Text);
    EXPECT_EQ(Written(std::optional<TDate>(TDate(c.Value))), c.Text);
  }
  EXPECT_EQ(Written(TDateFieldRec(std::optional<TDate>(EncodeDate(2024, 1, 1)))),
            R"({"K":1704067200})");
  // The first day is still accepted; half a day earlier, in the loop below, is not.
  EXPECT_EQ(Written(std::optional<TDateTime>(TDateTime(kFirstDay))), R"({"K":-62135596800})");
  // Outside the years 0001 to 9999 the readers refuse the seconds: the writer refuses first.
  for (double day : {kFirstDay - 0.5, kEndDay, 1e300, -1e300, std::nan("")}) {
    // The range excludes its end, so kEndDay itself is refused. NaN needs its own case because it
    // compares false with both limits, and a test for "below the first or past the last" would let
    // it through.
    EXPECT_THROW(Written(std::optional<TDateTime>(TDateTime(day))), EJsonError) << day;
    EXPECT_THROW(Written(TDateFieldRec(std::optional<TDate>(TDate(day)))), EJsonError) << day;
  }
}

TEST(JsonPairWriter, KeysKeepTheirOrder) {
  TJSONValue object;  // a null becomes an object on the first pair
  AddNullablePair(object, "Z", std::optional<std::int32_t>(1));
  // An absent value adds nothing, so no "A" stands between "Z" and "M" in the text below.
  AddNullablePair(object, "A", std::optional<std::int32_t>());
  AddNullablePair(object, "M", std::optional<std::string>("m"));
  AddUpdateStatusPair(object, "S", TUpdateStatus::usInserted);
  // The pairs stand in the order they were added. Sorted by key they would read M, S, Z, so this
  // fails if the JSON type is replaced by one that sorts its keys.
  EXPECT_EQ(DumpJson(object), R"({"Z":1,"M":"m","S":"usInserted"})");
  TJSONValue array = TJSONValue::array();
  // A null turns into an object on its first pair, but an array is refused and not converted.
  EXPECT_THROW(AddNullablePair(array, "K", std::optional<std::int32_t>(1)), EJsonError);
}

TEST(JsonPairWriter, ValuePairWritesIntegersWholeAndStrings) {
  struct Case {
    TValue Value;
    const char* Text;
  };
  // The string "7" keeps its quotes and is not turned into a number. Doubles and booleans get no
  // pair, just like the empty value.
  const Case kCases[] = {
      {TValue(), "{}"},
      {TValue(std::int32_t{7}), R"({"K":7})"},
      {TValue(std::string("7")), R"({"K":"7"})"},
      {TValue(std::int64_t{5000000000}), R"({"K":5000000000})"},
      {TValue(std::int64_t{-5000000000}), R"({"K":-5000000000})"},
      {TValue(1.5), "{}"},
      {TValue(true), "{}"},
  };
  for (const Case& c : kCases) {
    TJSONValue object = TJSONValue::object();
    AddValuePair(object, "K", c.Value);
    EXPECT_EQ(DumpJson(object), c.Text) << TValueToString(c.Value);
  }
}

// ---- Readers -------------------------------------------------------------------------------

TEST(JsonPathReader, Integers) {
  // Whole numbers are taken as JSON integers or as strings of the same digits. The form decides,
  // not the value: 3.0 and 1e3 are whole, but JSON holds them as floating-point numbers, so they
  // are refused. 2147483648 is one past the largest 32-bit value and must throw, not wrap to a
  // negative one. -99 is the start value because no case expects it.
  CheckReads<std::int32_t>(
      {
          {R"({"K":42})", "K", 42},
          {R"({"K":"42"})", "K", 42},
          {R"({"K":-2147483648})", "K", std::numeric_limits<std::int32_t>::min()},
          {R"({"K":"2147483647"})", "K", 2147483647},
          {R"({"A":[{"K":5}]})", "A[0].K", 5},
          {R"({"L":1})", "K", std::nullopt},  // absent empties the held value
          Fails<std::int32_t>(R"({"K":2147483648})"),
          Fails<std::int32_t>(R"({"K":5000000000})"),
          Fails<std::int32_t>(R"({"K":"-2147483649"})"),
          Fails<std::int32_t>(R"({"K":3.7})"),
          Fails<std::int32_t>(R"({"K":3.0})"),
          Fails<std::int32_t>(R"({"K":1e3})"),
          Fails<std::int32_t>(R"({"K":"4x"})"),
          Fails<std::int32_t>(R"({"K":" 4"})"),
          Fails<std::int32_t>(R"({"K":""})"),
          Fails<std::int32_t>(R"({"K":null})"),
          Fails<std::int32_t>(R"({"K":true})"),
          Fails<std::int32_t>(R"({"K":{}})"),
          Fails<std::int32_t>(R"({"K":[1]})"),
      },
      -99);
  // The limits belong to the target's type: 32768 would do for 32 bits but is one too many for 16.
  CheckReads<std::int16_t>(
      {
          {R"({"K":32767})", "K", std::int16_t{32767}},
          {R"({"K":"-32768"})", "K", std::int16_t{-32768}},
          Fails<std::int16_t>(R"({"K":32768})"),
          Fails<std::int16_t>(R"({"K":"-32769"})"),
          Fails<std::int16_t>(R"({"K":1.5})"),
      },
      std::int16_t{-99});
  // As a JSON number 9223372036854775808 is held as an unsigned 64-bit integer; a plain cast to
  // signed would give the smallest value, so the reader must compare before it converts.
  CheckReads<std::int64_t>(
      {
          {R"({"K":5000000000})", "K", 5000000000},
          {R"({"K":"-9223372036854775808"})", "K", std::numeric_limits<std::int64_t>::min()},
          {R"({"K":9223372036854775807})", "K", std::numeric_limits<std::int64_t>::max()},
          Fails<std::int64_t>(R"({"K":9223372036854775808})"),
          Fails<std::int64_t>(R"({"K":"9223372036854775808"})"),
          Fails<std::int64_t>(R"({"K":2.0})"),
      },
      std::int64_t{-99});
}

TEST(JsonPathReader, Strings) {
  // Strings are the exception for null: it reads as "", while the number, date and boolean readers
  // refuse it. Numbers are taken as their text, so 12 gives "12". Booleans, objects and arrays
  // have no string form here and throw.
  CheckReads<std::string>(
      {
          {R"({"K":"abc"})", "K", "abc"},
          {R"({"K":null})", "K", ""},
          {R"({"K":12})", "K", "12"},
          {R"({"K":-12.5})", "K", "-12.5"},
          {R"({"L":"x"})", "K", std::nullopt},
          Fails<std::string>(R"({"K":true})"),
          Fails<std::string>(R"({"K":{"a":1}})"),
          Fails<std::string>(R"({"K":["a"]})"),
      },
      "sentinel");
}

TEST(JsonPathReader, CurrencyKeepsFourDecimalsRoundedOnce) {
  auto C = [](std::int64_t AScaled) { return TCurrency::FromScaled(AScaled); };
  // Rounding must happen in one step. 0.000250001 is 2.50001 ten-thousandths and gives 3; cut to
  // five decimals first, it would become the tie 2.5 and give 2. 0.00025 has no exact double but
  // must still count as that tie and go to the even 2. At the top, 922337203685478 times 10000
  // exceeds the 64-bit range and throws.
  CheckReads<TCurrency>(
      {
          {R"({"K":12.5})", "K", C(125000)},
          {R"({"K":"12.5"})", "K", C(125000)},
          {R"({"K":3})", "K", C(30000)},
          {R"({"K":10.015})", "K", C(100150)},
          // Past four decimals, half to even, as every product of two amounts.
          {R"({"K":0.00015})", "K", C(2)},
          {R"({"K":0.00025})", "K", C(2)},
          {R"({"K":"0.000250001"})", "K", C(3)},
          {R"({"K":"-0.00005"})", "K", C(0)},
          {R"({"K":"-0.00015"})", "K", C(-2)},
          {R"({"K":"2.00035"})", "K", C(20004)},
          {R"({"K":1.00004999})", "K", C(10000)},
          {R"({"K":"1.5e2"})", "K", C(1500000)},
          {R"({"K":922337203685477})", "K", C(9223372036854770000)},
          Fails<TCurrency>(R"({"K":922337203685478})"),
          Fails<TCurrency>(R"({"K":1e300})"),
          Fails<TCurrency>(R"({"K":"12,5"})"),
          Fails<TCurrency>(R"({"K":null})"),
          Fails<TCurrency>(R"({"K":false})"),
      },
      C(-99));
}

// A JSON number with a fraction is a double: from 2^39 (549755813888) on, a double may be the
// nearest one of two amounts, and what the number's text said is gone. Such a number is refused
// by the reader as the writer refuses to send the amount as one; as a string it reads exactly.
TEST(JsonCurrency, ANumberThatTwoAmountsShareIsRefusedBothWays) {
  struct Case {
    const char* Amount;
    // True when the amount may be sent as a JSON number; then reader and writer must both accept
    // it, otherwise both must refuse.
    bool TravelsAsNumber;
  };
  // Just below 2^39 doubles are 2^-14 (about 0.00006) apart, closer than two amounts at 0.0001.
  // From 2^39 on the step is 2^-13 (about 0.00012), so neighbouring amounts begin to fall on the
  // same double, which is why the table changes at 549755813888.
  const Case kCases[] = {
      {"0.1", true},
      {"-10.015", true},
      {"549755813887.9999", true},   // below 2^39 every amount has a double of its own
      {"549755813888.0001", true},   // above it some still have
      {"549755813888.0002", false},  // ... and some share theirs with …888.0003
      {"-549755813888.0002", false},
      {"12345678901234.5", false},  // the double is exact, but also …234.4999's nearest
      {"12345678901234.5678", false},
      {"90071992547409.93", false},  // its double is …409.94's too
      {"-90071992547409.93", false},
  };
  const TCurrency sentinel = TCurrency::FromScaled(-99);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Amount);
    const TCurrency amount = TCurrency::FromString(c.Amount).value();
    std::optional<TCurrency> target = sentinel;
    // The string form is read first and must give the exact amount in each case, including those
    // whose number form is refused.
    GetNullableFromJSON(Parse(("{\"K\":\"" + std::string(c.Amount) + "\"}").c_str()), "K", target);
    EXPECT_EQ(target, amount);

    // Reset, because the string read has just left the right amount here; without this the number
    // read could pass without having stored anything.
    target = sentinel;
    const TJSONValue number = Parse(("{\"K\":" + std::string(c.Amount) + "}").c_str());
    if (c.TravelsAsNumber) {
      GetNullableFromJSON(number, "K", target);
      EXPECT_EQ(target, amount);
      // The writer must give back the same digits the case was written with, so no rounding noise
      // from the double gets into the text.
      EXPECT_EQ(Written(TCurrencyFieldRec(amount)), "{\"K\":" + std::string(c.Amount) + "}");
    } else {
      EXPECT_THROW(GetNullableFromJSON(number, "K", target), EJsonError);
      EXPECT_EQ(target, sentinel);
      EXPECT_THROW(Written(TCurrencyFieldRec(amount)), EJsonError);
    }
  }
  // A whole amount is exact as an integer number at any size, not as a number with a fraction.
  std::optional<TCurrency> whole;
  GetNullableFromJSON(Parse(R"({"K":90071992547409})"), "K", whole);
  EXPECT_EQ(whole, TCurrency::FromInteger(90071992547409));
  // The trailing ".0" makes it a floating-point number for the parser. At this size doubles are
  // 1/64 apart, so many amounts share this one and it is refused, although the integer form of the
  // same value was accepted above.
  EXPECT_THROW(GetNullableFromJSON(Parse(R"({"K":90071992547409.0})"), "K", whole), EJsonError);
}

TEST(JsonPathReader, DoublesTimesAndBooleans) {
  // "nan" and "inf" are refused although common text-to-double conversions accept them. A decimal
  // comma is refused as well, and an integer such as 3 is widened to 3.0.
  CheckReads<double>(
      {
          {R"({"K":0.75})", "K", 0.75},
          {R"({"K":"0.75"})", "K", 0.75},
          {R"({"K":3})", "K", 3.0},
          Fails<double>(R"({"K":"nan"})"),
          Fails<double>(R"({"K":"inf"})"),
          Fails<double>(R"({"K":"1,5"})"),
          Fails<double>(R"({"K":null})"),
      },
      -99.0);
  // Unlike a double, a time is read from a JSON number and not from a string: "0.75" throws here.
  CheckReads<TTime>(
      {
          {R"({"K":0.75})", "K", EncodeTime(18, 0, 0)},
          {R"({"K":0})", "K", TTime(0.0)},
          Fails<TTime>(R"({"K":"0.75"})"),
          Fails<TTime>(R"({"K":null})"),
      },
      TTime(0.125));
  // The words for true and false may come as strings, also capitalised as in "False", but 1 and
  // "yes" do not count as booleans.
  CheckReads<bool>(
      {
          {R"({"K":true})", "K", true},
          {R"({"K":"False"})", "K", false},
          Fails<bool>(R"({"K":1})"),
          Fails<bool>(R"({"K":null})"),
          Fails<bool>(R"({"K":"yes"})"),
      },
      true);
}

TEST(JsonPathReaderUnixDates, EveryWrittenDateReadsBack) {
  const TDateTime kSentinel = EncodeDateTime(2000, 2, 29);
  auto D = [](std::int64_t ASeconds) { return UnixToDateTime(ASeconds); };
  // Both ends of the range are tested with the first value outside it. 18446744073709551615 is the
  // largest unsigned 64-bit number; cast to signed it would be -1, one second before 1970, so it
  // must be refused before conversion. -292275055, the value of UnixNullDate, reads as an ordinary
  // date and does not empty the target.
  const std::vector<ReadCase<TDateTime>> kCases = {
      {R"({"K":1704096000})", "K", EncodeDateTime(2024, 1, 1, 8, 0, 0)},
      {R"({"K":"1704096000"})", "K", EncodeDateTime(2024, 1, 1, 8, 0, 0)},
      {R"({"K":2147483647})", "K", EncodeDateTime(2038, 1, 19, 3, 14, 7)},
      {R"({"K":2147483648})", "K", EncodeDateTime(2038, 1, 19, 3, 14, 8)},
      {R"({"K":-292275055})", "K", EncodeDateTime(1960, 9, 27, 4, 29, 5)},
      {R"({"K":-62135596800})", "K", D(kMinUnixSeconds)},
      {R"({"K":253402300799})", "K", D(kMaxUnixSeconds)},
      {R"({"L":0})", "K", std::nullopt},
      Fails<TDateTime>(R"({"K":-62135596801})"),
      Fails<TDateTime>(R"({"K":253402300800})"),
      Fails<TDateTime>(R"({"K":18446744073709551615})"),
      Fails<TDateTime>(R"({"K":1704096000.0})"),
      Fails<TDateTime>(R"({"K":1.7e9})"),
      Fails<TDateTime>(R"({"K":"1704096000.5"})"),
      Fails<TDateTime>(R"({"K":null})"),
      Fails<TDateTime>(R"({"K":"2024-01-01"})"),
  };
  CheckReads<TDateTime>(kCases, kSentinel);
  // The same replies run again for TDate, so the two date types can't drift apart in what they
  // accept.
  std::vector<ReadCase<TDate>> dateCases;
  for (const auto& c : kCases) {
    // Expected is dereferenced only when it holds a value; the absent and the failing cases carry
    // none.
    dateCases.push_back({c.Json,
                         c.Path,
                         c.Expected ? std::optional<TDate>(TDate(*c.Expected)) : std::nullopt,
                         c.Fails});
  }
  CheckReads<TDate>(dateCases, TDate(kSentinel));

  // Written and read back: the identity over the whole accepted range.
  for (std::int64_t s : {kMinUnixSeconds,
                         UnixNullDate - 1,
                         UnixNullDate,
                         std::int64_t{-1},
                         std::int64_t{0},
                         std::int64_t{1},
                         std::int64_t{1704096000},
                         std::int64_t{4102444800},
                         kMaxUnixSeconds}) {
    TJSONValue object = TJSONValue::object();
    AddNullablePair(object, "K", TDateTimeFieldRec(UnixToDateTime(s)));
    TDateTimeFieldRec back;
    GetNullableFromJSON(object, "K", back);
    // Compared in seconds, not in days: one second is 1/86400 of a day, which has no exact binary
    // fraction, so the conversions must come back to the same whole second.
    EXPECT_EQ(back.AsUnix(), s);
  }
}

TEST(JsonPathReader, UpdateStatus) {
  // A status may come as its name in any of the letter cases shown, as its number or as that
  // number in a string: 2 is usInserted and "3" is usDeleted. 4 and -1 lie outside the enumeration
  // and throw instead of being cast to it.
  CheckReads<TUpdateStatus>(
      {
          {R"({"K":"usModified"})", "K", TUpdateStatus::usModified},
          {R"({"K":2})", "K", TUpdateStatus::usInserted},
          {R"({"K":"3"})", "K", TUpdateStatus::usDeleted},
          Fails<TUpdateStatus>(R"({"K":4})"),
          Fails<TUpdateStatus>(R"({"K":-1})"),
          {R"({"K":"USMODIFIED"})", "K", TUpdateStatus::usModified},
          Fails<TUpdateStatus>(R"({"K":null})"),
      },
      TUpdateStatus::usUnmodified);
  // This reader returns a plain status, so an absent key needs a default and gives usUnmodified.
  // An unknown name still throws: the default covers a missing status, not a wrong one.
  EXPECT_EQ(GetUpdateStatusFromJSON(Parse("{}"), "UpdateStatus"), TUpdateStatus::usUnmodified);
  EXPECT_EQ(GetUpdateStatusFromJSON(Parse(R"({"U":"usInserted"})"), "U"),
            TUpdateStatus::usInserted);
  EXPECT_THROW(GetUpdateStatusFromJSON(Parse(R"({"U":"usNew"})"), "U"), EJsonError);
}

TEST(JsonPathReader, FieldRecordsReadTheirOptionalValue) {
  const TJSONValue reply = Parse(R"({"I":5,"S":null,"C":"10.50","B":"x"})");
  TIntFieldRec i;
  GetNullableFromJSON(reply, "I", i);
  EXPECT_EQ(i.AsOptional(), std::optional<std::int32_t>(5));
  // The record still holds 5 from the read above, so an absent path must really clear it.
  GetNullableFromJSON(reply, "missing", i);
  EXPECT_FALSE(i.HasValue());
  TStringFieldRec s;
  GetNullableFromJSON(reply, "S", s);
  // For a string record AsBoolean tells whether there is a value, not whether the text is empty:
  // the null was read as "", which counts as one.
  EXPECT_TRUE(s.AsBoolean());
  EXPECT_EQ(s.Value(), "");
  TCurrencyFieldRec c;
  GetNullableFromJSON(reply, "C", c);
  EXPECT_EQ(c.Value(), TCurrency::FromScaled(105000));
  TBooleanFieldRec b(std::optional<bool>(true));
  // The record starts with true and the refused "x" must leave it so, as with the bare optionals.
  EXPECT_THROW(GetNullableFromJSON(reply, "B", b), EJsonError);
  EXPECT_EQ(b.AsOptional(), std::optional<bool>(true));
}

// ---- Variant values ------------------------------------------------------------------------

TEST(JsonVariant, ToJsonAndBack) {
  // An empty variant is written as the string "(empty)", not as null, so it does not come back as
  // empty; in the other direction it is null that gives TValue().
  EXPECT_EQ(DumpJson(TValueToJSON(TValue())), "\"(empty)\"");
  EXPECT_EQ(DumpJson(TValueToJSON(TValue(std::int32_t{7}))), "7");
  EXPECT_EQ(DumpJson(TValueToJSON(TValue(std::int64_t{5000000000}))), "5000000000");
  EXPECT_EQ(DumpJson(TValueToJSON(TValue(1.5))), "1.5");
  EXPECT_EQ(DumpJson(TValueToJSON(TValue(true))), "true");
  EXPECT_EQ(DumpJson(TValueToJSON(TValue(std::string("A7")))), R"("A7")");

  struct Case {
    const char* Json;
    TValue Expected;
  };
  // An integer becomes 32-bit when it fits and 64-bit otherwise; the change comes between
  // 2147483647 and 2147483648. Arrays and objects have no variant form and give the empty value
  // without an error.
  const Case kCases[] = {
      {"7", TValue(std::int32_t{7})},
      {"-7", TValue(std::int32_t{-7})},
      {"2147483647", TValue(std::int32_t{2147483647})},
      {"2147483648", TValue(std::int64_t{2147483648})},
      {"5000000000", TValue(std::int64_t{5000000000})},
      {"-5000000000", TValue(std::int64_t{-5000000000})},  // never squeezed into 32 bits
      {"1.5", TValue(1.5)},
      {R"("A7")", TValue(std::string("A7"))},
      {"false", TValue(false)},
      {"null", TValue()},
      {"[1]", TValue()},
      {R"({"a":1})", TValue()},
  };
  for (const Case& c : kCases) {
    const TJSONValue value = Parse(c.Json);
    EXPECT_EQ(JSONToTValue(&value), c.Expected) << c.Json;
  }
  // A null pointer is what FindValue gives for a missing path, so its result can be passed on
  // unchecked.
  EXPECT_EQ(JSONToTValue(nullptr), TValue());
}

// ---- Field records and nullable helpers ------------------------------------------------------

TEST(FieldRecords, PlainReadingsAndArithmetic) {
  // Without a value the plain readings fall back to 0 and "", so HasValue or AsOptional is needed
  // to tell an empty record from a real zero.
  EXPECT_EQ(TIntFieldRec().Value(), 0);
  EXPECT_EQ(TIntFieldRec().ToString(), "");
  EXPECT_EQ(TIntFieldRec(-12).ToString(), "-12");
  EXPECT_TRUE(TStringFieldRec("").AsBoolean());
  EXPECT_FALSE(TStringFieldRec().AsBoolean());

  // An empty operand counts as zero and the result holds a value: empty plus empty is 0.00, not
  // empty.
  const TCurrencyFieldRec sum = TCurrencyFieldRec() + TCurrencyFieldRec();
  EXPECT_EQ(sum.AsOptional(), std::optional<TCurrency>(TCurrency()));
  const TCurrencyFieldRec diff =
      TCurrencyFieldRec(TCurrency::FromScaled(105000)) - TCurrencyFieldRec();
  EXPECT_EQ(diff.AsOptional(), std::optional<TCurrency>(TCurrency::FromScaled(105000)));
  // A sum or difference outside the range is refused, never wrapped.
  const TCurrency top = TCurrency::FromScaled(std::numeric_limits<std::int64_t>::max());
  const TCurrency bottom = TCurrency::FromScaled(std::numeric_limits<std::int64_t>::min());
  const TCurrency one = TCurrency::FromScaled(1);
  EXPECT_THROW(top + one, std::overflow_error);
  EXPECT_THROW(bottom - one, std::overflow_error);
  EXPECT_THROW(TCurrencyFieldRec(bottom) - TCurrencyFieldRec(top), std::overflow_error);
  // Reaching the limit exactly is allowed; just one step past it throws.
  EXPECT_EQ((top - one) + one, top);
  const TDoubleFieldRec d = TDoubleFieldRec() - TDoubleFieldRec(std::optional<double>(1.5));
  EXPECT_EQ(d.AsOptional(), std::optional<double>(-1.5));
}

TEST(NullableHelpersUnix, Conversions) {
  // No value gives -1 here, so that 0 stays a value of its own. NullableToCurrency below gives
  // zero for no value instead.
  EXPECT_EQ(NullableToInteger(std::nullopt), -1);
  EXPECT_EQ(NullableToInteger(0), 0);
  EXPECT_EQ(NullableToString(std::nullopt), "");
  EXPECT_EQ(NullableToString(std::string("a")), "a");
  EXPECT_EQ(NullableToCurrency(std::nullopt), TCurrency());
  EXPECT_EQ(NullableToCurrency(TCurrency::FromScaled(5)), TCurrency::FromScaled(5));
  // Stays empty instead of turning into a number that could be read as a date.
  EXPECT_EQ(NullableDateTimeToUnix(std::nullopt), std::nullopt);
  EXPECT_EQ(NullableDateTimeToUnix(EncodeDateTime(2024, 1, 1, 8)), 1704096000);
}

}  // namespace
}  // namespace tidora
