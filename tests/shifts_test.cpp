/*
 * Checks how shift templates, their employees and used items travel as JSON, first in the codec
 * alone and then through the client against a simulated server. The codec tests compare request
 * and post bodies letter for letter, decode good and broken replies, and feed the client's bodies
 * to the server's readers. The server tests send real requests through TProcessNrvWork and look
 * both at the decoded records and at what the simulator received. Failures are compared as the
 * last entry of the response, so one helper serves both halves. The fixture data and a fixed clock
 * make new numbers and time stamps predictable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/AccessToken.h"
#include "common/Clock.h"
#include "common/DateTime.h"
#include "common/Logger.h"
#include "server/ProcessLog.h"
#include "server/ProcessNrvWork.h"
#include "server/RestConnector.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"
#include "tests/support/StandIn.h"
#include "tests/support/Token.h"

namespace tidora {

// Failures show the records as the server half writes them.
[[maybe_unused]] static void PrintTo(const TUsedItemLine& ALine, std::ostream* AOut) {
  *AOut << TApiWork().ConvertUsedItemsLinesToJSON({ALine});
}
// GoogleTest finds these printers through the namespace of the record type, so they have to stand
// in tidora itself and not in the unnamed namespace below. Each wraps one record in a list because
// the server's writers take lists.
[[maybe_unused]] static void PrintTo(const TShiftTemplate& AShift, std::ostream* AOut) {
  *AOut << TApiWork().ConvertShiftsToJSON("ShiftTemplates", {AShift});
}
[[maybe_unused]] static void PrintTo(const TShiftTemplEmployee& ALine, std::ostream* AOut) {
  *AOut << TApiWork().ConvertShiftTempEmplToJSON("ShiftTemplateEmployees", {ALine});
}

namespace {

using test_support::MakeToken;
using test_support::TStandInTest;

// Amounts are whole numbers of ten-thousandths: 375000 is 37.5 and 3562500 is 356.25. Giving them
// scaled avoids rounding in the expected values.
TCurrency Money(std::int64_t AScaled) {
  return TCurrency::FromScaled(AScaled);
}

// What a test expects of one response entry: code, header and, where it is known word for word,
// the message.
struct TEntry {
  std::int32_t Code;
  std::string Header;
  std::optional<std::string> Message;  // nullopt: any non-empty reader message
};

// Looks at the last entry, which is the one that carries the outcome. The text in AWhere names the
// case in a failure message.
void ExpectLastEntry(const TResponse& AResponse,
                     const TEntry& AExpected,
                     const std::string& AWhere) {
  const auto& entries = AResponse.GetEntries();
  // back() on an empty list is undefined, so the check has to stop here. It leaves this helper
  // only; the calling test goes on.
  ASSERT_FALSE(entries.empty()) << AWhere;
  EXPECT_EQ(entries.back().ResponseCode, AExpected.Code) << AWhere;
  EXPECT_EQ(entries.back().MsgHeader, AExpected.Header) << AWhere;
  if (AExpected.Message) {
    EXPECT_EQ(entries.back().ResponseMessage, AExpected.Message) << AWhere;
  } else {
    // A message that is absent is treated like an empty one, and both fail. Messages from the JSON
    // reader are not compared word for word because their wording belongs to the library.
    EXPECT_FALSE(entries.back().ResponseMessage.value_or("").empty()) << AWhere;
  }
}

// Builds a shift whose end and login time may be missing. The data area is set to 1, as in the
// replies and fixture rows it is compared with.
TShiftTemplate Template(std::int32_t AID,
                        TTime AStart,
                        std::optional<TTime> AEnd,
                        std::optional<TTime> ALoginFrom,
                        std::int16_t ALevel) {
  TShiftTemplate t;
  t.ID = AID;
  t.StartWork = AStart;
  t.EndWork = AEnd;
  t.LoginFrom = ALoginFrom;
  t.ShiftWorkLevel = ALevel;
  t.DataAreaID = std::int16_t{1};
  return t;
}

// Fills the fields that kFullUsedItemJson lists, so one record tests both writing and reading. A
// change to either has to be made in the other as well.
TUsedItemLine FullUsedItem() {
  TUsedItemLine l;
  l.ItemName = "Kabal 3x1,5 mm²";
  l.ItemUnit = "m";
  l.UpdateStatus = TUpdateStatus::usModified;
  l.WorkType = std::int16_t{1};
  l.WorkNo = 1002;
  l.LineID = 3;
  l.EmplID = "jogvan";
  l.ItemID = 503;
  l.InternalItemID = "KAB-315";
  l.Barcode = "5709876543210";
  l.Qty = Money(375000);
  l.Amount = Money(3562500);
  // Built from Unix seconds, because that is the form in which the JSON carries it.
  l.TimeStamp = UnixToDateTime(1716285900);
  l.InvoicedQty_ = Money(250000);
  l.DataAreaID = std::int16_t{1};
  return l;
}

// The names are those of the wire format and must stay letter for letter, ItnernalItemNo included.
// UnitName carries the field ItemUnit. Numbers show the unscaled amounts, 37.5 for Money(375000).
constexpr const char* kFullUsedItemJson =
    R"({"ItemName":"Kabal 3x1,5 mm²","UnitName":"m","UpdateStatus":"usModified","WorkType":1,)"
    R"("WorkNo":1002,"LineID":3,"EmplID":"jogvan","ItemID":503,"ItnernalItemNo":"KAB-315",)"
    R"("Barcode":"5709876543210","Qty":37.5,"Amount":356.25,"TimeStamp":1716285900,)"
    R"("InvoicedQty":25,"DataAreaID":1})";

// ---- Request and post bodies -------------------------------------------------------------------

TEST(ShiftsCodec, RequestBodiesCarryTheActiveConditionsInTheirOrder) {
  // The token text "T" is what appears as Token in each expected body.
  const TApiWork codec(MakeToken("T"));
  TShiftTemplateParams byID;
  byID.ID.SetValue(7, "=");
  TShiftTemplateParams nullID;
  // Makes the condition active but without a value, which is not the same as leaving it out: the
  // request carries "ID":null instead of no condition.
  nullID.ID.SetIsNull("=");
  TShiftTemplEmployeeParams byTemplate;
  byTemplate.TemplateID.SetValue(7, "=");
  // Set in the reverse of the order expected in the body, which shows that the encoder fixes the
  // order and not the caller.
  TShiftTemplEmployeeParams allThree;
  allThree.TemplateID.SetValue(1, "=");
  allThree.EmplID.SetValue(std::string("anna"), "=");
  allThree.RecID.SetValue(3, ">");
  // Line, data area and the invoiced quantity flag are active here too, but a fetch of used items
  // sends just the work type and the work number.
  TUsedItemsParams items;
  items.LineID.SetValue(5, "=");
  items.WorkNo.SetValue(1001, "=");
  items.WorkType.SetValue(std::int16_t{1}, "=");
  items.DataAreaID.SetValue(std::int16_t{1}, "=");
  items.ShowInvoicedQty.SetValue(true, "=");
  TUsedItemsParams nullType;
  nullType.WorkType.SetIsNull("=");
  // The external reference and the status are active as well and must not appear in the invoice
  // command. The work comes before its type although it is set after it.
  TWorkHeaderParams work;
  work.WorkTypeID.SetValue(std::int16_t{1}, "=");
  work.WorkID.SetValue(1001, "=");
  work.ExtRefID.SetValue(std::string("EXT-1001"), "=");
  work.WorkStatus.SetValue(10, "=");

  struct Case {
    const char* Name;
    std::string Body;
    const char* Expected;
  };
  // Bodies are compared as text, so a different key order counts as a failure even where the JSON
  // would mean the same.
  const Case kCases[] = {
      {"template by ID",
       codec.EncodeShiftTemplatesRequest("ShiftTemplates", byID),
       R"({"Token":"T","Request":{"ShiftTemplates":{"Params":[{"ID":7,"SQLOperator":"="}]}}})"},
      {"template ID without a value",
       codec.EncodeShiftTemplatesRequest("ShiftTemplates", nullID),
       R"({"Token":"T","Request":{"ShiftTemplates":{"Params":[{"ID":null,"SQLOperator":"="}]}}})"},
      {"all templates",
       codec.EncodeShiftTemplatesRequest("ShiftTemplates", {}),
       R"({"Token":"T","Request":{"ShiftTemplates":{"Params":[]}}})"},
      {"employees of a template",
       codec.EncodeShiftTemplEmplRequest("ShiftTemplateEmployees", byTemplate),
       R"({"Token":"T","Request":{"ShiftTemplateEmployees":{"Params":[{"TemplateID":7,"SQLOperator":"="}]}}})"},
      {"employee conditions in order",
       codec.EncodeShiftTemplEmplRequest("ShiftTemplateEmployees", allThree),
       R"({"Token":"T","Request":{"ShiftTemplateEmployees":{"Params":[{"RecID":3,"SQLOperator":">"},)"
       R"({"EmplID":"anna","SQLOperator":"="},{"TemplateID":1,"SQLOperator":"="}]}}})"},
      {"used items: work type and work only",
       codec.EncodeUsedItemsRequest("UsedItems", items),
       R"({"Token":"T","Request":{"UsedItems":{"Params":[{"WorkType":1,"SQLOperator":"="},)"
       R"({"WorkNo":1001,"SQLOperator":"="}]}}})"},
      // The used-item conditions write their plain value, 0 when there is none.
      {"used items: work type without a value",
       codec.EncodeUsedItemsRequest("UsedItems", nullType),
       R"({"Token":"T","Request":{"UsedItems":{"Params":[{"WorkType":0,"SQLOperator":"="}]}}})"},
      {"invoice command without conditions",
       codec.EncodeCreateInvoiceFromWorkCmd("ConvertWorkToInvoice", {}),
       R"({"Token":"T","Command":{"Command":"ConvertWorkToInvoice","Params":[]}})"},
      {"invoice command: work, then work type",
       codec.EncodeCreateInvoiceFromWorkCmd("ConvertWorkToInvoice", work),
       R"({"Token":"T","Command":{"Command":"ConvertWorkToInvoice","Params":[{"ID":1001,"SQLOperator":"="},)"
       R"({"WorkTypeID":1,"SQLOperator":"="}]}})"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.Body, c.Expected) << c.Name;
}

// A post has two parts: Params, from the condition record, says which row is meant, and Items
// holds the record itself. Fields without a value are left out instead of being written as null.
TEST(ShiftsCodec, PostBodiesWritePresentValuesOnlyInTheirKeyOrder) {
  const TApiWork codec(MakeToken("T"));

  TShiftTemplateParams templateParams;
  templateParams.ID.SetValue(4, "=");
  // The record has no ID while the condition names 4. The expected Items part has no ID, so the
  // encoder does not copy it over from the condition.
  TShiftTemplate shift;  // no ID, no end
  // Times of day are fractions of a day: 6:30 is 6.5 / 24 = 0.2708333333333333 and 6:00 is 0.25.
  shift.StartWork = EncodeTime(6, 30, 0);
  shift.LoginFrom = EncodeTime(6, 0, 0);
  shift.ShiftWorkLevel = std::int16_t{2};
  shift.DataAreaID = std::int16_t{1};

  TShiftTemplEmployeeParams emplParams;
  emplParams.RecID.SetValue(9, "=");
  emplParams.TemplateID.SetValue(1, "=");  // not a condition of the post
  TShiftTemplEmployee line;
  line.RecID = 9;
  line.TemplateID = 1;
  line.EmplID = "anna";
  line.DataAreaID = std::int16_t{1};
  line.EmplName_ = "Anna Joensen";  // the server's, never posted

  // Unlike the fetch, the post of a used item sends the line number, so a known line can be
  // replaced. The data area is again left out of the conditions.
  TUsedItemsParams itemParams;
  itemParams.WorkNo.SetValue(1002, "=");
  itemParams.WorkType.SetValue(std::int16_t{1}, "=");
  itemParams.LineID.SetValue(3, "=");
  itemParams.DataAreaID.SetValue(std::int16_t{1}, "=");

  EXPECT_EQ(
      codec.EncodeShiftTemplatePost("ShiftTemplates", templateParams, shift),
      R"({"Token":"T","Post":{"ShiftTemplates":{"Params":[{"ID":4,"SQLOperator":"="}],)"
      R"("Items":[{"ScheduledStart":0.2708333333333333,"LoginFrom":0.25,"ShiftLevel":2,"DataAreaID":1}]}}})");
  EXPECT_EQ(
      codec.EncodeShiftTemplEmployeePost("ShiftTemplateEmployees", emplParams, line),
      R"({"Token":"T","Post":{"ShiftTemplateEmployees":{"Params":[{"RecID":9,"SQLOperator":"="}],)"
      R"("Items":[{"RecID":9,"TemplateID":1,"EmplID":"anna","DataAreaID":1}]}}})");
  EXPECT_EQ(
      codec.EncodeUsedItemPost("UsedItems", itemParams, FullUsedItem()),
      std::string(
          R"({"Token":"T","Post":{"UsedItems":{"Params":[{"LineID":3,"SQLOperator":"="},)"
          R"({"WorkType":1,"SQLOperator":"="},{"WorkNo":1002,"SQLOperator":"="}],"Items":[)") +
          kFullUsedItemJson + "]}}}");
  // A record with no values at all gives an empty object and not a row of nulls or zeros.
  EXPECT_EQ(DumpJson(codec.ConvertUsedItemsLineToJSONObject(TUsedItemLine())), "{}");
}

// ---- Reply decoders ----------------------------------------------------------------------------

// The lists start with one record; a reply that fills nothing must leave it there.
TEST(ShiftsCodec, ListDecodersGiveTheEntriesOfTheFailureTable) {
  const TApiWork codec(MakeToken("T"));
  // The tables keep pointers from c_str(), so this string has to live until the last loop is done.
  const std::string unavailable(TApiNorvaneRestConnector::kServiceUnavailableReply);
  struct Case {
    const char* Reply;
    TEntry Entry;
    // The number of records in the list afterwards. 1 after a failed reply means the starting
    // record was left alone; 0 means the list was emptied and then the first row failed.
    std::size_t Size;
  };
  // The list is emptied once there are rows to read. With three rows of which the second is bad,
  // row "a" stays, row "c" is not reached and the size is 1. If the first row is bad the size is
  // 0. A reply without a usable row array leaves the starting record in place.
  const Case kUsedItemCases[] = {
      {"not json", {400, "Empty Array", "Empty Array"}, 1},
      {unavailable.c_str(), {503, "Send teldupost", "Service Unavailable"}, 1},
      {R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})",
       {900, "Send teldupost", "TokenError"},
       1},
      {R"({"Result":{"Other":{"Items":[{}]}}})",
       {400, "Send teldupost", "Teldupostkøin er tóm."},
       1},
      {R"({"Result":{"UsedItems":{"Items":[]}}})", {400, "UsedItems", "Empty Array"}, 1},
      {R"({"Result":{"UsedItems":{"Items":[{"ItemName":"a"},{"ItemName":"b"}]}}})",
       {200, "", ""},
       2},
      // A reader that fails ends the decoding; the rows read before it stay.
      {R"({"Result":{"UsedItems":{"Items":[{"ItemName":"a"},{"WorkNo":"x"},{"ItemName":"c"}]}}})",
       {400, "Brúktar vørur", std::nullopt},
       1},
      {R"({"Result":{"UsedItems":{"Items":[{"TimeStamp":1.5}]}}})",
       {400, "Brúktar vørur", std::nullopt},
       0},
      {R"({"Result":{"UsedItems":{"Items":[7]}}})", {400, "Brúktar vørur", std::nullopt}, 0},
      {R"({"Result":{"UsedItems":{"Items":{}}}})", {400, "Brúktar vørur", std::nullopt}, 1},
      {R"({"Response":{"ResponseCode":200}})", {400, "Brúktar vørur", std::nullopt}, 1},
  };
  for (const Case& c : kUsedItemCases) {
    // Begins with one empty record, so an untouched list can be told from one that was cleared.
    TUsedItemList list(1);
    const TResponse r = codec.ConvertJSONToUsedITemsList(c.Reply, list);
    ExpectLastEntry(r, c.Entry, c.Reply);
    EXPECT_EQ(list.size(), c.Size) << c.Reply;
  }

  // The shift level is a 16-bit number with 32767 as its largest value, so 40000 is refused
  // instead of being cut to fit. A start time written as "06:30" is refused too, since times are
  // day fractions.
  const Case kShiftCases[] = {
      {unavailable.c_str(), {503, "Send teldupost", "Service Unavailable"}, 1},
      {R"({"Result":{"ShiftTemplates":{"Items":[]}}})", {400, "ShiftTemplates", "Empty Array"}, 1},
      {R"({"Result":{"ShiftTemplates":{"Items":[{"ID":1},{"ID":2},{"ID":3}]}}})", {200, "", ""}, 3},
      {R"({"Result":{"ShiftTemplates":{"Items":[{"ID":1},{"ShiftLevel":40000}]}}})",
       {400, "Vaktir", std::nullopt},
       1},
      {R"({"Result":{"ShiftTemplates":{"Items":[{"ScheduledStart":"06:30"}]}}})",
       {400, "Vaktir", std::nullopt},
       0},
  };
  for (const Case& c : kShiftCases) {
    TShiftTemplateList list(1);
    ExpectLastEntry(codec.ConvertJSONToShiftTemplateList("ShiftTemplates", c.Reply, list),
                    c.Entry,
                    c.Reply);
    EXPECT_EQ(list.size(), c.Size) << c.Reply;
  }

  // Employee lines fail under the same header as the shifts, "Vaktir", but an empty reply is
  // reported under the name of its own list.
  const Case kEmployeeCases[] = {
      {R"({"Result":{"ShiftTemplateEmployees":{"Items":[]}}})",
       {400, "ShiftTemplateEmployees", "Empty Array"},
       1},
      {R"({"Result":{"ShiftTemplateEmployees":{"Items":[{"RecID":1},{"RecID":2}]}}})",
       {200, "", ""},
       2},
      {R"({"Result":{"ShiftTemplateEmployees":{"Items":[{"TemplateID":"x"}]}}})",
       {400, "Vaktir", std::nullopt},
       0},
  };
  for (const Case& c : kEmployeeCases) {
    TShiftTemplEmployeeList list(1);
    ExpectLastEntry(codec.ConvertJSONToShiftTemplEmplList("ShiftTemplateEmployees", c.Reply, list),
                    c.Entry,
                    c.Reply);
    EXPECT_EQ(list.size(), c.Size) << c.Reply;
  }
}

// An item that lacks a key has no value there: nothing is carried over from the item before.
TEST(ShiftsCodec, EveryItemDecodesIntoAFreshRecordWithUnixSecondsAndDayFractions) {
  const TApiWork codec(MakeToken("T"));

  TUsedItemList items;
  // A full item is followed by one with two keys. If the decoder reused its record, the second
  // would inherit the quantity, barcode and other values of the first.
  const std::string usedReply = std::string(R"({"Result":{"UsedItems":{"Items":[)") +
                                kFullUsedItemJson +
                                R"(,{"ItemName":"Silikon","UpdateStatus":"USINSERTED"}]}}})";
  ExpectLastEntry(codec.ConvertJSONToUsedITemsList(usedReply, items), {200, "", ""}, "used items");
  TUsedItemLine second;
  second.ItemName = "Silikon";
  second.UpdateStatus = TUpdateStatus::usInserted;  // the status name is matched case-blind
  EXPECT_EQ(items, (TUsedItemList{FullUsedItem(), second}));

  TShiftTemplateList shifts;
  // The second shift has no end and no login time. They must read as no value and not as midnight,
  // which would be the fraction 0.
  const char* shiftReply =
      R"({"Result":{"ShiftTemplates":{"Items":[)"
      R"({"ID":1,"ScheduledStart":0.2708333333333333,"ScheduledEnd":0.6041666666666666,"LoginFrom":0.25,"ShiftLevel":1,"DataAreaID":1},)"
      R"({"ID":2,"ScheduledStart":0.5,"ShiftLevel":2,"DataAreaID":1}]}}})";
  ExpectLastEntry(codec.ConvertJSONToShiftTemplateList("ShiftTemplates", shiftReply, shifts),
                  {200, "", ""},
                  "shifts");
  // Expected times are built from hours and minutes: 0.6041666666666666 of a day is 14.5 hours, so
  // 14:30.
  EXPECT_EQ(shifts,
            (TShiftTemplateList{
                Template(1, EncodeTime(6, 30, 0), EncodeTime(14, 30, 0), EncodeTime(6, 0, 0), 1),
                Template(2, TTime(0.5), std::nullopt, std::nullopt, 2)}));

  // The reader takes the employee's name from the reply, although the client does not send it in a
  // post.
  TShiftTemplEmployeeList lines;
  const char* emplReply =
      R"({"Result":{"ShiftTemplateEmployees":{"Items":[)"
      R"({"RecID":1,"TemplateID":1,"EmplID":"anna","EmployeeName":"Anna Joensen","DataAreaID":1},{"RecID":2}]}}})";
  codec.ConvertJSONToShiftTemplEmplList("ShiftTemplateEmployees", emplReply, lines);
  // Stops the test before the list is indexed below.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].EmplName_, "Anna Joensen");
  EXPECT_EQ(lines[1],
            (TShiftTemplEmployee{2, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
}

// A date far outside 32 bits reads back whole.
TEST(ShiftsCodec, UsedItemTimeStampKeepsUnixSecondsBeyond32Bits) {
  // 4102444800 lies above 2147483647, the largest signed 32-bit number. Kept in 32 bits it would
  // turn negative.
  const TApiWork codec(MakeToken("T"));
  TUsedItemList items;
  codec.ConvertJSONToUsedITemsList(
      R"({"Result":{"UsedItems":{"Items":[{"TimeStamp":4102444800}]}}})",
      items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].TimeStamp.AsUnix(), 4102444800);
  // Written back as the same whole number, with no fraction and no exponent.
  EXPECT_EQ(DumpJson(codec.ConvertUsedItemsLineToJSONObject(items[0])),
            R"({"TimeStamp":4102444800})");
}

// ---- Server half -------------------------------------------------------------------------------

TEST(ShiftsCodec, ServerHalfReadsWhatTheClientHalfWrites) {
  // What the client encoders write is given to the server readers, and value and operator of each
  // condition must come back. This keeps the two halves in step when a key is renamed in one of
  // them.
  const TApiWork codec(MakeToken("T"));

  TShiftTemplateParams shift;
  shift.ID.SetValue(3, ">=");
  EXPECT_EQ(codec
                .GetShiftTemplateParamsFromJSON(
                    "ShiftTemplates",
                    codec.EncodeShiftTemplatesRequest("ShiftTemplates", shift))
                .ID,
            shift.ID);

  TShiftTemplEmployeeParams empl;
  empl.RecID.SetValue(2, "=");
  empl.EmplID.SetValue(std::string("anna"), "<>");
  empl.TemplateID.SetValue(7, "=");
  const TShiftTemplEmployeeParams emplRead = codec.GetShiftTempEmplParamsFromJSON(
      "ShiftTemplateEmployees",
      codec.EncodeShiftTemplEmplRequest("ShiftTemplateEmployees", empl));
  EXPECT_EQ(emplRead.RecID, empl.RecID);
  EXPECT_EQ(emplRead.EmplID, empl.EmplID);
  EXPECT_EQ(emplRead.TemplateID, empl.TemplateID);

  TUsedItemsParams items;
  items.LineID.SetValue(3, "=");
  items.WorkType.SetValue(std::int16_t{2}, "=");
  items.WorkNo.SetValue(1004, "<");
  items.DataAreaID.SetValue(std::int16_t{1}, "=");
  // Reads the conditions from a post body, since that form carries the line number. The same
  // reader is used below on bodies that are not posts.
  const TUsedItemsParams itemsRead = codec.GetUsedItemsParamsFromJSON(
      codec.EncodeUsedItemPost("UsedItems", items, TUsedItemLine()));
  EXPECT_EQ(itemsRead.LineID, items.LineID);
  EXPECT_EQ(itemsRead.WorkType, items.WorkType);
  EXPECT_EQ(itemsRead.WorkNo, items.WorkNo);
  EXPECT_FALSE(itemsRead.DataAreaID.Active());  // never read

  // The last element with the key wins; no Params array, or no JSON, reads nothing.
  const TShiftTemplateParams last = codec.GetShiftTemplateParamsFromJSON(
      "ShiftTemplates",
      R"({"Request":{"ShiftTemplates":{"Params":[{"ID":1,"SQLOperator":"="},{"Other":2},{"ID":5,"SQLOperator":"<"}]}}})");
  // The array names ID twice, 1 with "=" and later 5 with "<". The value and the operator both
  // come from the later element, and the element with an unknown key does not disturb them.
  EXPECT_EQ(last.ID.Value(), 5);
  EXPECT_EQ(last.ID.Operator(), "<");
  // An object without Params, a text that is not JSON and a body with another main key all read as
  // no condition, without an exception.
  for (const char* request :
       {R"({"Request":{"ShiftTemplates":{}}})", "not json", R"({"Post":{}})"}) {
    EXPECT_FALSE(codec.GetShiftTemplateParamsFromJSON("ShiftTemplates", request).ID.Active())
        << request;
    EXPECT_FALSE(codec.GetUsedItemsParamsFromJSON(request).WorkNo.Active()) << request;
  }

  // The server's employee list carries the name; the writers leave absent values out.
  TShiftTemplEmployee line;
  // No template ID is set here, so the expected text has no TemplateID key.
  line.RecID = 1;
  line.EmplID = "anna";
  line.EmplName_ = "Anna Joensen";
  EXPECT_EQ(
      codec.ConvertShiftTempEmplToJSON("ShiftTemplateEmployees", {line}),
      R"({"Result":{"ShiftTemplateEmployees":{"Items":[{"RecID":1,"EmplID":"anna","EmployeeName":"Anna Joensen"}]}}})");
  // An empty list still writes an empty Items array. The client decoders turn exactly that into
  // the entry with code 400 and "Empty Array".
  EXPECT_EQ(codec.ConvertShiftsToJSON("ShiftTemplates", {}),
            R"({"Result":{"ShiftTemplates":{"Items":[]}}})");
  EXPECT_EQ(codec.ConvertUsedItemsLinesToJSON({FullUsedItem()}),
            std::string(R"({"Result":{"UsedItems":{"Items":[)") + kFullUsedItemJson + "]}}}");
}

// ---- Against the stand-in ----------------------------------------------------------------------

constexpr const char* kFixture = R"({
  "ShiftTemplates": [
    {"ID": 1, "ScheduledStart": 0.2708333333333333, "ScheduledEnd": 0.6041666666666666, "LoginFrom": 0.25, "ShiftLevel": 1, "DataAreaID": 1},
    {"ID": 2, "ScheduledStart": 0.3333333333333333, "ScheduledEnd": 0.6666666666666666, "ShiftLevel": 1, "DataAreaID": 1}
  ],
  "ShiftTemplateEmployees": [
    {"RecID": 1, "TemplateID": 1, "EmplID": "demo", "EmployeeName": "Demo Brúkari", "DataAreaID": 1},
    {"RecID": 2, "TemplateID": 1, "EmplID": "anna", "EmployeeName": "Anna Joensen", "DataAreaID": 1},
    {"RecID": 3, "TemplateID": 2, "EmplID": "anna", "EmployeeName": "Anna Joensen", "DataAreaID": 1}
  ],
  "UsedItems": [
    {"ItemName": "Skrúvur", "UnitName": "stk", "WorkType": 1, "WorkNo": 1001, "LineID": 1, "Qty": 200, "Amount": 70, "DataAreaID": 1},
    {"ItemName": "Gipsplata", "UnitName": "stk", "WorkType": 1, "WorkNo": 1001, "LineID": 2, "Qty": 12, "Amount": 1140, "DataAreaID": 1},
    {"ItemName": "Silikon", "UnitName": "tuba", "WorkType": 2, "WorkNo": 1004, "LineID": 4, "Qty": 2, "Amount": 119.9, "DataAreaID": 1}
  ],
  "WorkHeaders": [{"ID": 1001, "WorkTypeID": 1}, {"ID": 1004, "WorkTypeID": 2}],
  "Employees": [{"ID": 3, "EmplID": "jogvan", "Name": "Jógvan", "Surname": "á Lakjuni"}]
})";

// Runs the client calls against the simulated server loaded with the small fixture above. Each
// test starts from the same rows, so the numbers given to new ones are known: 3 for a shift, 4 for
// an employee line, 5 for a used item line.
class TShiftsServerTest : public TStandInTest {
 protected:
  void SetUp() override {
    // The base setup comes first, because the server and the connector used below belong to it.
    TStandInTest::SetUp();
    RegisterShiftEndpoints(FServer);
    FServer.SetData(ParseJson(kFixture).value());
    // The token is issued by the simulator itself, so requests are accepted until a test makes it
    // expire.
    FToken = IssueToken("demo");
    FProcess = std::make_unique<TProcessNrvWork>(*FConnector, FToken);
  }

  // Gives the newest request that reached a path, and needs at least one to have been sent there.
  // The copy is kept in a member so that the reference stays valid after the return, but only
  // until the next call.
  const TSimRequest& Last(std::string_view APath) {
    FLastRequests = FServer.Requests(APath);
    return FLastRequests.back();
  }

  // Holds the time at 21 December 2026, 8:00, which is the time stamp expected on newly stored
  // used items.
  TScopedClock FClock{std::make_shared<TMockClock>(EncodeDateTime(2026, 12, 21, 8, 0, 0))};
  TClientAccesToken FToken;
  std::unique_ptr<TProcessNrvWork> FProcess;
  std::vector<TSimRequest> FLastRequests;
};

TEST_F(TShiftsServerTest, FetchesSendTheirRequestAndGetTheMatchingRows) {
  // Uses the same token as the client, so the expected bodies can be encoded here and compared
  // whole.
  const TApiWork codec(FToken);

  TShiftTemplateParams byID;
  byID.ID.SetValue(1, "=");
  TShiftTemplateList shifts;
  ExpectLastEntry(FProcess->FetchShiftTemplateList(byID, shifts), {200, "", ""}, "shifts");
  // The fixture has two shifts, and the condition on ID 1 leaves one. Its day fractions come back
  // as 6:30, 14:30 and 6:00.
  EXPECT_EQ(shifts,
            (TShiftTemplateList{
                Template(1, EncodeTime(6, 30, 0), EncodeTime(14, 30, 0), EncodeTime(6, 0, 0), 1)}));
  // A fetch is a GET that carries its conditions in the body.
  EXPECT_EQ(Last("ShiftTemplates").Method, "GET");
  EXPECT_EQ(Last("ShiftTemplates").Body, codec.EncodeShiftTemplatesRequest("ShiftTemplates", byID));

  TShiftTemplEmployeeParams ofTemplate;
  ofTemplate.TemplateID.SetValue(1, "=");
  TShiftTemplEmployeeList lines;
  ExpectLastEntry(FProcess->FetchShiftTemplEmployees(ofTemplate, lines),
                  {200, "", ""},
                  "employees");
  // Template 1 has the lines with RecID 1 and 2; the third belongs to template 2 and must be
  // missing.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].EmplName_, "Demo Brúkari");
  EXPECT_EQ(lines[1].EmplID, "anna");
  EXPECT_EQ(Last("ShiftTemplateEmployees").Method, "GET");

  TUsedItemsParams ofWork;
  ofWork.WorkNo.SetValue(1001, "=");
  TUsedItemList items;
  // This call returns one result record, whereas the shift and employee fetches return a response
  // with entries.
  TResponseRec rec = FProcess->FetchUsedItemsList(ofWork, items);
  EXPECT_EQ(rec.GetResponseCode(), 200);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].ItemName.Value(), "Gipsplata");
  // The fixture amount 1140 is held as 11400000 ten-thousandths.
  EXPECT_EQ(items[1].Amount.Value(), Money(11400000));
  EXPECT_EQ(Last("UsedItems").Body, codec.EncodeUsedItemsRequest("UsedItems", ofWork));

  // No row matches: the list stays as it was and the result says why.
  ofWork.WorkNo.SetValue(9999, "=");
  rec = FProcess->FetchUsedItemsList(ofWork, items);
  EXPECT_EQ(rec.GetResponseCode(), 400);
  EXPECT_EQ(rec.GetResponseMessage(), "Empty Array");
  // These are still the two rows of the earlier fetch, so a caller that shows the list has to look
  // at the result code first.
  EXPECT_EQ(items.size(), 2u);
}

TEST_F(TShiftsServerTest, PostsAreStoredAndReadBack) {
  TShiftTemplate evening =
      Template(0, EncodeTime(14, 30, 0), EncodeTime(22, 30, 0), std::nullopt, 2);
  // The helper needs a number for the ID, so it is removed afterwards. Without an ID the server
  // treats the shift as new.
  evening.ID.reset();
  TResponseRec rec = FProcess->PostShiftTemplate({}, evening);
  EXPECT_EQ(rec.GetResponseCode(), 200);
  // The fixture ends at ID 2, so the new shift gets 3, and the client finds that number in
  // ResponseID.
  EXPECT_EQ(rec.ResponseID, TValue(std::int32_t{3}));
  EXPECT_EQ(Last("ShiftTemplates").Method, "POST");
  TShiftTemplateParams byID;
  byID.ID.SetValue(3, "=");
  TShiftTemplateList shifts;
  FProcess->FetchShiftTemplateList(byID, shifts);
  // Adds the number given by the server, after which the whole stored record must equal the one
  // posted, with the missing login time still missing.
  evening.ID = 3;
  EXPECT_EQ(shifts, TShiftTemplateList{evening});

  TShiftTemplEmployee line;
  line.TemplateID = 3;
  line.EmplID = "jogvan";
  line.DataAreaID = std::int16_t{1};
  // A text that would be noticed at once if it came back from the server.
  line.EmplName_ = "Not sent";
  rec = FProcess->PostShiftTemplEmployee({}, line);
  EXPECT_EQ(rec.GetResponseCode(), 200);
  EXPECT_EQ(Last("ShiftTemplateEmployees").Body.find("EmployeeName"), std::string::npos);
  TShiftTemplEmployeeParams ofTemplate;
  ofTemplate.TemplateID.SetValue(3, "=");
  TShiftTemplEmployeeList lines;
  FProcess->FetchShiftTemplEmployees(ofTemplate, lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].RecID, 4);
  // The server puts the name together from Name and Surname of the employee row with this EmplID.
  EXPECT_EQ(lines[0].EmplName_, "Jógvan á Lakjuni");  // the server's name, not the one held

  // A new used item gets a line number and the server's time stamp; a post with a known line
  // number replaces that line.
  TUsedItemLine item;
  item.ItemName = "Kabal";
  item.WorkType = std::int16_t{2};
  item.WorkNo = 1004;
  item.Qty = Money(100000);
  rec = FProcess->PostUsedItem({}, item);
  EXPECT_EQ(rec.GetResponseCode(), 200);
  // The fixture uses the line numbers 1, 2 and 4. The new line gets 5, one above the highest, and
  // the gap at 3 is not filled.
  EXPECT_EQ(rec.ResponseID, TValue(std::int32_t{5}));
  item.LineID = 4;
  item.Qty = Money(30000);
  EXPECT_EQ(FProcess->PostUsedItem({}, item).GetResponseCode(), 200);
  TUsedItemsParams ofWork;
  ofWork.WorkNo.SetValue(1004, "=");
  TUsedItemList items;
  FProcess->FetchUsedItemsList(ofWork, items);
  // Work 1004 had one line. One was replaced and one added, so there are two.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].LineID.AsOptional(), 4);
  EXPECT_EQ(items[0].Qty.Value(), Money(30000));
  // The replaced row had an amount of 119.9. It is gone because the post replaces the row as a
  // whole; fields that are not sent are not kept from before.
  EXPECT_FALSE(items[0].Amount.HasValue());
  EXPECT_EQ(items[1].LineID.AsOptional(), 5);
  // The client sent no time stamp, so this one comes from the server and equals the fixed clock.
  EXPECT_EQ(items[1].TimeStamp.Value(), EncodeDateTime(2026, 12, 21, 8, 0, 0));
}

TEST_F(TShiftsServerTest, TheInvoiceCommandGoesToCommandsAndNeedsAKnownWork) {
  struct Case {
    const char* Name;
    // An empty optional means that the condition is not set at all, which differs from a condition
    // with no value.
    std::optional<std::int32_t> Work;
    std::optional<std::int16_t> WorkType;
    std::int32_t Code;
  };
  // Work 1001 has type 1 and work 1004 has type 2. Asking for 1004 with type 1 therefore gives
  // 404, the same as an unknown work or none at all.
  const Case kCases[] = {
      {"known work", 1001, std::nullopt, 200},
      {"the same work again", 1001, std::int16_t{1}, 200},
      {"work of another type", 1004, std::int16_t{1}, 404},
      {"unknown work", 9999, std::nullopt, 404},
      {"no work named", std::nullopt, std::nullopt, 404},
  };
  for (const Case& c : kCases) {
    TWorkHeaderParams params;
    if (c.Work) params.WorkID.SetValue(c.Work, "=");
    if (c.WorkType) params.WorkTypeID.SetValue(c.WorkType, "=");
    TResponse r = FProcess->CreateInvoiceFromWork(params);
    EXPECT_EQ(r.GetResponseCode(), c.Code) << c.Name;
    // The command is sent with GET to Commands, with its name and conditions in the body.
    EXPECT_EQ(Last("Commands").Method, "GET") << c.Name;
    EXPECT_EQ(Last("Commands").Body,
              TApiWork(FToken).EncodeCreateInvoiceFromWorkCmd("ConvertWorkToInvoice", params))
        << c.Name;
  }
  // One invoice for the work, however often it is asked for.
  const std::string invoices =
      FServer.WithData([](TJSONValue& AData) { return DumpJson(AData["WorkInvoices"]); });
  // Two of the cases succeed, both for work 1001, yet there is a single invoice: the second
  // request finds the first one's number, 70001, and makes no new one.
  EXPECT_EQ(invoices, R"({"1001":70001})");
  // The name of the command is not a path of its own, so no request may have been counted under
  // it.
  EXPECT_EQ(FServer.RequestCount("ConvertWorkToInvoice"), 0u);
}

TEST_F(TShiftsServerTest, FailuresComeBackAsEntriesCodesOrOneLogLine) {
  // Both lists begin with one record, so the checks can tell whether a failed fetch touched them.
  TShiftTemplateList shifts(1);
  TUsedItemList items(1);

  // A refused token.
  FServer.Tokens().ExpireNow(FToken.GetValue());
  // The refused token reaches the caller as code 900 through each kind of call below, whether it
  // returns entries or a single result.
  TResponse r = FProcess->FetchShiftTemplateList({}, shifts);
  ExpectLastEntry(r, {900, "Send teldupost", "TokenError"}, "token");
  EXPECT_FALSE(r.TokenValid());
  EXPECT_EQ(FProcess->FetchUsedItemsList({}, items).GetResponseCode(), 900);
  EXPECT_EQ(FProcess->PostShiftTemplate({}, TShiftTemplate()).GetResponseCode(), 900);
  EXPECT_EQ(FProcess->CreateInvoiceFromWork({}).GetResponseCode(), 900);
  // A new token is needed before the other faults, or the answers could still be 900 instead of
  // the failure under test.
  FProcess->UpdateAccesToken(IssueToken("demo"));

  struct Case {
    const char* Name;
    TSimFault Fault;
    // The same fault is met by a fetch and a post. They report it differently, because a fetch
    // looks for rows and a post for a Response.
    TEntry FetchEntry;
    std::int32_t PostCode;
  };
  // The HTML page is not JSON, so the fetch gives the 400 of an empty array and the post gives
  // 500. A server status of 500 is passed on as 503, like a dropped connection. A Result sent in
  // answer to a post holds no Response, which again gives 500.
  const Case kCases[] = {
      {"connection dropped",
       TSimFault::Drop(),
       {503, "Send teldupost", "Service Unavailable"},
       503},
      {"a proxy's 404 page",
       TSimFault::WithStatus(404, "<html>Not here</html>"),
       {400, "Empty Array", "Empty Array"},
       500},
      {"a 500 Response",
       TSimFault::WithStatus(500, R"({"Response":{"ResponseCode":500,"ResponseMessage":"x"}})"),
       {503, "Send teldupost", "Service Unavailable"},
       503},
      {"a Result to a post",
       TSimFault::Canned(R"({"Result":{"ShiftTemplates":{"Items":[]}}})"),
       {400, "ShiftTemplates", "Empty Array"},
       500},
  };
  for (const Case& c : kCases) {
    // The fault replaces the one of the previous case and has to last for both requests that
    // follow.
    FServer.SetFault("ShiftTemplates", c.Fault);
    ExpectLastEntry(FProcess->FetchShiftTemplateList({}, shifts), c.FetchEntry, c.Name);
    EXPECT_EQ(FProcess->PostShiftTemplate({}, TShiftTemplate()).GetResponseCode(), c.PostCode)
        << c.Name;
    EXPECT_EQ(shifts.size(), 1u) << c.Name;
  }
  // The failures so far are ordinary outcomes told by their codes, so the client must not have
  // logged any of them as errors.
  EXPECT_TRUE(FLog->Lines({.Sender = "TProcessNrvWork", .Type = TLogMsgType::MsgError}).empty());

  // Exceptions outside the decoders: one MsgError line naming the operation; the result keeps
  // what it held.
  FServer.SetFault(
      "UsedItems",
      TSimFault::Canned(R"({"Response":{"ResponseCode":"abc","ResponseMessage":"x"}})"));
  // "abc" is no number, so reading the code throws. The client catches this, logs it and returns
  // the result without a message.
  TResponseRec rec = FProcess->PostUsedItem({}, TUsedItemLine());
  EXPECT_FALSE(rec.GetResponseMessage().has_value());
  // A valid JSON text that is an array instead of an object, which makes the command's reply fail
  // outside the decoders too.
  FServer.SetFault("Commands", TSimFault::Canned("[1]"));
  r = FProcess->CreateInvoiceFromWork({});
  // No entry was added, so the caller gets an empty response and the reason stands in the log.
  EXPECT_EQ(r.Count(), 0);
  const std::string tag = AddressTag(FProcess.get());
  const auto errors = FLog->Lines({.Sender = "TProcessNrvWork", .Type = TLogMsgType::MsgError});
  ASSERT_EQ(errors.size(), 2u);
  // rfind with position 0 can match at the very start only, so this tests that the line begins
  // with the object's tag and the name of the operation.
  EXPECT_EQ(errors[0].Msg.rfind(tag + " PostUsedItem ERROR!", 0), 0u) << errors[0].Msg;
  EXPECT_EQ(errors[1].Msg.rfind(tag + " CreateInvoiceFromWork ERROR!", 0), 0u) << errors[1].Msg;
}

class ShiftsDemoData : public TStandInTest {};

TEST_F(ShiftsDemoData, TheDemoDataAnswersThroughTheCodecs) {
  RegisterShiftEndpoints(FServer);
  // A fatal failure inside LoadDemoData would leave that function only. The wrapper stops this
  // test as well, which would otherwise run on with no data.
  ASSERT_NO_FATAL_FAILURE(LoadDemoData());
  TProcessNrvWork process(*FConnector, IssueToken("anna"));

  TShiftTemplateList shifts;
  ExpectLastEntry(process.FetchShiftTemplateList({}, shifts), {200, "", ""}, "shifts");
  // A lower limit and not an exact number, so the demo data can grow without breaking the test.
  EXPECT_GE(shifts.size(), 3u);
  for (const TShiftTemplate& t : shifts) {
    EXPECT_TRUE(t.StartWork && t.EndWork && t.ID) << TApiWork().ConvertShiftsToJSON("S", {t});
    // The check above does not stop the test, so the values are tested again before value() is
    // used on them.
    if (t.StartWork && t.EndWork) {
      // Holds the demo shifts to one day: a night shift that ends after midnight would have an end
      // fraction below its start.
      EXPECT_LT(t.StartWork.value(), t.EndWork.value());
    }
  }
  TShiftTemplEmployeeParams anna;
  anna.EmplID.SetValue(std::string("anna"), "=");
  TShiftTemplEmployeeList lines;
  process.FetchShiftTemplEmployees(anna, lines);
  // An empty list would let the loop below pass without checking a single name.
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) EXPECT_EQ(line.EmplName_, "Anna Joensen");

  TUsedItemsParams ofWork;
  ofWork.WorkNo.SetValue(1001, "=");
  TUsedItemList items;
  EXPECT_EQ(process.FetchUsedItemsList(ofWork, items).GetResponseCode(), 200);
  EXPECT_FALSE(items.empty());
}

}  // namespace
}  // namespace tidora
