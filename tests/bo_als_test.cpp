/*
 * Checks the JSON commands that the ALS codec writes and reads, then the process class that posts
 * them to a simulated server. The codec tests compare whole texts, so field order and date format
 * are pinned as tightly as the values. In the process test a reply is set on the "Commands"
 * endpoint first, then an operation is called, and both the message it leaves and the request the
 * server recorded are compared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/ApiNrvAls.h"
#include "backoffice/ProcessNrvAls.h"
#include "common/DateTime.h"
#include "common/Messages.h"
#include "server/RestConnector.h"
#include "simulator/SimServer.h"
#include "tests/support/StandIn.h"
#include "tests/support/Token.h"

namespace tidora {
namespace {

using test_support::MakeToken;
using test_support::TStandInTest;

TEST(AlsCodec, WeekCommandsCarryTheActiveFieldsInOrderWithUnixDates) {
  const TApiAls codec(MakeToken("T"));
  TAlsWeekParams all;
  // Set in the reverse of the expected output (record, first day, week, year), so the order in the
  // text has to come from the codec and not from the calls.
  all.FYear.SetValue(std::int16_t{2024}, "=");
  all.WeekNumber.SetValue(std::int16_t{1}, "=");
  // 1 January 2024 is 19723 days after 1 January 1970, and 19723 x 86400 = 1704067200: midnight,
  // with no time zone shift.
  all.WeekDayFrom.SetValue(TDate(EncodeDate(2024, 1, 1)), ">=");
  all.RecID.SetValue(12, "=");
  EXPECT_EQ(
      codec.EncodeALSWeekParamsToJSON("AlsCalculateWeek", all),
      R"({"Token":"T","Command":{"Command":"AlsCalculateWeek","Params":[{"RecID":12,"SQLOperator":"="},)"
      R"({"FirstDayOfWeek":1704067200,"SQLOperator":">="},{"WeekNo":1,"SQLOperator":"="},)"
      R"({"Year":2024,"SQLOperator":"="}]}})");
  // Without an active field Params stays as an empty array instead of being dropped.
  EXPECT_EQ(codec.EncodeALSWeekParamsToJSON("SendAlsWeekReport", {}),
            R"({"Token":"T","Command":{"Command":"SendAlsWeekReport","Params":[]}})");
  EXPECT_EQ(codec.EncodeCreateFVPeriodParamsToJSON("AlsCreateFVPeriod"),
            R"({"Token":"T","Command":{"Command":"AlsCreateFVPeriod","Params":[]}})");

  // The server half reads each object's first field with the object's own operator.
  const TApiAls server;
  // 1 January 2040 is 2208988800 in Unix seconds, above the signed 32-bit limit of 2147483647.
  all.WeekDayFrom.SetValue(TDate(EncodeDate(2040, 1, 1)), ">=");  // past 2038: read whole
  const TAlsWeekParams back =
      server.GetWeekReportParamsFromJSON("AlsCalculateWeek",
                                         codec.EncodeALSWeekParamsToJSON("AlsCalculateWeek", all));
  EXPECT_EQ(back.RecID.Value(), 12);
  EXPECT_EQ(back.WeekDayFrom.Value(), TDate(EncodeDate(2040, 1, 1)));
  EXPECT_EQ(back.WeekDayFrom.Operator(), ">=");
  EXPECT_EQ(back.WeekNumber.Value(), std::int16_t{1});
  EXPECT_EQ(back.FYear.Value(), std::int16_t{2024});
  // WeekNo stands first, so it takes the 3 and the "<"; Year in the same object is passed over.
  // One object gives one condition.
  const TAlsWeekParams first = server.GetWeekReportParamsFromJSON(
      "X",
      R"({"Command":{"Command":"X","Params":[{"WeekNo":3,"Year":2024,"SQLOperator":"<"}]}})");
  EXPECT_EQ(first.WeekNumber.Value(), std::int16_t{3});
  EXPECT_EQ(first.WeekNumber.Operator(), "<");
  EXPECT_FALSE(first.FYear.Active());
  // A text where a number belongs throws, and so does an object without its operator; neither is
  // read as an inactive field.
  EXPECT_THROW(server.GetWeekReportParamsFromJSON(
                   "X",
                   R"({"Command":{"Params":[{"RecID":"twelve","SQLOperator":"="}]}})"),
               EJsonError);
  EXPECT_THROW(server.GetWeekReportParamsFromJSON("X", R"({"Command":{"Params":[{"RecID":1}]}})"),
               EJsonError);
}

// Binds the process to the fixture's connector and to a fixed token, so that whole request bodies
// can be written as literals.
class TAlsProcessTest : public TStandInTest {
 protected:
  void SetUp() override {
    // Runs first because the process is built from the connector of the base fixture.
    TStandInTest::SetUp();
    FProcess = std::make_unique<TProcessNrvALS>(*FConnector, MakeToken("T"));
  }
  std::unique_ptr<TProcessNrvALS> FProcess;
};

TEST_F(TAlsProcessTest, EachCommandIsPostedAndItsWholeReplyBecomesOneInfoMessage) {
  struct Case {
    const char* Name;
    std::function<void(INrvMessages&)> Call;
    const char* Body;
    const char* Header;
  };
  // CalculateWeek is given only a date; the RecID of -1 in its body is added by the process.
  const Case kCases[] = {
      {"calculate a week",
       [&](INrvMessages& M) { FProcess->CalculateWeek(TDate(EncodeDate(2024, 1, 1)), M); },
       R"({"Token":"T","Command":{"Command":"AlsCalculateWeek","Params":[{"RecID":-1,"SQLOperator":"="},)"
       R"({"FirstDayOfWeek":1704067200,"SQLOperator":"="}]}})",
       "Svar"},
      {"send a week report",
       [&](INrvMessages& M) { FProcess->SendWeekReport(12, M); },
       R"({"Token":"T","Command":{"Command":"SendAlsWeekReport","Params":[{"RecID":12,"SQLOperator":"="}]}})",
       "Svar frá ALS"},
      {"create an FV period",
       [&](INrvMessages& M) { FProcess->CreateFVKortPeriod(M); },
       R"({"Token":"T","Command":{"Command":"AlsCreateFVPeriod","Params":[]}})",
       "Svar"},
  };
  // The reply is not examined: a success, a refusal and a dead server all come through as text.
  const std::string kReplies[] = {
      R"({"Response":{"ResponseCode":200,"ResponseMessage":"Vika roknað"}})",
      R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})",
      "not json at all",
  };
  // Each operation meets all three replies and then a dropped connection. The message list is new
  // for every call, so a size of 1 means that this call added exactly one message.
  for (const Case& c : kCases) {
    for (const std::string& reply : kReplies) {
      FServer.SetFault("Commands", TSimFault::Canned(reply));
      TNrvMessages messages;
      c.Call(messages);
      const TNrvMessageList& list = messages.GetMessageList();
      ASSERT_EQ(list.size(), 1u) << c.Name;
      EXPECT_EQ(list[0], (TNrvMessageRec{1, c.Header, reply, TNrvMsgType::MsgInfo})) << c.Name;
      // The last request is the one just made; the list may still hold those of earlier rounds.
      const std::vector<TSimRequest> sent = FServer.Requests("Commands");
      ASSERT_FALSE(sent.empty()) << c.Name;
      EXPECT_EQ(sent.back().Method, "POST") << c.Name;
      EXPECT_EQ(sent.back().Body, c.Body) << c.Name;
    }
    // A dropped connection brings no text from the server, so the connector's own fixed reply
    // becomes the message.
    FServer.SetFault("Commands", TSimFault::Drop());
    TNrvMessages messages;
    c.Call(messages);
    ASSERT_EQ(messages.GetMessageList().size(), 1u) << c.Name;
    EXPECT_EQ(messages.GetMessageList()[0].MessageText,
              TApiNorvaneRestConnector::kServiceUnavailableReply)
        << c.Name;
    EXPECT_EQ(messages.GetMessageList()[0].MsgType, TNrvMsgType::MsgInfo) << c.Name;
  }
  // Not even the refusals and dropped connections above make the process log a line of its own.
  EXPECT_TRUE(FLog->Lines({.Sender = "TProcessNrvALS"}).empty());
}

}  // namespace
}  // namespace tidora
