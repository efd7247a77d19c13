/*
 * Tests the ALS week commands on two levels: the codec alone, whose JSON is compared with exact
 * strings and then read back, and TProcessNrvALS running against the simulated server. The process
 * test crosses three commands with eight server replies. Each pair sets the reply for the
 * "Commands" path, makes the call with a new message list, and then compares the returned status,
 * the single message and the body last posted.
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
  // The fields are set in the reverse of the order they have in the expected text, so the match
  // shows that the codec fixes the order and not the caller.
  all.FYear.SetValue(std::int16_t{2024}, "=");
  all.WeekNumber.SetValue(std::int16_t{1}, "=");
  // 2024-01-01 is day 19723 counted from 1970-01-01, and 19723 x 86400 gives the 1704067200
  // expected below.
  all.WeekDayFrom.SetValue(TDate(EncodeDate(2024, 1, 1)), ">=");
  all.RecID.SetValue(12, "=");
  EXPECT_EQ(
      codec.EncodeALSWeekParamsToJSON("AlsCalculateWeek", all),
      R"({"Token":"T","Command":{"Command":"AlsCalculateWeek","Params":[{"RecID":12,"SQLOperator":"="},)"
      R"({"FirstDayOfWeek":1704067200,"SQLOperator":">="},{"WeekNo":1,"SQLOperator":"="},)"
      R"({"Year":2024,"SQLOperator":"="}]}})");
  // With no active field the "Params" array is still written, only empty.
  EXPECT_EQ(codec.EncodeALSWeekParamsToJSON("SendAlsWeekReport", {}),
            R"({"Token":"T","Command":{"Command":"SendAlsWeekReport","Params":[]}})");
  EXPECT_EQ(codec.EncodeCreateFVPeriodParamsToJSON("AlsCreateFVPeriod"),
            R"({"Token":"T","Command":{"Command":"AlsCreateFVPeriod","Params":[]}})");

  // The server half reads each object's first field with the object's own operator.
  const TApiAls server;
  // 2040-01-01 is 25567 days or 2208988800 seconds after 1970, more than the 2147483647 a signed
  // 32-bit integer can hold.
  all.WeekDayFrom.SetValue(TDate(EncodeDate(2040, 1, 1)), ">=");  // past 2038: read whole
  const TAlsWeekParams back =
      server.GetWeekReportParamsFromJSON("AlsCalculateWeek",
                                         codec.EncodeALSWeekParamsToJSON("AlsCalculateWeek", all));
  EXPECT_EQ(back.RecID.Value(), 12);
  EXPECT_EQ(back.WeekDayFrom.Value(), TDate(EncodeDate(2040, 1, 1)));
  EXPECT_EQ(back.WeekDayFrom.Operator(), ">=");
  EXPECT_EQ(back.WeekNumber.Value(), std::int16_t{1});
  EXPECT_EQ(back.FYear.Value(), std::int16_t{2024});
  // "Year" is a key the reader knows, but here it stands second in its object, so the year stays
  // inactive and "<" goes to the week number.
  const TAlsWeekParams first = server.GetWeekReportParamsFromJSON(
      "X",
      R"({"Command":{"Command":"X","Params":[{"WeekNo":3,"Year":2024,"SQLOperator":"<"}]}})");
  EXPECT_EQ(first.WeekNumber.Value(), std::int16_t{3});
  EXPECT_EQ(first.WeekNumber.Operator(), "<");
  EXPECT_FALSE(first.FYear.Active());
  EXPECT_THROW(server.GetWeekReportParamsFromJSON(
                   "X",
                   R"({"Command":{"Params":[{"RecID":"twelve","SQLOperator":"="}]}})"),
               EJsonError);
  // A condition without "SQLOperator" is refused; the reader doesn't fall back to "=".
  EXPECT_THROW(server.GetWeekReportParamsFromJSON("X", R"({"Command":{"Params":[{"RecID":1}]}})"),
               EJsonError);
}

class TAlsProcessTest : public TStandInTest {
 protected:
  // The base SetUp has to come first, because FConnector is dereferenced to build the process.
  void SetUp() override {
    TStandInTest::SetUp();
    FProcess = std::make_unique<TProcessNrvALS>(*FConnector, MakeToken("T"));
  }
  std::unique_ptr<TProcessNrvALS> FProcess;
};

// A successful reply goes on as it came, as one MsgInfo message; a failed call is one MsgError
// message with the reason, and the status says which it was.
TEST_F(TAlsProcessTest, EachCommandIsPostedAndPassesASuccessOnAndTellsAFailure) {
  struct Case {
    const char* Name;
    std::function<TResponseRec(INrvMessages&)> Call;
    const char* Body;
    // The header expected when the reply's row in kReplies names none of its own.
    const char* Header;
  };
  // CalculateWeek is given only a date, yet its body also carries a RecID of -1.
  const Case kCases[] = {
      {"calculate a week",
       [&](INrvMessages& M) { return FProcess->CalculateWeek(TDate(EncodeDate(2024, 1, 1)), M); },
       R"({"Token":"T","Command":{"Command":"AlsCalculateWeek","Params":[{"RecID":-1,"SQLOperator":"="},)"
       R"({"FirstDayOfWeek":1704067200,"SQLOperator":"="}]}})",
       "Svar"},
      {"send a week report",
       [&](INrvMessages& M) { return FProcess->SendWeekReport(12, M); },
       R"({"Token":"T","Command":{"Command":"SendAlsWeekReport","Params":[{"RecID":12,"SQLOperator":"="}]}})",
       "Svar frá ALS"},
      {"create an FV period",
       [&](INrvMessages& M) { return FProcess->CreateFVKortPeriod(M); },
       R"({"Token":"T","Command":{"Command":"AlsCreateFVPeriod","Params":[]}})",
       "Svar"},
  };
  const std::string kDone = R"({"Response":{"ResponseCode":200,"ResponseMessage":"Vika roknað"}})";
  struct Reply {
    TSimFault Fault;
    int Code;
    const char* Header;  // nullptr: the operation's own header
    const char* Text;    // nullptr: the reply text; "" only checks that some reason stands
  };
  // The code expected is not simply the first one in the reply: of the two statuses in
  // "MultiResponse" the 500 wins over the 200 before it, and an HTTP 404 wins over a body that
  // reports 200.
  const Reply kReplies[] = {
      {TSimFault::Canned(kDone), 200, nullptr, nullptr},
      {TSimFault::Canned(R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})"),
       900,
       "900: TokenError",
       "TokenError"},
      {TSimFault::Canned(R"({"Response":{"ResponseCode":900}})"), 900, "900: TokenError", ""},
      {TSimFault::Canned(R"({"MultiResponse":[{"ResponseCode":200},{"ResponseCode":500,)"
                         R"("ResponseMessage":"Vika ikki roknað"}]})"),
       500,
       "500: Internal Server Error",
       "Vika ikki roknað"},
      {TSimFault::Canned("not json at all"), 400, "", ""},
      {TSimFault::Canned(""), 400, "", ""},
      {TSimFault::WithStatus(404, kDone), 404, "404: Not found", ""},
      {TSimFault::Drop(), 503, "503: Service unavailable", "Service Unavailable"},
  };
  for (const Case& c : kCases) {
    for (const Reply& r : kReplies) {
      FServer.SetFault("Commands", r.Fault);
      TNrvMessages messages;
      TResponseRec status = c.Call(messages);
      const TNrvMessageList& list = messages.GetMessageList();
      SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(r.Code));
      EXPECT_EQ(status.GetResponseCode(), r.Code);
      // Ends the whole test on a wrong count, since list[0] is read below.
      ASSERT_EQ(list.size(), 1u);
      if (r.Code == 200) {
        // The message text is the complete JSON reply, not the "Vika roknað" inside it.
        EXPECT_EQ(list[0], (TNrvMessageRec{1, c.Header, kDone, TNrvMsgType::MsgInfo}));
      } else {
        EXPECT_EQ(list[0].MsgType, TNrvMsgType::MsgError);
        // Header is dereferenced here, so a row with another code than 200 must have a header
        // text, at least "". The nullptr of the 200 row doesn't get this far.
        EXPECT_EQ(list[0].Header, *r.Header ? r.Header : c.Header);
        if (*r.Text) {
          EXPECT_EQ(list[0].MessageText, r.Text);
        }
        // A reply that can't be read must still give the user a reason, but its wording is left
        // open.
        if (r.Code == 400) {
          EXPECT_FALSE(list[0].MessageText.empty());
        }
      }
      const std::vector<TSimRequest> sent = FServer.Requests("Commands");
      ASSERT_FALSE(sent.empty());
      EXPECT_EQ(sent.back().Method, "POST");
      // The fixture serves all 24 pairs, so the body compared is that of the latest request.
      EXPECT_EQ(sent.back().Body, c.Body);
    }
  }
}

}  // namespace
}  // namespace tidora
