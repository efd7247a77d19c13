/*
 * Pins down the life of a query condition: a typed value, an operator and an active flag, set in
 * code or read from JSON, then written out as JSON or SQL text. SetValue, SetIsNull, SetGetMax and
 * SetUnixDateNull decide the state, and the writers derive their output from it. The keyed readers
 * expect value and operator side by side in one object, while the ParamValue readers expect a
 * nested object under the key. They differ in how they treat null, absent and malformed input, so
 * most reader tests check both the result and what happens to a field that was already filled.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "common/ParamField.h"

namespace tidora {
namespace {

// A value-returning function cannot use a fatal assertion, so unparsable text records a failure
// and the test goes on with a default value.
TJSONValue Parse(const char* AText) {
  std::optional<TJSONValue> value = ParseJson(AText);
  EXPECT_TRUE(value.has_value()) << AText;
  return value.value_or(TJSONValue());
}

// Without a key the field's own default key, ParamValue, is used. A field that yields no object
// becomes the word none, so tables can compare plain text.
template <typename T>
std::string JsonText(const TParamField<T>& AField, const char* AKey = nullptr) {
  const std::optional<TJSONValue> object =
      AKey == nullptr ? AField.AsJsonObject() : AField.AsJsonObject(AKey);
  return object ? DumpJson(*object) : std::string("none");
}

// Goes through SetValue, so an empty operator gives an inactive field that holds no value.
template <typename T>
TParamField<T> Condition(const T& AValue, const char* AOperator) {
  TParamField<T> field;
  field.SetValue(AValue, AOperator);
  return field;
}

// ---- State -----------------------------------------------------------------------------------

TEST(ParamFieldState, SetValueNeedsBothAnOperatorAndAValue) {
  TParamField<std::int32_t> field;
  EXPECT_FALSE(field.Active());
  // The value is refused along with the operator. The same call further down, with 9, shows that a
  // refused value does not replace a stored one either.
  field.SetValue(7, "");
  EXPECT_FALSE(field.Active());
  field.SetValue(42, ">=");
  EXPECT_TRUE(field.Active());
  field.SetValue(std::nullopt, "=");  // deactivates, keeps the old value and operator
  EXPECT_FALSE(field.Active());
  EXPECT_EQ(field.Value(), std::optional<std::int32_t>(42));
  EXPECT_EQ(field.Operator(), ">=");
  field.SetValue(9, "");
  EXPECT_FALSE(field.Active());
  EXPECT_EQ(field.Value(), std::optional<std::int32_t>(42));
}

// The maximum flag, the null condition and a plain value exclude each other when set through
// SetValue or SetIsNull. A field can be active without a value, so test Active before reading
// Value.
TEST(ParamFieldState, GetMaxIsClearedBySetValueAndSetIsNull) {
  TParamField<std::int32_t> field;
  const TParamField<std::int32_t> copy = field.SetGetMax("NR", "LOGINS");
  EXPECT_EQ(copy, field);
  EXPECT_TRUE(field.GetMax());
  EXPECT_TRUE(field.Active());
  EXPECT_EQ(field.FieldName(), "NR");
  EXPECT_EQ(field.TableName(), "LOGINS");
  field.SetValue(1, "=");
  EXPECT_FALSE(field.GetMax());
  field.SetGetMax("NR", "LOGINS");
  field.SetIsNull("=");
  EXPECT_FALSE(field.GetMax());
  EXPECT_TRUE(field.Active());
  EXPECT_FALSE(field.Value().has_value());
  // InitializeField empties and deactivates; operator, flag and names stay.
  field.SetGetMax("NR", "LOGINS");
  field.InitializeField();
  EXPECT_FALSE(field.Active());
  EXPECT_TRUE(field.GetMax());
  // The operator came from SetIsNull, so the later SetGetMax left it alone as well.
  EXPECT_EQ(field.Operator(), "=");
  EXPECT_EQ(field.FieldName(), "NR");
}

// A number too large for the narrower accessor gives 0 and is not cut: 40000 exceeds 32767, and
// cutting it to 16 bits would give -25536. Unset fields also give 0, so a 0 alone does not tell
// the cases apart.
TEST(ParamFieldState, Accessors) {
  EXPECT_EQ(Condition<std::int32_t>(40000, "=").AsSmallInt(), 0);
  EXPECT_EQ(Condition<std::int32_t>(-32768, "=").AsSmallInt(), -32768);
  EXPECT_EQ(Condition<std::int16_t>(-5, "=").AsSmallInt(), -5);
  EXPECT_EQ(TParamField<std::int16_t>().AsSmallInt(), 0);
  EXPECT_EQ(TParamField<std::int32_t>().AsInteger(), 0);
  // Above 2147483647, so AsInteger gives 0, while AsInt64 below returns the same number whole.
  EXPECT_EQ(Condition<std::int64_t>(5000000000, "=").AsInteger(), 0);
  EXPECT_EQ(Condition<std::int64_t>(5000000000, "=").AsInt64(), 5000000000);
  EXPECT_EQ(Condition<std::int64_t>(-7, "=").AsInteger(), -7);
  EXPECT_FALSE(TParamField<bool>().AsBoolean());
  EXPECT_TRUE(Condition(true, "=").AsBoolean());
  EXPECT_EQ(TParamField<TDateTime>().AsDateTime(), TDateTime());

  EXPECT_EQ(Condition<std::int16_t>(-5, "=").AsString(), "-5");
  EXPECT_EQ(Condition(false, "=").AsString(), "False");
  EXPECT_EQ(Condition<std::string>("x", "=").AsString(), "x");
  EXPECT_EQ(TParamField<std::string>().AsString(), "");
}

TEST(ParamFieldUnixDates, AccessorsAndText) {
  const TDateTime t = EncodeDateTime(2024, 3, 5, 7, 8, 9);
  EXPECT_EQ(Condition(t, "=").AsDateTime(), t);
  EXPECT_EQ(Condition(TDate(t), "=").AsDateTime(), t);  // a date keeps its time of day
  // Text form is day, month, year, then the time, unlike the JSON form, which uses Unix seconds.
  EXPECT_EQ(Condition(t, "=").AsString(), "05.03.2024 07:08:09");
  EXPECT_EQ(TParamField<TDate>().AsString(), "");
}

// ---- JSON form -------------------------------------------------------------------------------

TEST(ParamFieldJson, ObjectsInKeyThenOperatorOrder) {
  TParamField<std::int32_t> isNull;
  isNull.SetIsNull("=");
  TParamField<std::string> getMax;
  getMax.SetGetMax("F", "T");
  // Activated by hand, with neither value nor operator, to reach a state that SetValue cannot
  // produce.
  TParamField<std::string> noOperator;
  noOperator.SetActive(true);
  struct Case {
    std::string Text;
    const char* Expected;
  };
  // An inactive field gives no object, even when a value was offered with an empty operator. An
  // active one without a value writes null, so a maximum condition looks the same as one with
  // nothing set; the flag is not in the JSON. Booleans are written as text, not as JSON booleans.
  const Case kCases[] = {
      {JsonText(TParamField<std::int32_t>(), "K"), "none"},
      {JsonText(Condition<std::int32_t>(42, ""), "K"), "none"},
      {JsonText(isNull, "K"), R"({"K":null,"SQLOperator":"="})"},
      {JsonText(Condition<std::int32_t>(42, "="), "WorkID"), R"({"WorkID":42,"SQLOperator":"="})"},
      {JsonText(Condition<std::int32_t>(42, "=")), R"({"ParamValue":42,"SQLOperator":"="})"},
      {JsonText(Condition<std::int16_t>(-3, ">"), "W"), R"({"W":-3,"SQLOperator":">"})"},
      // An Int64 condition goes whole, never cut to 32 bits.
      {JsonText(Condition<std::int64_t>(5000000000, "<="), "S"),
       R"({"S":5000000000,"SQLOperator":"<="})"},
      {JsonText(Condition<std::int64_t>(-5000000000, "="), "S"),
       R"({"S":-5000000000,"SQLOperator":"="})"},
      {JsonText(Condition(true, "="), "B"), R"({"B":"True","SQLOperator":"="})"},
      {JsonText(Condition<std::string>("O'B", "like"), "N"), R"({"N":"O'B","SQLOperator":"like"})"},
      {JsonText(getMax, "K"), R"({"K":null,"SQLOperator":""})"},
      {JsonText(noOperator, "K"), R"({"K":null,"SQLOperator":""})"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.Text, c.Expected);
}

TEST(ParamFieldJsonUnixDates, DatesGoAsUnixSeconds) {
  EXPECT_EQ(JsonText(Condition(EncodeDate(2024, 1, 1), "="), "D"),
            R"({"D":1704067200,"SQLOperator":"="})");
  // Eight hours are 28800 seconds, and 1704067200 + 28800 = 1704096000, so the time of day reaches
  // the JSON.
  EXPECT_EQ(JsonText(Condition(EncodeDateTime(2024, 1, 1, 8), ">")),
            R"({"ParamValue":1704096000,"SQLOperator":">"})");
  // Past 2147483647, so the seconds must not pass through a 32-bit integer.
  EXPECT_EQ(JsonText(Condition(EncodeDateTime(2100, 1, 1), ">"), "D"),
            R"({"D":4102444800,"SQLOperator":">"})");
  // The open-clocking query keeps a time of day in a date condition: nothing cuts it.
  EXPECT_EQ(JsonText(Condition(TDate(UnixToDateTime(-292275054)), "="), "D"),
            R"({"D":-292275054,"SQLOperator":"="})");
}

// ---- Readers ---------------------------------------------------------------------------------

TEST(ParamFieldReaders, KeyedIntegerSmallIntAndString) {
  TParamField<std::int32_t> work;
  GetKeyedParamFieldFromJSON(Parse(R"({"WorkNo":42,"SQLOperator":">"})"), "WorkNo", work);
  EXPECT_EQ(work, Condition<std::int32_t>(42, ">"));
  // An operator without the value's key does not count as a condition.
  GetKeyedParamFieldFromJSON(Parse(R"({"Other":1,"SQLOperator":"="})"), "WorkNo", work);
  EXPECT_EQ(work, Condition<std::int32_t>(42, ">"));  // absent: untouched
  // Digits in a string are accepted as a number. An empty operator is not an error like a missing
  // one; it only deactivates the field.
  GetKeyedParamFieldFromJSON(Parse(R"({"WorkNo":"7","SQLOperator":""})"), "WorkNo", work);
  EXPECT_FALSE(work.Active());  // SetValue with an empty operator

  // The reader must check operator, type and range before it touches the field, since each failure
  // has to leave the old condition intact. The last number does not fit 32 bits.
  const char* kFailing[] = {
      R"({"WorkNo":42})",                      // no operator
      R"({"WorkNo":3.5,"SQLOperator":"="})",   // not a whole number
      R"({"WorkNo":null,"SQLOperator":"="})",  // null is no integer
      R"({"WorkNo":5000000000,"SQLOperator":"="})",
  };
  for (const char* text : kFailing) {
    TParamField<std::int32_t> field = Condition<std::int32_t>(1, "=");
    EXPECT_THROW(GetKeyedParamFieldFromJSON(Parse(text), "WorkNo", field), EJsonError) << text;
    EXPECT_EQ(field, Condition<std::int32_t>(1, "=")) << text;
  }

  TParamField<std::int16_t> type;
  GetKeyedParamFieldFromJSON(Parse(R"({"WorkType":"3","SQLOperator":"="})"), "WorkType", type);
  EXPECT_EQ(type, Condition<std::int16_t>(3, "="));
  // The reader throws for a number beyond 16 bits, where the AsSmallInt accessor would answer 0.
  EXPECT_THROW(GetKeyedParamFieldFromJSON(Parse(R"({"WorkType":40000,"SQLOperator":"="})"),
                                          "WorkType",
                                          type),
               EJsonError);

  TParamField<std::string> empl;
  // For a keyed string, null becomes an empty string with a value present, whereas a keyed integer
  // rejects null.
  GetKeyedParamFieldFromJSON(Parse(R"({"EmplID":null,"SQLOperator":"="})"), "EmplID", empl);
  EXPECT_EQ(empl, Condition<std::string>("", "="));
}

TEST(ParamFieldReaders, ParamValueIntegerAndString) {
  TParamField<std::int32_t> id;
  // In the nested form null is valid and means the same as SetIsNull with that operator.
  GetParamFieldFromJSON(Parse(R"({"ID":{"ParamValue":null,"SQLOperator":"="}})"), "ID", id);
  TParamField<std::int32_t> expectedNull;
  expectedNull.SetIsNull("=");
  EXPECT_EQ(id, expectedNull);
  GetParamFieldFromJSON(Parse(R"({"ID":{"ParamValue":12,"SQLOperator":"<"}})"), "ID", id);
  EXPECT_EQ(id, Condition<std::int32_t>(12, "<"));
  GetParamFieldFromJSON(Parse(R"({"Other":{}})"), "ID", id);
  EXPECT_EQ(id, Condition<std::int32_t>(12, "<"));
  // These failures cover a missing operator, a missing value, text that is no number, and a member
  // that is no object. The check after them shows that none changed the condition read before.
  EXPECT_THROW(GetParamFieldFromJSON(Parse(R"({"ID":{"ParamValue":1}})"), "ID", id), EJsonError);
  EXPECT_THROW(GetParamFieldFromJSON(Parse(R"({"ID":{"SQLOperator":"="}})"), "ID", id), EJsonError);
  EXPECT_THROW(
      GetParamFieldFromJSON(Parse(R"({"ID":{"ParamValue":"x","SQLOperator":"="}})"), "ID", id),
      EJsonError);
  EXPECT_THROW(GetParamFieldFromJSON(Parse(R"({"ID":5})"), "ID", id), EJsonError);
  EXPECT_EQ(id, Condition<std::int32_t>(12, "<"));

  TParamField<std::string> name;
  // The key is a path: it steps into the first element of array P and then to member N.
  GetParamFieldFromJSON(Parse(R"({"P":[{"N":{"ParamValue":"Ann","SQLOperator":"like"}}]})"),
                        "P[0].N",
                        name);
  EXPECT_EQ(name, Condition<std::string>("Ann", "like"));
  // Unlike the keyed string reader, this one keeps null as no value and does not turn it into an
  // empty string.
  GetParamFieldFromJSON(Parse(R"({"N":{"ParamValue":null,"SQLOperator":"="}})"), "N", name);
  EXPECT_TRUE(name.Active());
  EXPECT_FALSE(name.Value().has_value());
}

// A bad date value does not throw here, unlike a bad keyed integer; it deactivates the field. Only
// the missing operator at the end raises an error.
TEST(ParamFieldDateReaders, KeyedDateTime) {
  struct Case {
    const char* Json;
    bool Active;
    std::optional<std::int64_t> Seconds;  // the condition's value as Unix seconds
    const char* Operator;
  };
  // The number -292275055, plain or as text, reads like null: active with no value. 253402300799
  // is the last second accepted, and one more is already out of range.
  const Case kCases[] = {
      {R"({"SentDate":-292275055,"SQLOperator":"="})", true, std::nullopt, "="},
      {R"({"SentDate":"1704067200","SQLOperator":">"})", true, 1704067200, ">"},
      {R"({"SentDate":1704067200,"SQLOperator":"<="})", true, 1704067200, "<="},
      {R"({"SentDate":null,"SQLOperator":"="})", true, std::nullopt, "="},
      {R"({"SentDate":"-292275055","SQLOperator":"="})", true, std::nullopt, "="},
      // Every date a writer emits reads back, also after 2038.
      {R"({"SentDate":5000000000,"SQLOperator":">"})", true, 5000000000, ">"},
      {R"({"SentDate":253402300799,"SQLOperator":">"})", true, 253402300799, ">"},
      // Not a whole number of seconds in the date range: the field stays inactive.
      {R"({"SentDate":253402300800,"SQLOperator":">"})", false, std::nullopt, ""},
      {R"({"SentDate":17040672.5,"SQLOperator":">"})", false, std::nullopt, ""},
      {R"({"SentDate":"2024-01-01","SQLOperator":">"})", false, std::nullopt, ""},
      {R"({"SentDate":true,"SQLOperator":">"})", false, std::nullopt, ""},
      {R"({"Other":1,"SQLOperator":">"})", false, std::nullopt, ""},
  };
  for (const Case& c : kCases) {
    // Starts active, so an inactive result proves that the reader switched the field off, also
    // when the key is absent.
    TParamField<TDateTime> field = Condition(EncodeDateTime(2000, 1, 1), "=");
    GetKeyedParamFieldFromJSON(Parse(c.Json), "SentDate", field);
    EXPECT_EQ(field.Active(), c.Active) << c.Json;
    // What value or operator an inactive field still holds is left open here.
    if (!c.Active) continue;
    EXPECT_EQ(field.Operator(), c.Operator) << c.Json;
    if (c.Seconds) {
      EXPECT_EQ(field.Value(), std::optional<TDateTime>(UnixToDateTime(*c.Seconds))) << c.Json;
    } else {
      EXPECT_FALSE(field.Value().has_value()) << c.Json;
    }
  }
  TParamField<TDateTime> field = Condition(EncodeDateTime(2000, 1, 1), "=");
  EXPECT_THROW(GetKeyedParamFieldFromJSON(Parse(R"({"SentDate":1})"), "SentDate", field),
               EJsonError);
}

TEST(ParamFieldDateReaders, ParamValueDate) {
  TParamField<TDate> date = Condition(EncodeDate(2000, 1, 1), "=");
  GetParamFieldFromJSON(Parse(R"({"D":{"ParamValue":1704067200,"SQLOperator":">="}})"), "D", date);
  EXPECT_EQ(date, Condition(EncodeDate(2024, 1, 1), ">="));
  // One second past the 32-bit limit, and given as text. It must come out as 03:14:08 that day,
  // which also shows that a date field keeps its time.
  GetParamFieldFromJSON(Parse(R"({"D":{"ParamValue":"2147483648","SQLOperator":">="}})"),
                        "D",
                        date);
  EXPECT_EQ(date.Value(), std::optional<TDate>(TDate(EncodeDateTime(2038, 1, 19, 3, 14, 8))));
  // Null is an error for this reader, though the keyed date reader accepts it. As with integers, a
  // failure leaves the earlier condition in place.
  const char* kFailing[] = {
      R"({"D":{"ParamValue":null,"SQLOperator":"="}})",
      R"({"D":{"ParamValue":1.5,"SQLOperator":"="}})",
      R"({"D":{"SQLOperator":"="}})",
      R"({"D":{"ParamValue":0}})",
  };
  for (const char* text : kFailing) {
    TParamField<TDate> field = Condition(EncodeDate(2000, 1, 1), "=");
    EXPECT_THROW(GetParamFieldFromJSON(Parse(text), "D", field), EJsonError) << text;
    EXPECT_EQ(field, Condition(EncodeDate(2000, 1, 1), "=")) << text;
  }
  // An absent key switches a date condition off, whereas the integer reader for the same nested
  // form leaves its field untouched.
  GetParamFieldFromJSON(Parse("{}"), "D", date);
  EXPECT_FALSE(date.Active());  // absent: inactive
}

// Writers and readers must agree over the whole date range. The values are both ends of it, the
// seconds around zero, a date with a time of day and one beyond 32 bits.
TEST(ParamFieldDateReaders, WrittenConditionsReadBack) {
  for (std::int64_t s : {kMinUnixSeconds,
                         std::int64_t{-1},
                         std::int64_t{0},
                         std::int64_t{1704096000},
                         std::int64_t{4102444800},
                         kMaxUnixSeconds}) {
    const TParamField<TDateTime> written = Condition(UnixToDateTime(s), ">");
    TParamField<TDateTime> keyed;
    // The object written under K already has value and operator side by side, so it is passed on
    // as it is.
    GetKeyedParamFieldFromJSON(written.AsJsonObject("K").value(), "K", keyed);
    EXPECT_EQ(keyed, written) << s;
    const TParamField<TDate> writtenDate = Condition(TDate(UnixToDateTime(s)), "<");
    TJSONValue holder = TJSONValue::object();
    // The nested form needs the default key inside and the field's name outside, so the written
    // object is wrapped under D first.
    holder["D"] = writtenDate.AsJsonObject().value();
    TParamField<TDate> read;
    GetParamFieldFromJSON(holder, "D", read);
    EXPECT_EQ(read, writtenDate) << s;
  }
}

// ---- SQL text ----------------------------------------------------------------------------------

TEST(ParamFieldSql, ConditionText) {
  TParamField<std::int32_t> getMax;
  getMax.SetGetMax("NR", "LOGINS");
  TParamField<std::int32_t> isNull;
  // Here the operator is a word; as SQL it becomes Is Null, with no value after it.
  isNull.SetIsNull("IsNull");
  struct Case {
    std::string Text;
    const char* Expected;
  };
  // Without names, the text is only operator and value, with a leading space. Strings are quoted
  // and inner quotes doubled, so O'Brien becomes 'O''Brien'. The maximum form ignores the given
  // logical operator: called with or, ID and T2, it still starts with and, keeps its own field NR
  // outside, and uses ID and T2 inside the subselect. An operator that is not recognised gives
  // empty text, so the whole condition is missing from the statement.
  const Case kCases[] = {
      {Condition<std::int32_t>(42, ">=").GetSQLString(), " >= 42"},
      {Condition<std::string>("O'Brien", "=").GetSQLString(), " = 'O''Brien'"},
      {Condition(true, "=").GetSQLString(), " = 'True'"},
      {getMax.GetSQLString(), "and NR = (select max(NR) from LOGINS) "},
      {getMax.GetSQLString("or", "ID", "T2"), "and NR = (select max(ID) from T2) "},
      {Condition<std::int16_t>(2, "<>").GetSQLString("and", "WorkType", "T"), " and WorkType <> 2"},
      {Condition<std::string>("a%", "like").GetSQLString("or", "Name", "T"), " or Name like 'a%'"},
      {isNull.GetSQLString("and", "WorkEnd", "T"), " and WorkEnd Is Null"},
      {Condition<std::int32_t>(1, "=").GetSQLStringAsParam("and", "WorkNo", ":W"),
       " and WorkNo = :W"},
      // Only comparison operators reach the statement.
      {Condition<std::int32_t>(1, "= 1; drop table x; --").GetSQLString(), ""},
      {Condition<std::int32_t>(1, "or 1=").GetSQLString("and", "F", "T"), ""},
      {Condition<std::int32_t>(1, "union").GetSQLStringAsParam("and", "F", ":P"), ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.Text, c.Expected);
}

// ---- SetUnixDateNull
// -----------------------------------------------------------------------------

TEST(ParamFieldUnixDates, SetUnixDateNull) {
  TParamField<std::int64_t> field;
  // Set first so that the two paths can be told apart: a real number keeps the flag, the null date
  // clears it.
  field.SetGetMax("F", "T");
  field.SetUnixDateNull(5000000000, ">");
  EXPECT_TRUE(field.Active());
  EXPECT_TRUE(field.GetMax());  // kept on the value path
  EXPECT_EQ(field.Value(), std::optional<std::int64_t>(5000000000));
  EXPECT_EQ(field.Operator(), ">");

  // The null date is not stored as a number; the field becomes active without a value, as after
  // SetIsNull.
  field.SetUnixDateNull(UnixNullDate, "=");
  EXPECT_TRUE(field.Active());
  EXPECT_FALSE(field.Value().has_value());
  EXPECT_FALSE(field.GetMax());

  const TParamField<std::int64_t> before = Condition<std::int64_t>(7, "<");
  field = before;
  field.SetUnixDateNull(9, "");  // a number but no operator: nothing changes
  EXPECT_EQ(field, before);
  // A missing value and a number one past the largest allowed second are both refused before
  // anything is stored, so the field still equals the saved copy.
  for (const std::optional<std::int64_t>& bad :
       {std::optional<std::int64_t>(), std::optional<std::int64_t>(kMaxUnixSeconds + 1)}) {
    // Written out by hand because the message is compared as well as the exception type.
    try {
      field.SetUnixDateNull(bad, "=");
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "SetUnixDate Value has to be an Integer");
    }
    EXPECT_EQ(field, before);
  }

  TParamField<std::string> text;
  // A string field keeps the digits as text, but they must form a whole number, so 12a is refused.
  text.SetUnixDateNull(std::string("1704067200"), "=");
  EXPECT_EQ(text, Condition<std::string>("1704067200", "="));
  EXPECT_THROW(text.SetUnixDateNull(std::string("12a"), "="), std::invalid_argument);
  TParamField<TDateTime> date;
  // The call compiles for date fields too, but a date value is no Unix number and is refused at
  // run time.
  EXPECT_THROW(date.SetUnixDateNull(EncodeDateTime(2024, 1, 1), "="), std::invalid_argument);
}

}  // namespace
}  // namespace tidora
