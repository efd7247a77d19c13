// Clockings, external relations and auto-login presets: the codec's two halves, the process
// operations against the stand-in server, and the stand-in's own endpoints. Every suite name
// holds "Clock", so the whole file also runs under TZ=Pacific/Auckland.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/AccessToken.h"
#include "common/Json.h"
#include "common/Logger.h"
#include "common/Response.h"
#include "server/CodecSupport.h"
#include "server/ProcessLog.h"
#include "server/ProcessNrvWork.h"
#include "server/RestConnector.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"
#include "tests/support/Budget.h"
#include "tests/support/Entries.h"
#include "tests/support/StandIn.h"
#include "tests/support/Token.h"

namespace tidora {
namespace {

using test_support::EntriesOf;
using test_support::MakeToken;
using test_support::TEntry;
using test_support::TStandInTest;

// The connector's own constant reply, taken from its class so that the tests follow its text. The
// decoders read it like a server reply and give a 503 entry with "Service Unavailable".
constexpr std::string_view kFixedReply = TApiNorvaneRestConnector::kServiceUnavailableReply;

// A clocking as the terminal builds it on the commit page.
TLoginRec CommitPageClocking() {
  TLoginRec rec;
  rec.EmplID = "demo";
  rec.EmplName_ = "Demo Brúkari";  // descriptive: never posted
  rec.WorkType = std::int16_t{1};
  rec.WorkNo = 1001;
  // Like the employee's name, the work's name is for display: the exact bodies below hold WorkNo
  // but no WorkName.
  rec.WorkName_ = "Nýbygging Gøta";
  rec.MainGroup = 100;
  rec.Subgroup = 1000;
  rec.Remarks = "Grevstur \"norður\"";
  rec.DataAreaID = std::int16_t{1};
  // Read as UTC this is 1748849400, the WorkStart in the posted bodies: 1748822400 for midnight on
  // 2 June plus 27000 seconds for 07:30. A shift by the local time zone would show up there.
  rec.WorkStart = EncodeDateTime(2025, 6, 2, 7, 30);
  return rec;
}

// The open-clocking query of the home page: a start, and the empty date as the end.
TLoginParams OpenClockingQuery(const std::string& AUser) {
  TLoginParams params;
  params.Clear();
  // UnixNullDate is -292275055, so the bound sent is -292275054 with ">". It lets through any real
  // start and keeps out a clocking whose start is the empty date.
  params.SetUnixDateFrom(UnixNullDate + 1, ">");
  // Equality with the empty date is what marks a clocking as open. A clocking that has ended holds
  // a real time in WorkEnd and fails this condition.
  params.SetUnixDateTo(UnixNullDate, "=");
  params.EmplID.SetValue(AUser, "=");
  return params;
}

// The stand-in started in-process with the clocking endpoints and a small fixture.
class ClockingServerTest : public TStandInTest {
 protected:
  // The order matters: the base class sets up the server and the connector, then come the
  // endpoints and the data, and last a token for demo. Tests that act as another user replace
  // FToken afterwards.
  void SetUp() override {
    TStandInTest::SetUp();
    RegisterClockingEndpoints(FServer);
    FServer.SetData(TJSONValue::parse(kFixture));
    FToken = IssueToken("demo");
  }

  // Builds a new process on each call with the value FToken has at that moment. A test that
  // changes FToken must do so before calling this; a process made earlier is not told of the
  // change.
  std::unique_ptr<TProcessNrvWork> Process() {
    return std::make_unique<TProcessNrvWork>(*FConnector, FToken);
  }

  // The lambda returns by value, so the caller gets a copy of the rows. It reads the server's data
  // directly and not over the connection, which is why it still works after FServer.Stop().
  TJSONValue StoredClockings() {
    return FServer.WithData([](const TJSONValue& AData) { return AData.at("LoginRecords"); });
  }

  // At least one request must have reached APath before this is called, since back() on an empty
  // list is undefined.
  std::string LastBody(std::string_view APath) { return FServer.Requests(APath).back().Body; }

  static constexpr const char* kFixture = R"({
    "LoginRecords": [
      {"ID":1,"EmplID":"demo","WorkType":1,"WorkNo":1001,"MainGroup":100,"Subgroup":1000,
       "WorkStart":1748849400,"WorkEnd":1748863800,"DataAreaID":1},
      {"ID":2,"EmplID":"demo","WorkType":2,"WorkNo":1004,"WorkName":"Tænastuavtala Argir",
       "WorkStart":1748937600,"WorkEnd":1748964600,"DataAreaID":1},
      {"ID":3,"EmplID":"anna","WorkType":1,"WorkNo":1002,"MainGroup":102,"Subgroup":1004,
       "Remarks":"Vesturveggurin","WorkStart":1749020400,"WorkEnd":-292275055,"DataAreaID":1}
    ],
    "LoginRecExtRelation": [{"LoginID":2,"ExtRelID":5001}],
    "AutoLogon": [{"EmplID":"jogvan","WorkType":3,"WorkNo":1005,"DataAreaID":1}]
  })";

  // Holds the token for demo after SetUp. Process() reads it anew on each call, and the tests put
  // its value into the expected bodies, because it is issued at run time.
  TClientAccesToken FToken;
};

// ---- Clocking request
// ----------------------------------------------------------------------------

TEST(ClockingRequestDate, ParametersGoInTheTableOrderEachWithItsOwnOperator) {
  const TApiWork codec(MakeToken("tok"));
  {
    TLoginParams params;
    params.EmplID.SetValue(std::string("demo"), "=");
    EXPECT_EQ(
        codec.EncodeWorkLogRequest("LoginRecords", params),
        R"({"Token":"tok","Request":{"LoginRecords":{"Params":[{"EmplID":"demo","SQLOperator":"="}]}}})");
    // GetMax is set after EmplID yet written before it, and its element has no SQLOperator: it
    // names a field and is no condition.
    params.SetGetMax("ARBBYRJA");
    EXPECT_EQ(codec.EncodeWorkLogRequest("LoginRecords", params),
              R"({"Token":"tok","Request":{"LoginRecords":{"Params":[{"GetMax":"ARBBYRJA"},)"
              R"({"EmplID":"demo","SQLOperator":"="}]}}})");
  }
  {
    // Set in reverse order, with DataAreaID, which is never sent.
    TLoginParams params;
    params.LineStatus.SetValue(0, "<>");
    params.WorkID.SetValue(1001, "=");
    params.WorkTypeID.SetValue(std::int16_t{1}, "=");
    params.ExtTimeRegLineID.SetValue(5001, "=");
    params.EmplID.SetValue(std::string("anna"), "like");
    params.DataAreaID.SetValue(std::int16_t{1}, "=");
    // The dates travel as midnight in UTC seconds: 1 June is 1748736000, and 30 June lies 29 days
    // of 86400 seconds later, at 1751241600. The upper bound is thus the start of 30 June, not its
    // end.
    params.SetDateTo(EncodeDate(2025, 6, 30), "<=");
    params.SetDateFrom(EncodeDate(2025, 6, 1), ">=");
    EXPECT_EQ(
        codec.EncodeWorkLogRequest("LoginRecords", params),
        R"({"Token":"tok","Request":{"LoginRecords":{"Params":[)"
        R"({"WorkStart":1748736000,"SQLOperator":">="},{"WorkEnd":1751241600,"SQLOperator":"<="},)"
        R"({"EmplID":"anna","SQLOperator":"like"},{"ExtLineRef":5001,"SQLOperator":"="},)"
        R"({"WorkType":1,"SQLOperator":"="},{"WorkNo":1001,"SQLOperator":"="},)"
        R"({"LineStatus":0,"SQLOperator":"<>"}]}}})");
  }
  // Without any active parameter the Params array is still written, only empty.
  EXPECT_EQ(codec.EncodeWorkLogRequest("LoginRecords", TLoginParams()),
            R"({"Token":"tok","Request":{"LoginRecords":{"Params":[]}}})");
}

TEST_F(ClockingServerTest, TheOpenClockingQueryIsByteExactAndFindsTheOpenClockingOnly) {
  // The token has to be replaced before Process() is called, so that the query goes out as anna.
  FToken = IssueToken("anna");
  TLoginList list;
  TResponse response = Process()->FetchWorkLog(OpenClockingQuery("anna"), list);

  // The exact body pins the order too: start, end, then employee, each with its own operator. The
  // token is spliced in because its value differs from run to run.
  EXPECT_EQ(
      LastBody("LoginRecords"),
      R"({"Token":")" + FToken.GetValue() +
          R"(","Request":{"LoginRecords":{"Params":[{"WorkStart":-292275054,"SQLOperator":">"},)"
          R"({"WorkEnd":-292275055,"SQLOperator":"="},{"EmplID":"anna","SQLOperator":"="}]}}})");
  EXPECT_EQ(FServer.Requests("LoginRecords").back().Method, "GET");
  EXPECT_EQ(response.GetResponseCode(), 200);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items()[0].ID.AsOptional(), 3);
  // The empty date is read as a value, not as an absent field. Code that asks whether a clocking
  // is open must compare with UnixNullDate and cannot go by HasValue().
  EXPECT_EQ(list.Items()[0].WorkEnd.AsUnix(), UnixNullDate);

  // demo has only ended clockings: the reply's empty list is the decoder's error entry.
  TLoginList none;
  // Finding nothing is reported as a last entry with code 400, so a caller that looks at the code
  // alone cannot tell an employee without open clockings from a failed query.
  response = Process()->FetchWorkLog(OpenClockingQuery("demo"), none);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(EntriesOf(response).back(), (TEntry{400, "LoginRecords", "Empty Array"}));
}

// ---- Clocking reply
// --------------------------------------------------------------------------------

TEST(ClockingReply, EveryItemIsReadIntoAFreshRecord) {
  // The working record of old handed the second item the first one's main group and end.
  const TApiWork codec(MakeToken("tok"));
  // The first item fills nearly all fields and the second holds just an ID and a start, so any
  // value carried over from the first would show up in the second.
  TLoginList list;
  const TResponse response = codec.ConvertJsonToLoginList(
      R"({"Result":{"LoginRecords":{"Items":[
        {"ID":1,"EmplID":"demo","MainGroup":100,"Subgroup":1000,"Remarks":"a","WorkStart":1748849400,
         "WorkEnd":1748863800,"EmployeeName":"Demo Brúkari","UpdateStatus":"usModified"},
        {"ID":2,"WorkStart":1748865600}]}}})",
      list);
  EXPECT_EQ(EntriesOf(response), (std::vector<TEntry>{{200, "", ""}}));
  ASSERT_EQ(list.Count(), 2);
  const TLoginRec& second = list.Items()[1];
  EXPECT_EQ(second.ID.AsOptional(), 2);
  EXPECT_FALSE(second.MainGroup.HasValue());
  EXPECT_FALSE(second.Subgroup.HasValue());
  EXPECT_FALSE(second.EmplID.HasValue());
  EXPECT_FALSE(second.Remarks.HasValue());
  // An absent WorkEnd leaves the field without a value, which is different from the empty date
  // that marks an open clocking.
  EXPECT_FALSE(second.WorkEnd.HasValue());
  EXPECT_FALSE(second.EmplName_.HasValue());
  // UpdateStatus is a plain optional, not one of the value fields, hence has_value() here and
  // HasValue() above.
  EXPECT_FALSE(second.UpdateStatus.has_value());
  EXPECT_EQ(list.Items()[0].UpdateStatus, TUpdateStatus::usModified);
  EXPECT_EQ(list.Items()[0].MainGroup.AsOptional(), 100);
}

TEST(ClockingReplyDate, ReadsEveryKeyOfTheTableAndWholeSixtyFourBitSeconds) {
  // The keys do not follow one pattern: "WorkTypeName_" ends in an underscore while "WorkName"
  // does not, and "EmployeeName" fills EmplName_. Each key has its own value, so two swapped
  // fields would be noticed.
  const TApiWork codec(MakeToken("tok"));
  TLoginList list;
  codec.ConvertJsonToLoginList(
      R"({"Result":{"LoginRecords":{"Items":[{"ID":7,"EmplID":"anna","EmplSysID":2,
        "EmployeeName":"Anna Joensen","WorkType":1,"WorkTypeName_":"Verkætlan","WorkNo":1002,
        "WorkName":"Umvæling","CustomerName_":"Norðoya Bygg","MainGroup":102,"MainGroupName_":"Uppsetan",
        "Subgroup":1004,"SubgroupName_":"Veggir","SubgroupDescription":"Uppsetan av veggjum",
        "Remarks":"r","WorkStart":4102444800,"WorkEnd":-292275055,"SysTimeStart":1748849400,
        "SysTimeEnd":1748863800,"LineStatus":3,"UpdateStatus":"usUnmodified",
        "InvoiceID":9,"DataAreaID":1,"LastChange":1748863800}]}}})",
      list);
  ASSERT_EQ(list.Count(), 1);
  const TLoginRec& rec = list.Items()[0];
  EXPECT_EQ(rec.ID.AsOptional(), 7);
  EXPECT_EQ(rec.EmplID.AsOptional(), "anna");
  EXPECT_EQ(rec.EmplSysID_.AsOptional(), 2);
  EXPECT_EQ(rec.EmplName_.AsOptional(), "Anna Joensen");
  EXPECT_EQ(rec.WorkType.AsOptional(), std::int16_t{1});
  EXPECT_EQ(rec.WorkTypeName_.AsOptional(), "Verkætlan");
  EXPECT_EQ(rec.WorkNo.AsOptional(), 1002);
  EXPECT_EQ(rec.WorkName_.AsOptional(), "Umvæling");
  EXPECT_EQ(rec.CustomerName_.AsOptional(), "Norðoya Bygg");
  EXPECT_EQ(rec.MainGroup.AsOptional(), 102);
  EXPECT_EQ(rec.MainGroupName_.AsOptional(), "Uppsetan");
  EXPECT_EQ(rec.Subgroup.AsOptional(), 1004);
  EXPECT_EQ(rec.SubgroupName_.AsOptional(), "Veggir");
  EXPECT_EQ(rec.SubGroupDescription_.AsOptional(), "Uppsetan av veggjum");
  EXPECT_EQ(rec.Remarks.AsOptional(), "r");
  // 4102444800 is past 2147483647, the largest 32-bit signed value, so the comparison fails if the
  // seconds pass through a 32-bit integer on the way.
  EXPECT_EQ(rec.WorkStart.Value(), EncodeDateTime(2100, 1, 1));  // past 2038: no 32-bit squeeze
  EXPECT_EQ(rec.WorkEnd.AsUnix(), UnixNullDate);  // the empty-date marker has no meaning here
  EXPECT_EQ(rec.SysTimeStart.Value(), EncodeDateTime(2025, 6, 2, 7, 30));
  EXPECT_EQ(rec.SysTimeEnd.Value(), EncodeDateTime(2025, 6, 2, 11, 30));
  EXPECT_EQ(rec.LineStatus.AsOptional(), 3);
  EXPECT_EQ(rec.UpdateStatus, TUpdateStatus::usUnmodified);
  // Not read from the reply.
  EXPECT_FALSE(rec.InvoiceID.HasValue());
  EXPECT_FALSE(rec.DataAreaID.HasValue());
  EXPECT_FALSE(rec.LastChange.HasValue());
}

// The good clockings stay, and the reply ends in a 422 entry: an unreadable clocking may be the
// open one, so the list must not read as whole. A blank row is only noted. The update status
// is read without regard to case, as the envelope reads it.
TEST(ClockingReply, AnUnreadableItemIsSkippedAndItsNeighboursStay) {
  const TApiWork codec(MakeToken("tok"));
  TLoginList list;
  list.Add(CommitPageClocking());  // the list is appended to, not emptied
  // The bad rows each break in another way: text for a number (2), a fraction for whole seconds
  // (3) and a number too large for 32 bits (4). The bare string and the {} count as blank rows,
  // not as unreadable ones.
  const TResponse response = codec.ConvertJsonToLoginList(
      R"({"Result":{"LoginRecords":{"Items":[{"ID":1,"WorkNo":1001},{"ID":2,"WorkNo":"tíggju"},
        {"ID":3,"WorkStart":1.5},"not an object",{"ID":4,"MainGroup":70000000000},{"ID":5},
        {"ID":6,"UpdateStatus":"USMODIFIED"},{}]}}})",
      list);
  // Eight rows come in: 1, 5 and 6 are read, 2 are blank and 3 are unreadable. The 422 comes last
  // because GetResponseCode() goes by the last entry, so the caller sees no success.
  EXPECT_EQ(EntriesOf(response),
            (std::vector<TEntry>{{200, "", ""},
                                 {200, "Stemplingar", "2 tómar linjur vórðu loyptar um"},
                                 {422, "Stemplingar", "3 linjur kundu ikki lesast"}}));
  // The clocking held before plus the rows 1, 5 and 6 make 4, in reply order.
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Items()[0], CommitPageClocking());
  EXPECT_EQ(list.Items()[1].ID.AsOptional(), 1);
  EXPECT_EQ(list.Items()[1].WorkNo.AsOptional(), 1001);
  EXPECT_EQ(list.Items()[2].ID.AsOptional(), 5);
  EXPECT_FALSE(list.Items()[2].WorkNo.HasValue());
  EXPECT_EQ(list.Items()[3].UpdateStatus, TUpdateStatus::usModified);

  // Every row unreadable: no clocking, and a last code that is no success.
  TLoginList none;
  // The ID is text, so the one row is refused. The list alone would look like an employee without
  // clockings; the 422 is what tells the two apart.
  TResponse unreadable = codec.ConvertJsonToLoginList(
      R"({"Result":{"LoginRecords":{"Items":[{"ID":"x","WorkEnd":-292275055}]}}})",
      none);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(unreadable.GetResponseCode(), 422);
}

TEST(ClockingReply, EachReplyEntryCaseGivesItsEntries) {
  struct Case {
    std::string Reply;
    std::vector<TEntry> Entries;
  };
  // An empty reply and an HTML page give the same entry. Valid JSON with neither of the known
  // roots gives two: one with the reply's text and one that names the list that was asked for.
  const std::vector<Case> kCases = {
      {R"({"Result":{"LoginRecords":{"Items":[]}}})", {{400, "LoginRecords", "Empty Array"}}},
      {std::string(kFixedReply), {{503, "Send teldupost", "Service Unavailable"}}},
      {"<html>404</html>", {{400, "Empty Array", "Empty Array"}}},
      {"", {{400, "Empty Array", "Empty Array"}}},
      {R"({"Result":{"WorkTypes":{"Items":[{"ID":1}]}}})",
       {{400, "Send teldupost", "Teldupostkøin er tóm."}}},
      {R"({"Result":{"LoginRecords":{}}})", {{400, "LoginRecords", "Teldupostkøin er tóm."}}},
      {R"({"Other":1})",
       {{400, "Send teldupost", R"({"Other":1})"}, {400, "Empty Array", "LoginRecords"}}},
      {R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})",
       {{900, "Send teldupost", "TokenError"}}},
      // A value of the wrong type in the envelope ends the decoding.
      {R"({"Result":{"LoginRecords":{"Items":{}}}})",
       {{400, "Stemplingar", R"("LoginRecords.Items" is not an array (found object))"}}},
      {R"({"Response":{"ResponseMessage":"x"}})",
       {{400, "Stemplingar", R"("Response" without "ResponseCode")"}}},
  };
  const TApiWork codec(MakeToken("tok"));
  for (const Case& c : kCases) {
    // A fresh list for each case, so the count of 0 below shows that no failing reply left a row
    // behind.
    TLoginList list;
    const TResponse response = codec.ConvertJsonToLoginList(c.Reply, list);
    EXPECT_EQ(EntriesOf(response), c.Entries) << c.Reply;
    EXPECT_EQ(list.Count(), 0) << c.Reply;
  }
}

TEST(ClockingReply, TenThousandClockingsDecodeInOnePass) {
  TJSONValue items = TJSONValue::array();
  for (int i = 1; i <= 10000; ++i) {
    // The start grows with the ID, so the checks on the last row tell whether the values still
    // belong together after ten thousand rows: ID 10000 starts at 1748859400.
    items.push_back(
        {{"ID", i}, {"EmplID", "demo"}, {"WorkNo", 1001}, {"WorkStart", 1748849400 + i}});
  }
  // The nested braces become objects because each inner pair begins with a string; such a pair is
  // read as a key and its value.
  const std::string reply =
      DumpJson({{"Result", {{"LoginRecords", {{"Items", std::move(items)}}}}}});
  const TApiWork codec(MakeToken("tok"));
  TLoginList list;
  EXPECT_EQ(codec.ConvertJsonToLoginList(reply, list).GetResponseCode(), 200);
  ASSERT_EQ(list.Count(), 10000);
  EXPECT_EQ(list.Items().back().ID.AsOptional(), 10000);
  EXPECT_EQ(list.Items().back().WorkStart.AsUnix(), 1748849400 + 10000);
}

// The records of one reply keep to its memory budget: a fixed allowance for any reply and, beyond
// it, a multiple of the reply's size, which the few values of the tree beside the rows share.
// Past it the reply is refused whole, whether the scan before the
// parse counts the rows or only the parse meets them (a name written with escapes hides them
// from the scan), and the caller's list keeps what it held.
TEST(ClockingReply, TheRecordsOfAReplyKeepToItsBudget) {
  // Both counts are worked out from the size of the record, so they follow along when TLoginRec
  // gains or loses a field.
  const std::size_t within = test_support::RowsWithinAllowance(sizeof(TLoginRec));
  const std::size_t past = test_support::RowsPastAllowance(sizeof(TLoginRec));
  // Builds the reply as text instead of dumping a JSON value, because a dump would write the plain
  // name "Items" and the case with the escaped name could not be made.
  const auto reply = [](std::size_t ACount, const std::string& AItem, const char* AItems) {
    std::string text = std::string(R"({"Result":{"LoginRecords":{")") + AItems + R"(":[)";
    for (std::size_t i = 0; i < ACount; ++i) text.append(i == 0 ? "" : ",").append(AItem);
    return text + "]}}}";
  };
  // Rows dense enough that the multiple of the reply, not the allowance, bounds them.
  const std::string dense = R"({"ID":1,"Remarks":")" + std::string(200, 'r') + R"("})";
  struct TCase {
    std::size_t Count;
    std::string Item;
    const char* Items;
    bool Read;
  };
  const TCase kCases[] = {
      {within, R"({"ID":1})", "Items", true},
      {past, R"({"ID":1})", "Items", false},
      {past, R"({"ID":1})", "Item\\u0073", false},
      {past * 2, dense, "Items", true},
  };
  const TApiWork codec(MakeToken("tok"));
  for (const TCase& c : kCases) {
    TLoginList list;
    TLoginRec held;
    // The ID -7 occurs in none of the replies, so the comparison at the end shows that the
    // caller's own row is still the first one.
    held.ID = -7;
    list.Add(held);
    TResponse response = codec.ConvertJsonToLoginList(reply(c.Count, c.Item, c.Items), list);
    if (c.Read) {
      EXPECT_EQ(response.GetResponseCode(), 200) << c.Count;
      // The rows read and the one held before.
      EXPECT_EQ(list.Items().size(), c.Count + 1) << c.Count;
    } else {
      EXPECT_EQ(
          EntriesOf(response),
          (std::vector<TEntry>{{400,
                                "LoginRecords",
                                "the reply holds more rows than its size allows; none were read"}}))
          << c.Items;
      // A refusal adds no row at all, not even those that would have fitted into the budget.
      ASSERT_EQ(list.Items().size(), 1u) << c.Items;
    }
    EXPECT_EQ(list.Items().front(), held);
  }
}

TEST_F(ClockingServerTest, FetchWorkLogMergesTheReplyStatusAndCatchesWhatTheDecoderRaises) {
  struct Case {
    const char* Reply;
    std::vector<TEntry> Entries;
  };
  // The same failure can appear twice in the result. The status reader gives its entry without a
  // header, and the decoder then adds its own under "Send teldupost".
  const Case kCases[] = {
      // The reply's own status, then the decoder's entry.
      {R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError","Description":"x"}})",
       {{900, "<none>", "TokenError"}, {900, "Send teldupost", "TokenError"}}},
      // A top level that is no object raises in the status reader: the decoder never runs.
      {"[1,2]", {{400, "Sakir", "reply is not a JSON object"}}},
  };
  for (const Case& c : kCases) {
    // Setting a fault again for the same path replaces the earlier one, so the cases do not need
    // to clear it.
    FServer.SetFault("LoginRecords", TSimFault::Canned(c.Reply));
    TLoginList list;
    const TResponse response = Process()->FetchWorkLog(OpenClockingQuery("demo"), list);
    EXPECT_EQ(EntriesOf(response), c.Entries) << c.Reply;
    EXPECT_EQ(list.Count(), 0);
  }
}

TEST_F(ClockingServerTest, FetchWorkLogLogsTheReplyMasked) {
  // The token sits in the reply here, so this covers what the server sends back and not just what
  // the client sends.
  FServer.SetFault(
      "LoginRecords",
      TSimFault::Canned(R"({"Result":{"LoginRecords":{"Items":[{"ID":1}]}},"Token":"leak-me"})"));
  TLoginList list;
  Process()->FetchWorkLog(OpenClockingQuery("demo"), list);
  const auto lines = FLog->Lines({.Sender = "TProcessNrvWork", .Prefix = "FetchWorkLog: "});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Type, TLogMsgType::MsgDebugInfo);
  // Only the token's value is replaced; the rest of the reply stays readable in the log.
  EXPECT_EQ(lines[0].Msg,
            R"(FetchWorkLog: {"Result":{"LoginRecords":{"Items":[{"ID":1}]}},"Token":"*****"})");
  // Searches all log text, not just the one line, for the reply's token and for the client's own.
  EXPECT_EQ(FLog->AllText().find("leak-me"), std::string::npos);
  EXPECT_EQ(FLog->AllText().find(FToken.GetValue()), std::string::npos);
}

// ---- Clocking post
// ---------------------------------------------------------------------------------

TEST(ClockingPostDate, TheBodyIsTheExactPostWhateverTheTimeZone) {
  const TApiWork codec(MakeToken("tok"));
  TLoginRec rec = CommitPageClocking();
  // The record has no ID and no end yet, and fields without a value are left out of the body. The
  // names for display are left out although they are set.
  EXPECT_EQ(
      codec.EncodeWorkLoginPost("LoginRecords", rec),
      R"({"Token":"tok","Post":{"LoginRecords":{"Params":{},"Items":[{"WorkType":1,"WorkNo":1001,)"
      R"("MainGroup":100,"Subgroup":1000,"Remarks":"Grevstur \"norður\"","DataAreaID":1,)"
      R"("EmplID":"demo","WorkStart":1748849400}]}}})");
  rec.ID = 12;
  // One second before midnight, 1748908799. A shift by a time zone would move it to another date,
  // where it is easy to notice.
  rec.WorkEnd = EncodeDateTime(2025, 6, 2, 23, 59, 59);
  EXPECT_EQ(codec.EncodeWorkLoginPost("LoginRecords", rec),
            R"({"Token":"tok","Post":{"LoginRecords":{"Params":{},"Items":[{"ID":12,"WorkType":1,)"
            R"("WorkNo":1001,"MainGroup":100,"Subgroup":1000,"Remarks":"Grevstur \"norður\"",)"
            R"("DataAreaID":1,"EmplID":"demo","WorkStart":1748849400,"WorkEnd":1748908799}]}}})");
  // A record without values still gives one item, an empty object, not an empty Items array.
  EXPECT_EQ(codec.EncodeWorkLoginPost("LoginRecords", TLoginRec()),
            R"({"Token":"tok","Post":{"LoginRecords":{"Params":{},"Items":[{}]}}})");
}

// Adds nothing to the fixture; it exists for its name, since TEST_F takes the suite name from the
// class.
class ClockingPostDateServer : public ClockingServerTest {};

TEST_F(ClockingPostDateServer, ThePostGoesAsAGetWithTheExactBodyAndIsStored) {
  const TPostResult result = Process()->PostWorkLogRec(CommitPageClocking());
  EXPECT_TRUE(result);
  EXPECT_EQ(result.ResponseCode, 200);

  const TSimRequest request = FServer.Requests("LoginRecords").back();
  EXPECT_EQ(request.Method, "GET");
  EXPECT_EQ(request.Body,
            R"({"Token":")" + FToken.GetValue() +
                R"(","Post":{"LoginRecords":{"Params":{},"Items":[{"WorkType":1,"WorkNo":1001,)"
                R"("MainGroup":100,"Subgroup":1000,"Remarks":"Grevstur \"norður\"","DataAreaID":1,)"
                R"("EmplID":"demo","WorkStart":1748849400}]}}})");

  // Stored with the next ID, open, and kept for the life of the process.
  const TJSONValue stored = StoredClockings().back();
  // The fixture ends at ID 3, so the new row gets 4.
  EXPECT_EQ(stored.at("ID"), 4);
  EXPECT_EQ(stored.at("WorkStart"), 1748849400);
  EXPECT_EQ(stored.at("WorkEnd"), UnixNullDate);
  EXPECT_EQ(stored.at("Remarks"), "Grevstur \"norður\"");
}

TEST_F(ClockingServerTest, ThePostTellsAFailureFromASuccessByStatusAndReply) {
  // Stored and Failed are definite answers. Unknown means the clocking may or may not have reached
  // the server, as after a dropped connection, so a caller must not treat it like a refusal.
  constexpr TPostOutcome kStored = TPostOutcome::Stored, kFailed = TPostOutcome::Failed,
                         kUnknown = TPostOutcome::Unknown;
  struct Case {
    const char* Name;
    std::optional<TSimFault> Fault;
    TPostOutcome Outcome;
    std::int32_t Code;
  };
  // The content type is set on the finished fault, so this reply is an HTML page by its header as
  // well as by its body.
  TSimFault html = TSimFault::WithStatus(404, std::string("<html><body>Not Found</body></html>"));
  html.ContentType = "text/html";
  TSimFault redirect = TSimFault::WithStatus(302, std::string(R"({"Result":{}})"));
  // A success status stores the clocking unless the reply holds a failing code, and a code of 0
  // means that none was taken from the reply. A 302 or 404 fails even when the body says 200, as
  // "404 Response" shows. A 500 counts as unknown with code 503, the same as a dropped connection.
  // In a MultiResponse one failing entry is enough: 200 beside 900 gives 900.
  const std::vector<Case> kCases = {
      {"the stand-in stores it", std::nullopt, kStored, 200},
      {"empty 200", TSimFault::Canned(""), kStored, 0},
      {"empty 201", TSimFault::WithStatus(201), kStored, 0},
      {"not JSON 200", TSimFault::NotJson(), kStored, 0},
      {"Result", TSimFault::Canned(R"({"Result":{"LoginRecords":{"Items":[]}}})"), kStored, 0},
      {"Response 208", TSimFault::Canned(R"({"Response":{"ResponseCode":208}})"), kStored, 208},
      {"Response without a code",
       TSimFault::Canned(R"({"Response":{"ResponseMessage":"ok"}})"),
       kStored,
       0},
      {"404 HTML page", html, kFailed, 0},
      {"302 whatever the body", redirect, kFailed, 0},
      {"404 Response",
       TSimFault::WithStatus(404, std::string(R"({"Response":{"ResponseCode":200}})")),
       kFailed,
       200},
      {"500 Response",
       TSimFault::WithStatus(
           500,
           std::string(R"({"Response":{"ResponseCode":500,"ResponseMessage":"x"}})")),
       kUnknown,
       503},
      {"Response 409 in a 200",
       TSimFault::Canned(R"({"Response":{"ResponseCode":409}})"),
       kFailed,
       409},
      {"Response 300 in a 200",
       TSimFault::Canned(R"({"Response":{"ResponseCode":300}})"),
       kFailed,
       300},
      {"dropped connection", TSimFault::Drop(), kUnknown, 503},
      {"MultiResponse 900 in a 200",
       TSimFault::Canned(R"({"MultiResponse":[{"ResponseCode":200},{"ResponseCode":900}]})"),
       kFailed,
       900},
      {"MultiResponse 409 in a 200",
       TSimFault::Canned(R"({"MultiResponse":[{"ResponseCode":409}]})"),
       kFailed,
       409},
      {"MultiResponse of successes",
       TSimFault::Canned(R"({"MultiResponse":[{"ResponseCode":200}]})"),
       kStored,
       0},
  };
  for (const Case& c : kCases) {
    FServer.ClearFaults();
    if (c.Fault) FServer.SetFault("LoginRecords", c.Fault.value());
    const TPostResult result = Process()->PostWorkLogRec(CommitPageClocking());
    EXPECT_EQ(result.Outcome, c.Outcome) << c.Name;
    // The conversion to bool is true for Stored alone, so an unknown outcome reads as false, just
    // like a failed one.
    EXPECT_EQ(static_cast<bool>(result), c.Outcome == kStored) << c.Name;
    EXPECT_EQ(result.ResponseCode, c.Code) << c.Name;
  }
}

TEST_F(ClockingServerTest, ThePostFailsOnAClosedPortAndARefusedToken) {
  // The token was issued and is then expired. The server answers with 900, a definite refusal, so
  // the outcome is Failed and not Unknown.
  FServer.Tokens().ExpireNow(FToken.GetValue());
  TPostResult result = Process()->PostWorkLogRec(CommitPageClocking());
  EXPECT_EQ(result.Outcome, TPostOutcome::Failed);
  EXPECT_EQ(result.ResponseCode, 900);

  // Taken before the server stops and compared afterwards. The data outlives Stop(), so the
  // comparison is a real one.
  const std::size_t storedBefore = StoredClockings().size();
  FServer.Stop();
  result = Process()->PostWorkLogRec(CommitPageClocking());
  EXPECT_EQ(result.Outcome, TPostOutcome::Unknown);
  EXPECT_EQ(result.ResponseCode, 503);
  EXPECT_EQ(StoredClockings().size(), storedBefore);

  // Failure lines begin with the address tag of the process, hence the "[" as prefix. The two
  // posts above leave one line each.
  const auto failures = FLog->Lines({.Sender = "TProcessNrvWork", .Prefix = "["});
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures.back().Type, TLogMsgType::MsgError);
  // HTTP status 0 stands for no HTTP answer at all; the 503 beside it is the code from the result.
  EXPECT_NE(failures.back().Msg.find(
                "PostWorkLogRec: the clocking was not stored (HTTP status 0, reply code 503)"),
            std::string::npos);
}

TEST_F(ClockingServerTest, TheSendLineCarriesTheMaskedBody) {
  Process()->PostWorkLogRec(CommitPageClocking());
  // The line is written before the request goes out, as the exception test below shows, so it is
  // there even when the post then fails.
  const auto lines = FLog->Lines({.Sender = "TProcessNrvWork", .Prefix = "PostWorkLogRec SEND: "});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Type, TLogMsgType::MsgRunInfo);
  // rfind with position 0 can match at the very start only, so this asks whether the message
  // begins with the text.
  EXPECT_EQ(
      lines[0].Msg.rfind(R"(PostWorkLogRec SEND: {"Token":"*****","Post":{"LoginRecords":)", 0),
      0u);
  EXPECT_EQ(FLog->AllText().find(FToken.GetValue()), std::string::npos);
}

TEST_F(ClockingServerTest, AnExceptionInThePostIsLoggedWithTheObjectAddressAndGivesFalse) {
  // Makes the logger throw at the SEND line, which lies before the request. This raises an
  // exception within the post without any help from the server.
  FLog->ThrowOn("PostWorkLogRec SEND: ");
  // The process is kept in a variable because its address is needed below to find the log line; a
  // temporary would be gone by then.
  const auto process = Process();
  const TPostResult result = process->PostWorkLogRec(CommitPageClocking());
  // No request reached the server, yet the outcome is Unknown: the handler for exceptions does not
  // look at how far the post had come.
  EXPECT_EQ(result.Outcome, TPostOutcome::Unknown);
  EXPECT_EQ(FServer.RequestCount("LoginRecords"), 0u);
  const auto lines =
      FLog->Lines({.Sender = "TProcessNrvWork", .Prefix = AddressTag(process.get())});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Type, TLogMsgType::MsgError);
  EXPECT_EQ(lines[0].Msg, AddressLine(process.get(), "Sync POST WorkLogRec Error!"));
  // Two digits for each byte of the pointer and two characters more, 18 in a 64-bit build. The
  // length does not depend on the address, so the log lines stay aligned.
  EXPECT_EQ(AddressTag(process.get()).size(), 2 + 2 * sizeof(void*));
}

// ---- The open clocking read and posted back -----------------------------------------------------

TEST_F(ClockingServerTest, AnOpenClockingPostedBackWithARemarkKeepsItsEmptyEnd) {
  FToken = IssueToken("anna");
  TLoginList list;
  Process()->FetchWorkLog(OpenClockingQuery("anna"), list);
  ASSERT_EQ(list.Count(), 1);
  TLoginRec open = list.GetLastRec();
  // Just the remark is changed. The rest, with the ID and the empty end, goes back as it was read.
  open.Remarks = "Vesturveggurin og gluggarnir";

  EXPECT_TRUE(Process()->PostWorkLogRec(open));
  const std::string body = LastBody("LoginRecords");
  EXPECT_NE(body.find(R"("ID":3,)"), std::string::npos) << body;
  // WorkEnd comes last in an item, so the closing brace belongs to the text searched for. The
  // empty date is a value and is written; had the decoder dropped it, the key would be absent
  // here.
  EXPECT_NE(body.find(R"("WorkEnd":-292275055})"), std::string::npos) << body;

  // Still open on the server, with the remark, and read back the same way.
  TLoginList again;
  Process()->FetchWorkLog(OpenClockingQuery("anna"), again);
  ASSERT_EQ(again.Count(), 1);
  EXPECT_EQ(again.GetLastRec().Remarks.AsOptional(), "Vesturveggurin og gluggarnir");
  EXPECT_EQ(again.GetLastRec().WorkEnd.AsUnix(), UnixNullDate);
  // Clocking 3 is the third row of the fixture. It is still at index 2, so the post with its ID
  // changed the row in place.
  const TJSONValue stored = StoredClockings().at(2);
  EXPECT_EQ(stored.at("WorkEnd"), -292275055);
  EXPECT_EQ(stored.at("WorkStart"), 1749020400);
}

// ---- The stand-in's clockings
// ----------------------------------------------------------------------

TEST_F(ClockingServerTest, TheStandInInsertsClosesAndRefusesClockings) {
  // A new clocking without an end is open.
  TLoginRec rec = CommitPageClocking();
  ASSERT_TRUE(Process()->PostWorkLogRec(rec));
  TLoginList open;
  Process()->FetchWorkLog(OpenClockingQuery("demo"), open);
  // demo had no open clocking in the fixture, so the one found must be the one just posted.
  ASSERT_EQ(open.Count(), 1);
  EXPECT_EQ(open.GetLastRec().ID.AsOptional(), 4);
  EXPECT_EQ(open.GetLastRec().Remarks, rec.Remarks);

  // Ended by its ID: no longer open, stored with its end.
  TLoginRec ended = open.GetLastRec();
  // 11:00 on 2 June is 1748822400 + 39600 = 1748862000, the end expected in the stored row.
  ended.WorkEnd = EncodeDateTime(2025, 6, 2, 11, 0);
  ASSERT_TRUE(Process()->PostWorkLogRec(ended));
  TLoginList none;
  Process()->FetchWorkLog(OpenClockingQuery("demo"), none);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(StoredClockings().at(3).at("WorkEnd"), 1748862000);
  // Three rows from the fixture and the one inserted. Ending it by its ID changed that row and
  // added none.
  EXPECT_EQ(StoredClockings().size(), 4u);

  // An unknown ID and a clocking without an employee are refused and store nothing.
  TLoginRec unknown = ended;
  // The record is complete apart from its ID. The server must refuse it with 404 and not insert it
  // as a new clocking.
  unknown.ID = 99;
  TPostResult result = Process()->PostWorkLogRec(unknown);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.ResponseCode, 404);
  TLoginRec anonymous = CommitPageClocking();
  anonymous.EmplID.Clear();
  result = Process()->PostWorkLogRec(anonymous);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.ResponseCode, 400);
  // The same count as before both refusals, so neither left a row behind.
  EXPECT_EQ(StoredClockings().size(), 4u);
}

TEST_F(ClockingServerTest, TheStandInAppliesTheQueryConditions) {
  struct Case {
    const char* Name;
    TLoginParams Params;
    std::vector<std::int32_t> IDs;
  };
  // Lets a case be written as one expression: ASet fills in a fresh parameter set, which is then
  // returned by value.
  auto params = [](auto ASet) {
    TLoginParams p;
    ASet(p);
    return p;
  };
  const std::vector<Case> kCases = {
      {"the employee's latest start",
       params([](TLoginParams& p) {
         // demo has the clockings 1 and 2. GetMax keeps the one with the latest start, which is 2,
         // begun on 3 June.
         p.SetGetMax("ARBBYRJA");
         p.EmplID.SetValue(std::string("demo"), "=");
       }),
       {2}},
      {"a date range",
       params([](TLoginParams& p) {
         p.SetDateFrom(EncodeDate(2025, 6, 2), ">=");
         // The bound is the start of 3 June, 1748908800. Clocking 1 ended before it, and clocking
         // 2 ended at 1748964600, after it. A query by end date therefore has to reckon with open
         // clockings.
         p.SetDateTo(EncodeDate(2025, 6, 3), "<=");
       }),
       {1, 3}},  // 2 ends later on 3 June; 3 is open, so it ends on the empty date
      {"a work", params([](TLoginParams& p) { p.WorkID.SetValue(1004, "="); }), {2}},
      {"a work type",
       params([](TLoginParams& p) { p.WorkTypeID.SetValue(std::int16_t{1}, "="); }),
       {1, 3}},
      {"an external line",
       params([](TLoginParams& p) { p.ExtTimeRegLineID.SetValue(5001, "="); }),
       {2}},
      {"a name pattern",
       params([](TLoginParams& p) { p.EmplID.SetValue(std::string("an%"), "like"); }),
       {3}},
      // A recursive matcher never gets past "anna" with this one, and blocks every client.
      {"a pattern of many wildcards",
       params([](TLoginParams& p) { p.EmplID.SetValue(std::string(2000, '%') + "mo", "like"); }),
       {1, 2}},
      {"no condition", TLoginParams(), {1, 2, 3}},
  };
  for (const Case& c : kCases) {
    TLoginList list;
    Process()->FetchWorkLog(c.Params, list);
    std::vector<std::int32_t> ids;
    for (const TLoginRec& rec : list) ids.push_back(rec.ID.Value());
    EXPECT_EQ(ids, c.IDs) << c.Name;
  }

  TLoginParams bad;
  bad.WorkID.SetValue(1004, "~");
  TLoginList list;
  const TResponse response = Process()->FetchWorkLog(bad, list);
  EXPECT_EQ(response.GetEntries().front().ResponseCode, 400);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(ClockingServerTest, EveryEndpointRefusesAnUnknownToken) {
  FToken = MakeToken("not-issued");
  TLoginList list;
  // The refusal is looked for in the first entry, because the decoder may add entries of its own
  // after the status.
  EXPECT_EQ(EntriesOf(Process()->FetchWorkLog(OpenClockingQuery("demo"), list)).front().Code, 900);
  TAutoLoginList presets;
  TAutoLoginParams presetParams;
  EXPECT_EQ(EntriesOf(Process()->FetchAutoLogin(presetParams, presets)).front().Code, 900);
  EXPECT_EQ(EntriesOf(Process()->PostWorkLogExtRelation({2, 77, ""})).front().Code, 900);
  // Unlike the other calls this one returns a single entry, so its code is read directly.
  EXPECT_EQ(Process()->PostAutoLogin(presetParams, TAutoLoginRec()).GetResponseCode(), 900);
}

// ---- Server half -------------------------------------------------------------------------------

TEST(ClockingServerHalf, WritesPresentValuesInTheListOrder) {
  // The server half writes replies and reads requests. Neither needs a token, so the codec is made
  // without one.
  const TApiWork server;
  EXPECT_EQ(server.ConvertLoginListtoJSON(TLoginList()),
            R"({"Result":{"LoginRecords":{"Items":[]},"LastRecord":-1}})");
  TLoginList list;
  TLoginRec rec = CommitPageClocking();
  rec.ID = 3;
  // The empty date must survive the way through the date type: it goes in as -292275055 and has to
  // come out as the same number.
  rec.WorkEnd = UnixToDateTime(UnixNullDate);
  rec.InvoiceID = 8;
  rec.UpdateStatus = TUpdateStatus::usModified;
  list.Add(rec);
  // A record without values is written as {}, so it keeps its place in the list.
  list.Add(TLoginRec());
  EXPECT_EQ(
      server.ConvertLoginListtoJSON(list),
      R"({"Result":{"LoginRecords":{"Items":[{"ID":3,"EmplID":"demo","EmployeeName":"Demo Brúkari",)"
      R"("WorkType":1,"WorkNo":1001,"WorkName":"Nýbygging Gøta","MainGroup":100,"Subgroup":1000,)"
      R"("Remarks":"Grevstur \"norður\"","WorkStart":1748849400,"WorkEnd":-292275055,"InvoiceID":8,)"
      R"("DataAreaID":1,"UpdateStatus":"usModified"},{}]},"LastRecord":-1}})");
}

TEST(ClockingServerHalfDate, ReadsBackTheParametersTheClientSends) {
  const TApiWork client(MakeToken("tok"));
  const TApiWork server;
  TLoginParams sent;
  // Each parameter that is set gets an operator and most get a different one, so an operator
  // attached to the wrong parameter is noticed in the comparisons below.
  sent.SetGetMax("ARBBYRJA");
  sent.SetUnixDateFrom(UnixNullDate + 1, ">");
  sent.SetUnixDateTo(UnixNullDate, "=");
  sent.EmplID.SetValue(std::string("anna"), "=");
  sent.ExtTimeRegLineID.SetValue(5001, "=");
  sent.WorkTypeID.SetValue(std::int16_t{2}, "<>");
  sent.WorkID.SetValue(1004, ">=");
  sent.LineStatus.SetValue(1, "=");
  // The client's output is the input here, so the two halves are checked against each other and
  // not against a fixed text.
  const TLoginParams read =
      server.GetLoginParamsFromJSON(client.EncodeWorkLogRequest("LoginRecords", sent));
  EXPECT_EQ(read.GetMaxFieldName(), "ARBBYRJA");
  EXPECT_EQ(read.GetUnixDateFrom().Value(), UnixNullDate + 1);
  EXPECT_EQ(read.GetUnixDateFrom().Operator(), ">");
  EXPECT_EQ(read.GetUnixDateTo().Value(), UnixNullDate);
  EXPECT_EQ(read.GetUnixDateTo().Operator(), "=");
  EXPECT_EQ(read.EmplID, sent.EmplID);
  EXPECT_EQ(read.ExtTimeRegLineID, sent.ExtTimeRegLineID);
  EXPECT_EQ(read.WorkTypeID, sent.WorkTypeID);
  EXPECT_EQ(read.WorkID, sent.WorkID);
  EXPECT_EQ(read.LineStatus, sent.LineStatus);
  EXPECT_FALSE(read.DataAreaID.Active());

  // Also under "Post"; only the first key of an element counts; no Params array: nothing.
  const TLoginParams post = server.GetLoginParamsFromJSON(
      R"({"Post":{"LoginRecords":{"Params":[{"DataAreaID":1,"EmplID":"x","SQLOperator":"="}]}}})");
  // DataAreaID is taken when a request holds it, even though the client half leaves it out. EmplID
  // stands in the same element behind it and is ignored.
  EXPECT_TRUE(post.DataAreaID.Active());
  EXPECT_FALSE(post.EmplID.Active());
  // An absent Params array or text that is no JSON gives parameters that are all inactive. No
  // exception reaches the caller.
  EXPECT_FALSE(server.GetLoginParamsFromJSON(R"({"Request":{"LoginRecords":{}}})").EmplID.Active());
  EXPECT_FALSE(server.GetLoginParamsFromJSON("not json").EmplID.Active());
}

// ---- External relations
// ---------------------------------------------------------------------------

TEST_F(ClockingServerTest, TheRelationPostIsAGetAndTheStandInKeepsTheLink) {
  // The third value is text that stays on the client: the body below has just the two IDs.
  TResponse response = Process()->PostWorkLogExtRelation({1, 6001, "not sent"});
  const TSimRequest request = FServer.Requests("LoginRecExtRelation").back();
  EXPECT_EQ(request.Method, "GET");
  EXPECT_EQ(
      request.Body,
      R"({"Token":")" + FToken.GetValue() +
          R"(","Post":{"LoginRecExtRelation":{"Params":{},"Items":[{"LoginID":1,"ExtRelID":6001}]}}})");
  ASSERT_EQ(response.Count(), 1);
  EXPECT_EQ(response.GetResponseCode(), 200);

  TLoginParams params;
  params.ExtTimeRegLineID.SetValue(6001, "=");
  TLoginList list;
  Process()->FetchWorkLog(params, list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetLastRec().ID.AsOptional(), 1);

  // A clocking the server does not hold; a reply that is no object.
  EXPECT_EQ(Process()->PostWorkLogExtRelation({99, 6001, ""}).GetResponseCode(), 404);
  FServer.SetFault("LoginRecExtRelation", TSimFault::Canned("[]"));
  // The entry replaces the parser's message with a fixed text, so the cause of the failure cannot
  // be read from the response.
  EXPECT_EQ(EntriesOf(Process()->PostWorkLogExtRelation({1, 6001, ""})),
            (std::vector<TEntry>{{400, "Sakir", "Fekk ikki goymt stempling."}}));
}

TEST(ClockingExtRelation, TheLastItemWinsKeyByKey) {
  const TApiWork codec(MakeToken("tok"));
  // There is one record for all items here, unlike in the clocking list. LoginID goes from 1 to 3,
  // while ExtRelID keeps the 2 of the first item because the second has none.
  EXPECT_EQ(
      codec.ConvertJsonToTimeEntryExtRelation(
          R"({"Result":{"LoginRecExtRelation":{"Items":[{"LoginID":1,"ExtRelID":2},{"LoginID":3}]}}})"),
      (TTimeEntryExtRelation{3, 2, ""}));
  // Nothing to read gives a default relation and no error, so the caller has to check the IDs.
  EXPECT_EQ(codec.ConvertJsonToTimeEntryExtRelation(R"({"Result":{}})"), TTimeEntryExtRelation());
  EXPECT_EQ(codec.ConvertJsonToTimeEntryExtRelation("not json"), TTimeEntryExtRelation());
}

// ---- Auto-login presets
// ------------------------------------------------------------------------------

TEST(ClockingAutoLogin, AnUnreadablePresetIsSkippedAloneAndNothingCarriesOver) {
  const TApiWork codec(MakeToken("tok"));
  TAutoLoginList list;
  const TResponse response = codec.ConvertJsonToAutoLoginList("AutoLogon",
                                                              R"({"Result":{"AutoLogon":{"Items":[
        {"EmplID":"jogvan","WorkType":1,"WorkNo":1001,"MainGroup":100,"SubGroup":1000,"DataAreaID":1},
        {"EmplID":"anna","WorkType":"two"},
        {"EmplID":"demo","WorkType":2,"WorkNo":1004,"Subgroup":1000}]}}})",
                                                              list);
  // The entry for anna is dropped without a word: there is the plain 200 and no 422, which the
  // clocking list would add in the same case.
  EXPECT_EQ(EntriesOf(response), (std::vector<TEntry>{{200, "", ""}}));
  ASSERT_EQ(list.Count(), 2);
  const TAutoLoginRec& first = list.Items()[0];
  EXPECT_EQ(first.EmplID.AsOptional(), "jogvan");
  EXPECT_EQ(first.WorkMainGroup.AsOptional(), 100);
  EXPECT_EQ(first.WorkSubGroup.AsOptional(), 1000);
  EXPECT_TRUE(first.IsValid());
  // The third item of the reply is the second in the list, as the unreadable one takes up no
  // place.
  const TAutoLoginRec& third = list.Items()[1];
  EXPECT_EQ(third.EmplID.AsOptional(), "demo");
  EXPECT_FALSE(third.WorkMainGroup.HasValue());
  EXPECT_FALSE(third.WorkSubGroup.HasValue());  // "Subgroup" is the clockings' key, not this one
  EXPECT_FALSE(third.DataAreaID.HasValue());
}

TEST(ClockingAutoLogin, EachReplyEntryCaseGivesItsEntries) {
  // The closing entry of a fetch that gave no preset. It makes the last code 404, even after a
  // reply whose own code was 200.
  const TEntry kNone{404, "Tíðarskráseting", "Ongar linjur eru at útflyta"};
  struct Case {
    std::string Reply;
    std::vector<TEntry> Entries;
  };
  // The last case is the exception: a Response without a code ends the decoding early, so its
  // single entry stands without the closing 404.
  const std::vector<Case> kCases = {
      {R"({"Result":{"AutoLogon":{"Items":[]}}})", {{400, "AutoLogon", "Empty Array"}, kNone}},
      {R"({"Result":{}})", {{400, "Send teldupost", "Teldupostkøin er tóm."}, kNone}},
      {"not json", {{400, "Empty Array", "Empty Array"}, kNone}},
      {std::string(kFixedReply), {{503, "Send teldupost", "Service Unavailable"}, kNone}},
      {R"({"Response":{"ResponseCode":200,"ResponseMessage":"ok"}})",
       {{200, "Send teldupost", "ok"}, kNone}},
      {R"({"Response":{"ResponseMessage":"x"}})",
       {{400, "Tíðarskráseting", "Feilur í heintan av autologin linjum"}}},
  };
  const TApiWork codec(MakeToken("tok"));
  for (const Case& c : kCases) {
    TAutoLoginList list;
    EXPECT_EQ(EntriesOf(codec.ConvertJsonToAutoLoginList("AutoLogon", c.Reply, list)), c.Entries)
        << c.Reply;
    EXPECT_EQ(list.Count(), 0) << c.Reply;
  }
}

TEST_F(ClockingServerTest, PresetsAreFetchedByEmployeeAndPostedWithPost) {
  TAutoLoginParams params;
  params.EmplID.SetValue(std::string("jogvan"), "=");
  // Set, but not sent: the body checked below holds EmplID and nothing of the data area.
  params.DataAreaID.SetValue(std::int16_t{1}, "=");
  TAutoLoginList list;
  EXPECT_EQ(Process()->FetchAutoLogin(params, list).GetResponseCode(), 200);
  EXPECT_EQ(LastBody("AutoLogon"),
            R"({"Token":")" + FToken.GetValue() +
                R"(","Request":{"AutoLogon":{"Params":[{"EmplID":"jogvan","SQLOperator":"="}]}}})");
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items()[0].WorkNo.AsOptional(), 1005);
  EXPECT_TRUE(list.Items()[0].IsValid());

  // demo has none yet; then posts one, which the next fetch gives.
  params.EmplID.SetValue(std::string("demo"), "=");
  TAutoLoginList none;
  EXPECT_EQ(EntriesOf(Process()->FetchAutoLogin(params, none)).back(),
            (TEntry{404, "Tíðarskráseting", "Ongar linjur eru at útflyta"}));
  TAutoLoginRec preset;
  preset.EmplID = "demo";
  preset.WorkType = std::int16_t{1};
  preset.WorkTypeName_ = "Verkætlan";  // display names never travel
  preset.WorkNo = 1001;
  preset.WorkMainGroup = 100;
  preset.WorkSubGroup = 1001;
  preset.DataAreaID = std::int16_t{1};
  // Posting a preset uses the HTTP method POST, while clockings and relations are posted with GET.
  // The method is thus a matter of the operation and cannot be unified without changing what the
  // server sees.
  TResponseRec reply = Process()->PostAutoLogin(params, preset);
  EXPECT_EQ(reply.GetResponseCode(), 200);
  const TSimRequest post = FServer.Requests("AutoLogon").back();
  EXPECT_EQ(post.Method, "POST");
  // The body holds the parameters as an array with the employee as condition, whereas the clocking
  // post has an empty object in that place.
  EXPECT_EQ(post.Body,
            R"({"Token":")" + FToken.GetValue() +
                R"(","Post":{"AutoLogon":{"Params":[{"EmplID":"demo","SQLOperator":"="}],)"
                R"("Items":[{"EmplID":"demo","WorkType":1,"WorkNo":1001,"MainGroup":100,)"
                R"("SubGroup":1001,"DataAreaID":1}]}}})");
  TAutoLoginList posted;
  Process()->FetchAutoLogin(params, posted);
  ASSERT_EQ(posted.Count(), 1);
  EXPECT_EQ(posted.Items()[0].WorkSubGroup.AsOptional(), 1001);
  EXPECT_FALSE(posted.Items()[0].DataAreaID.HasValue());  // the server's list leaves it out

  // A reply without "Response" (an HTML page) reads as 500.
  FServer.SetFault("AutoLogon", TSimFault::NotJson());
  EXPECT_EQ(Process()->PostAutoLogin(params, preset).GetResponseCode(), 500);
}

TEST(ClockingAutoLogin, TheServerHalfReadsTheEmployeeAndWritesWithoutTheDataArea) {
  const TApiWork server;
  // The DataAreaID in the first element is passed over. The clockings' server half does read that
  // key, so the two readers are not interchangeable.
  const TAutoLoginParams params = server.DecodeJsonToAutoLoginParams(
      R"({"Request":{"AutoLogon":{"Params":[{"DataAreaID":1,"SQLOperator":"="},{"EmplID":"anna","SQLOperator":"like"}]}}})");
  EXPECT_EQ(params.EmplID.Value(), "anna");
  EXPECT_EQ(params.EmplID.Operator(), "like");
  EXPECT_FALSE(params.DataAreaID.Active());

  TAutoLoginList list;
  TAutoLoginRec rec;
  rec.EmplID = "anna";
  rec.WorkType = std::int16_t{2};
  rec.WorkNo = 1004;
  rec.DataAreaID = std::int16_t{1};
  // The update status is written although the data area beside it is not.
  rec.UpdateStatus = TUpdateStatus::usUnmodified;
  list.Add(rec);
  EXPECT_EQ(
      server.ConvertAutoLoginListtoJSON(list),
      R"({"Result":{"AutoLogon":{"Items":[{"EmplID":"anna","WorkType":2,"WorkNo":1004,"UpdateStatus":"usUnmodified"}]}}})");
}

// ---- Demo data
// -------------------------------------------------------------------------------------

class ClockingDemoData : public TStandInTest {};

TEST_F(ClockingDemoData, OpenAndEndedClockingsAndOnePresetAnswerThroughTheCodecs) {
  RegisterAllEndpoints(FServer);
  // A fatal assertion inside LoadDemoData() would just return from that function. The wrapper ends
  // the test as well, so the loop does not run on data that was only partly loaded.
  ASSERT_NO_FATAL_FAILURE(LoadDemoData());

  std::vector<std::int32_t> openCounts;
  std::vector<std::int32_t> presetCounts;
  for (const char* user : {"demo", "anna", "jogvan"}) {
    // Each user gets a process with a token of their own.
    TProcessNrvWork process(*FConnector, IssueToken(user));
    TLoginParams params;
    params.EmplID.SetValue(std::string(user), "=");
    TLoginList all;
    EXPECT_EQ(process.FetchWorkLog(params, all).GetResponseCode(), 200) << user;
    TLoginList open;
    // The response code is not checked for this fetch, since a user without an open clocking gets
    // the 400 for an empty list. The count is what matters.
    process.FetchWorkLog(OpenClockingQuery(user), open);
    openCounts.push_back(open.Count());
    for (const TLoginRec& rec : all) {
      EXPECT_TRUE(rec.WorkStart.HasValue()) << user;
      EXPECT_TRUE(rec.WorkName_.HasValue()) << user;
      EXPECT_TRUE(rec.EmplName_.HasValue()) << user;
      // Works of type 1 must come with the name of their subgroup; for the other types nothing is
      // asked.
      if (rec.WorkType.AsOptional() == 1) {
        EXPECT_TRUE(rec.SubgroupName_.HasValue()) << user;
      }
      // An open clocking is left out of the comparison, as its end, the empty date, lies long
      // before any start.
      if (rec.WorkEnd.AsUnix() != UnixNullDate) {
        EXPECT_LT(rec.WorkStart.Value(), rec.WorkEnd.Value()) << user;
      }
    }
    TAutoLoginParams presetParams;
    presetParams.EmplID.SetValue(std::string(user), "=");
    TAutoLoginList presets;
    process.FetchAutoLogin(presetParams, presets);
    presetCounts.push_back(presets.Count());
    for (const TAutoLoginRec& preset : presets) EXPECT_TRUE(preset.IsValid()) << user;
  }
  // The counts follow the order of the loop: demo, anna, jogvan. anna has the one open clocking
  // and jogvan the one preset, as in the small fixture above.
  EXPECT_EQ(openCounts, (std::vector<std::int32_t>{0, 1, 0}));
  EXPECT_EQ(presetCounts, (std::vector<std::int32_t>{0, 0, 1}));
}

}  // namespace
}  // namespace tidora
