// The server facade against the in-process stand-in: what each operation sends with the token
// valid, expired, expired with the logon refused and rejected by the server in both reply
// forms; the repeat schemes; the refusal forms; the clocking post's outcomes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/Clock.h"
#include "common/Logger.h"
#include "common/Response.h"
#include "entity/RecordList.h"
#include "facade/ProcessNrvMain.h"
#include "server/ApiNrvLogon.h"
#include "server/ApiWork.h"
#include "server/ProcessNrvWork.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"
#include "tests/support/Entries.h"
#include "tests/support/FacadeFixture.h"
#include "tests/support/StandIn.h"

namespace tidora {
namespace {

using namespace std::chrono_literals;
using nrvfacade::Check;
using nrvfacade::Refused;
using nrvfacade::Repeat;
using test_support::DemoUser;
using test_support::kRefusedLogon;
using test_support::TPaths;
using test_support::TScopedTransportLimits;
using test_support::TStandInTest;

constexpr std::string_view kSender = TProcessNrvMain::kSender;
const std::string kLogonFailed(nrvfacade::kLogonFailed);
// The adjacent literals join into one JSON text. It serves where a test has to place the rejection
// at a chosen request, while RejectOnServer makes the server itself reject the token.
const std::string kMulti900 =
    R"({"ResponsId":0,"MultiResponse":[{"ResponseCode":900,"Description":"TokenError",)"
    R"("MessageHeader":"Token","ResponseMessage":"Invalid or expired token"}]})";

std::string TokenOf(const TSimRequest& ARequest) {
  const std::optional<TJSONValue> body = ParseJson(ARequest.Body);
  if (!body || !body->is_object() || !body->contains("Token")) return "<none>";
  return (*body)["Token"].get<std::string>();
}

// The employee is the one StoredClockings filters by, so a stored clocking raises that count by
// one. WorkStart is read from Now() at each call.
TLoginRec DemoClocking() {
  TLoginRec rec;
  rec.EmplID = "demo";
  rec.WorkType = 2;
  rec.WorkNo = 1001;
  rec.DataAreaID = 1;
  rec.WorkStart = Now();
  return rec;
}

// The two overloads let TOutcome::WithRows count either kind of list. The record list's own
// Count() is cast, so that both give the same unsigned type.
template <typename TRec>
std::size_t RowsOf(const TRecordList<TRec>& AList) {
  return static_cast<std::size_t>(AList.Count());
}
template <typename T>
std::size_t RowsOf(const std::vector<T>& AList) {
  return AList.size();
}

// What an operation handed back, in a form every operation fits.
struct TOutcome {
  std::optional<bool> Result;            // a Boolean result, or whether a value came back
  std::optional<TResponse> Reply;        // a TResponse result
  std::optional<TResponseRec> Rec;       // a TResponseRec result
  // Stays empty unless WithRows ran. The Of overloads give three values in braces and leave this
  // one to its default, so a list row of the table that forgets WithRows fails at
  // ASSERT_TRUE(outcome.Rows).
  std::optional<std::size_t> Rows = {};  // the rows in the caller's list after it

  // Called on the temporary that Of returns, as in Of(F.FetchWorkLog(params,
  // list)).WithRows(list). The list comes by reference and is counted inside the body, after the
  // fetch has run, so the count is what the fetch left behind. The && limits the call to
  // temporaries, whose content may be moved out.
  template <typename TList>
  TOutcome WithRows(const TList& AList) && {
    Rows = RowsOf(AList);
    return std::move(*this);
  }
};

// The overloads choose the TOutcome field by the type the operation returns, so each table row can
// wrap its call in the same way. Operations that give an optional value pass has_value() and land
// here as well.
TOutcome Of(bool AValue) {
  return {AValue, std::nullopt, std::nullopt};
}
TOutcome Of(TResponse AReply) {
  return {std::nullopt, std::move(AReply), std::nullopt};
}
TOutcome Of(TResponseRec ARec) {
  return {std::nullopt, std::nullopt, std::move(ARec)};
}
// Only Stored() is kept, which is enough for the table's success and refusal checks. The
// difference between Failed and Unknown is tested by the clocking post's own tests.
TOutcome Of(TPostResult AResult) {
  return Of(AResult.Stored());
}

// What follows when the server rejects the token. No: the operation's single request is all that
// goes out. BothForms: endpoint, "Logon", endpoint again, in either reply form of code 900.
// ResponseForm: the same three requests after the "Response" form, but one request after the
// "MultiResponse" form.
enum class TRepeats { No, BothForms, ResponseForm };

// What a list fetch's caller holds after a failed call, beside its list, which stays empty.
enum class TSees {
  NotAList,    // the row is no list fetch
  ErrorEntry,  // its reply holds an entry of code 300 or more, or none
  ErrorCode,   // its reply record's code is 300 or more
  ListOnly,    // true once the fetch ran: the empty list is all it tells
};

// One row describes one facade operation, and the table tests run each row under a different token
// state. Run is a plain function pointer, so its lambda captures nothing and must build its
// arguments itself, which keeps the rows independent of each other.
struct TOpCase {
  const char* Name;
  // The path expected in Paths() and the key for SetFault. Rows can share an endpoint, as
  // FetchWorkLog and PostWorkLogRec share "LoginRecords", so a fault set for one would also hit
  // the other. The tests therefore trace a failure by Name.
  const char* Endpoint;
  // How the token is tested before the operation is sent. Valid refuses an expired token without
  // trying a logon; Refresh and Full log on once first. When that logon is refused, Full also
  // writes "Invalid Token." to the log and Refresh does not.
  Check CheckKind;
  // One new logon and one repeat after the server rejected the token. Some targets read only
  // the "Response" form's code (a TResponseRec, the one entry of the work status and shift
  // decoders), so a 900 in the "MultiResponse" form never reaches
  // the facade there.
  TRepeats Repeats;
  const char* RefusedLine;  // the facade's error line when refused; nullptr: none
  bool Reply900;            // refused: the entry (900, "Sakir", ...) in the reply
  TOutcome (*Run)(INrvProcessMain&);
  TSees Sees = TSees::NotAList;  // a list fetch: what its caller holds after a failure
};

// The operations of the table that go to the server, in the interface's order.
const TOpCase kOps[] = {
    {"GetEmployee",
     "Employees",
     Check::Refresh,
     TRepeats::No,
     "Error: GetEmployee failed.",
     false,
     [](INrvProcessMain& F) { return Of(F.GetEmployee("demo", 0).has_value()); }},
    {"GetUserRights",
     "UserRights",
     Check::Full,
     TRepeats::No,
     "Error: GetUserRights failed.",
     false,
     [](INrvProcessMain& F) { return Of(F.GetUserRights("demo", "TFormTidora").has_value()); }},
    {"SetDataArea",
     "SetDataArea",
     Check::Refresh,
     TRepeats::No,
     "Error: Logon failed.",
     false,
     [](INrvProcessMain& F) {
       // The operation returns nothing, so the outcome is empty and the tests judge this row by
       // its requests and log lines alone.
       F.SetDataArea(1);
       return TOutcome{};
     }},
    {"PostWorkHeader",
     "WorkHeaders",
     Check::Full,
     TRepeats::ResponseForm,
     "Error: Logon failed.",
     false,
     [](INrvProcessMain& F) {
       TWorkHeaderRec work;
       work.ID = 1001;
       work.WorkType = 2;
       return Of(F.PostWorkHeader(work, work));
     }},
    {"FetchWorkLog",
     "LoginRecords",
     Check::Full,
     TRepeats::BothForms,
     "Error: Logon failed.",
     false,
     [](INrvProcessMain& F) {
       TLoginParams params;
       params.EmplID.SetValue(std::string("demo"), "=");
       TLoginList list;
       return Of(F.FetchWorkLog(params, list)).WithRows(list);
     },
     TSees::ErrorEntry},
    {"PostWorkLogRec",
     "LoginRecords",
     Check::Refresh,
     TRepeats::BothForms,
     "Error: Logon failed.",
     false,
     [](INrvProcessMain& F) { return Of(F.PostWorkLogRec(DemoClocking())); }},
    {"PostWorkLogExtRelation",
     "LoginRecExtRelation",
     Check::Valid,
     TRepeats::BothForms,
     nullptr,
     true,
     [](INrvProcessMain& F) {
       // The one row with Check::Valid. The tests for an expired token and for a refused logon
       // each have a branch that is taken for this row only.
       return Of(F.PostWorkLogExtRelation({1, 77, ""}));
     }},
    {"FetchWorkTypes",
     "WorkTypes",
     Check::Refresh,
     TRepeats::BothForms,
     "Error: Logon failed.",
     false,
     [](INrvProcessMain& F) {
       TWorkTypeList list;
       return Of(F.FetchWorkTypes(TWorkTypeParams(), list)).WithRows(list);
     },
     TSees::ListOnly},
    {"FetchWorkHeaders",
     "WorkHeaders",
     Check::Full,
     TRepeats::BothForms,
     "Error: GetWorkHeaders failed.",
     false,
     [](INrvProcessMain& F) {
       TWorkHeaderList list;
       return Of(F.FetchWorkHeaders(std::make_shared<TNrvMessages>(), TWorkHeaderParams(), list))
           .WithRows(list);
     },
     TSees::ErrorEntry},
    {"FetchWorkSubGroups",
     "WorkSubGroups",
     Check::Refresh,
     TRepeats::BothForms,
     "Error: GetWorkSubGroups failed.",
     false,
     [](INrvProcessMain& F) {
       TWorkSubGroupList list;
       return Of(F.FetchWorkSubGroups(TMainAndSubGroupParams(), list)).WithRows(list);
     },
     TSees::ListOnly},
    {"FetchWorkCategories",
     "WorkGroups",
     Check::Full,
     TRepeats::No,
     "Error: GetWorkSubGroups failed.",
     false,
     [](INrvProcessMain& F) {
       TWorkerGroupList list;
       return Of(F.FetchWorkCategories(list)).WithRows(list);
     },
     TSees::ListOnly},
    {"FetchWorkStatusList",
     "WorkStatus",
     Check::Full,
     TRepeats::ResponseForm,
     nullptr,
     true,
     [](INrvProcessMain& F) {
       // A refusal shows in two places here: the Full check writes "Invalid Token." to the log,
       // and the reply holds the 900 entry. With RefusedLine null, no line of the operation's own
       // follows.
       TWorkStatusList list;
       return Of(F.FetchWorkStatusList("", list, TWorkStatusListParams())).WithRows(list);
     },
     TSees::ErrorEntry},
    {"FetchUsedItemsList",
     "UsedItems",
     Check::Full,
     TRepeats::No,
     "Error: GetUsedItems failed.",
     false,
     [](INrvProcessMain& F) {
       TUsedItemList list;
       return Of(F.FetchUsedItemsList(TUsedItemsParams(), list)).WithRows(list);
     },
     TSees::ErrorCode},
    {"PostUsedItem",
     "UsedItems",
     Check::Full,
     TRepeats::No,
     "Error: Logon failed.",
     false,
     [](INrvProcessMain& F) { return Of(F.PostUsedItem(TUsedItemsParams(), TUsedItemLine())); }},
    {"FetchAutoLogin",
     "AutoLogon",
     Check::Full,
     TRepeats::No,
     "Error: GetAutologin failed: Token not valid",
     false,
     [](INrvProcessMain& F) {
       TAutoLoginParams params;
       params.EmplID.SetValue(std::string("demo"), "=");
       TAutoLoginList list;
       return Of(F.FetchAutoLogin(params, list)).WithRows(list);
     },
     TSees::ErrorEntry},
    {"PostAutoLogin",
     "AutoLogon",
     Check::Full,
     TRepeats::No,
     "Error: Logon failed.",
     false,
     [](INrvProcessMain& F) {
       TAutoLoginRec preset;
       preset.EmplID = "demo";
       return Of(F.PostAutoLogin(TAutoLoginParams(), preset));
     }},
    {"CreateInvoiceFromWork",
     "Commands",
     Check::Full,
     TRepeats::BothForms,
     "Error: Logon failed.",
     false,
     [](INrvProcessMain& F) {
       TWorkHeaderParams params;
       params.WorkID.SetValue(1001, "=");
       return Of(F.CreateInvoiceFromWork(params));
     }},
    {"FetchShiftTemplateList",
     "ShiftTemplates",
     Check::Full,
     TRepeats::ResponseForm,
     "Error: GetShiftTemplates failed.",
     false,
     [](INrvProcessMain& F) {
       TShiftTemplateList list;
       return Of(F.FetchShiftTemplateList(TShiftTemplateParams(), list)).WithRows(list);
     },
     TSees::ErrorEntry},
    {"PostShiftTemplate",
     "ShiftTemplates",
     Check::Full,
     TRepeats::No,
     "Error: Logon failed.",
     false,
     [](INrvProcessMain& F) {
       return Of(F.PostShiftTemplate(TShiftTemplateParams(), TShiftTemplate()));
     }},
    {"FetchShiftTemplEmployees",
     "ShiftTemplateEmployees",
     Check::Full,
     TRepeats::ResponseForm,
     "Error: GetShiftTemplates failed.",
     false,
     [](INrvProcessMain& F) {
       TShiftTemplEmployeeList list;
       return Of(F.FetchShiftTemplEmployees(TShiftTemplEmployeeParams(), list)).WithRows(list);
     },
     TSees::ErrorEntry},
    {"PostShiftTemplEmployee",
     "ShiftTemplateEmployees",
     Check::Full,
     TRepeats::No,
     "Error: Logon failed.",
     false,
     [](INrvProcessMain& F) {
       TShiftTemplEmployee item;
       item.EmplID = "demo";
       item.TemplateID = 1;
       return Of(F.PostShiftTemplEmployee(TShiftTemplEmployeeParams(), item));
     }},
};

class TFacadeTest : public test_support::TFacadeFixture {
 protected:
  void SetUp() override {
    TStandInTest::SetUp();
    RegisterAllEndpoints(FServer);
    // An ASSERT inside a helper returns from the helper only. This wrapper makes SetUp stop as
    // well, so no facade is built on a server without its data.
    ASSERT_NO_FATAL_FAILURE(LoadDemoData());
    // One page of works, so that each works fetch is one request.
    FServer.WithData(
        [](TJSONValue& AData) { AData["WorkCatalogueOptions"]["WorkHeadersPageSize"] = 100000; });
    // Comes last, so the facade meets a server whose endpoints, data and page size are already in
    // place.
    MakeFacade();
  }

  // The facade's own lines of one kind.
  std::vector<std::string> FacadeLines(TLogMsgType AType) const {
    // Filtering by sender keeps lines of the connector or the server out of the exact comparisons
    // the tests make.
    return FLog->Texts({.Sender = kSender, .Type = AType});
  }
  std::vector<std::string> Errors() const { return FacadeLines(TLogMsgType::MsgError); }
};

// ---- Logon, token, address ----------------------------------------------------------------

TEST_F(TFacadeTest, BeforeAnyLogonTheTokenIsEmpty) {
  const TClientAccesToken token = FFacade->GetAccesToken();
  EXPECT_EQ(token.GetValue(), "");
  EXPECT_EQ(token.GetIssued(), TDateTime());
  EXPECT_EQ(token.GetExpire(), TDateTime());
  EXPECT_EQ(token.GetLocalTime(), TDateTime());
  EXPECT_EQ(token.GetUser(), TUserRec());
  EXPECT_FALSE(token.IsValid());
  // Reading the token must not log on by itself.
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(TFacadeTest, LogonMakesTheOutcomeTheActiveToken) {
  // The marker shows that a successful logon does not write to the message at all, not even to
  // clear it.
  std::string message = "untouched";
  ASSERT_TRUE(FFacade->Logon(DemoUser(), message));
  EXPECT_EQ(message, "untouched");
  const TClientAccesToken first = FFacade->GetAccesToken();
  EXPECT_TRUE(first.IsValid());
  EXPECT_EQ(first.GetUser().UserID, "demo");
  ASSERT_EQ(FServer.Requests().size(), 1u);
  EXPECT_EQ(FServer.Requests()[0].Path, "Logon");

  // A refused logon of a second user leaves no trace of the first user's token.
  TUserRec anna = DemoUser();
  anna.UserID = "anna";
  anna.Password = "wrong";
  EXPECT_FALSE(FFacade->Logon(anna, message));
  EXPECT_FALSE(message.empty());
  const TClientAccesToken second = FFacade->GetAccesToken();
  EXPECT_EQ(second.GetValue(), "");
  EXPECT_FALSE(second.IsValid());
  // The refused user takes the place of the first one, password included. A later refresh logs on
  // with the user held in the token, so it would try this user and not fall back to the earlier
  // one.
  EXPECT_EQ(second.GetUser().UserID, "anna");
  EXPECT_EQ(second.GetUser().Password, "wrong");
}

TEST_F(TFacadeTest, RefreshLineCarriesNoTokenText) {
  LogOn();
  Expire();
  TWorkTypeList list;
  ASSERT_EQ(FFacade->FetchWorkTypes(TWorkTypeParams(), list).GetResponseCode(), 200);
  EXPECT_EQ(Paths(), (TPaths{"Logon", "WorkTypes"}));
  // The comparison is exact, so it proves both that one refresh took place and that nothing
  // follows the colon.
  EXPECT_EQ(FacadeLines(TLogMsgType::MsgDebugInfo), (std::vector<std::string>{"RefreshToken: "}));
  const std::string token = FFacade->GetAccesToken().GetValue();
  // Guards the loop below: an empty string is found at position 0 of any line, so without a real
  // token the search would report a hit everywhere.
  ASSERT_FALSE(token.empty());
  // Goes through the lines of all senders, not only the facade's, because the token could leak
  // from any layer below it.
  for (const auto& line : FLog->Lines())
    EXPECT_EQ(line.Msg.find(token), std::string::npos) << line.Msg;
}

TEST_F(TFacadeTest, RefreshBaseURLAddsTheSlashAndKeepsTheToken) {
  LogOn();
  const std::string before = FFacade->GetAccesToken().GetValue();
  FFacade->RefreshBaseURL("http://127.0.0.1:1");  // nothing listens there
  TWorkTypeList list;
  FFacade->FetchWorkTypes(TWorkTypeParams(), list);
  // The fetch went to the other address, so this server saw nothing. That also leaves the request
  // list empty for the count further down.
  EXPECT_TRUE(FServer.Requests().empty());
  std::string base = FServer.BaseURL();
  base.pop_back();  // without the trailing "/"
  FFacade->RefreshBaseURL(base);
  EXPECT_EQ(FFacade->GetAccesToken().GetValue(), before);
  FFacade->FetchWorkTypes(TWorkTypeParams(), list);
  // Exactly one request means there was no logon before it: the token outlived both changes of
  // address. The target shows that a slash was put between the address and the endpoint name,
  // which the shortened base no longer provides.
  ASSERT_EQ(FServer.Requests().size(), 1u);
  EXPECT_EQ(FServer.Requests()[0].Target, "/WorkTypes");
}

// ---- The operation table: token states ----------------------------------------------------

TEST_F(TFacadeTest, ValidTokenSendsTheOperationAlone) {
  for (const TOpCase& op : kOps) {
    SCOPED_TRACE(op.Name);
    // Logging on again in each round gives the row a fresh token. The expectations below rely on
    // the logon's own request and the earlier rounds' log lines being gone afterwards, since
    // Paths() is compared with the endpoint alone.
    LogOn();
    const TOutcome outcome = op.Run(*FFacade);
    EXPECT_EQ(Paths(), TPaths{op.Endpoint});
    EXPECT_TRUE(Errors().empty());
    // Result is set only for operations that give a Boolean or an optional value. For the others,
    // the single request and the empty error log are the whole check.
    if (outcome.Result) {
      EXPECT_TRUE(*outcome.Result);
    }
  }
}

TEST_F(TFacadeTest, ExpiredTokenLogsOnOnceBeforeSendingOrRefusesWithoutRefresh) {
  for (const TOpCase& op : kOps) {
    SCOPED_TRACE(op.Name);
    LogOn();
    Expire();
    const TOutcome outcome = op.Run(*FFacade);
    // A validity test without refresh ends the call at once: no request goes out, and the caller
    // learns of it from the single 900 entry in the reply.
    if (op.CheckKind == Check::Valid) {
      EXPECT_TRUE(Paths().empty());
      ASSERT_TRUE(outcome.Reply);
      ASSERT_EQ(outcome.Reply->Count(), 1);
      EXPECT_EQ(outcome.Reply->GetEntries()[0].ResponseCode, 900);
    } else {
      EXPECT_EQ(Paths(), (TPaths{"Logon", op.Endpoint}));
      EXPECT_TRUE(FFacade->GetAccesToken().IsValid());
      const std::vector<TSimRequest> requests = FServer.Requests();
      // Request 0 is the logon and request 1 the operation. Its token must be the one the facade
      // holds now, which shows that the request was built after the refresh and not with the
      // expired token.
      EXPECT_EQ(TokenOf(requests[1]), FFacade->GetAccesToken().GetValue());
      EXPECT_TRUE(Errors().empty());
    }
  }
}

TEST_F(TFacadeTest, RefusedOperationSendsNothingButTheLogonAndGivesItsRefusal) {
  for (const TOpCase& op : kOps) {
    SCOPED_TRACE(op.Name);
    LogOn();
    Expire();
    // Has to come after LogOn, which needs a working logon to get the token that then expires.
    RefuseLogons();
    const TOutcome outcome = op.Run(*FFacade);

    // One logon attempt for a refreshing check, none for the validity test.
    EXPECT_EQ(Paths(), op.CheckKind == Check::Valid ? TPaths{} : TPaths{"Logon"});
    // Built in the order the facade writes: the check's line first, then the operation's.
    // GetUserRights gives "Invalid Token." and "Error: GetUserRights failed."; GetEmployee, with
    // Check::Refresh, gives its own line only; PostWorkLogExtRelation gives none.
    std::vector<std::string> expected;
    if (op.CheckKind == Check::Full) expected.push_back("Invalid Token.");
    if (op.RefusedLine) expected.push_back(op.RefusedLine);
    EXPECT_EQ(Errors(), expected);

    if (outcome.Result) {
      EXPECT_FALSE(*outcome.Result);
    }
    if (outcome.Rec) {
      // A refusal hands back a record that no reply has filled. The missing description tells it
      // apart from an answer of the server, even one with an unknown error.
      EXPECT_FALSE(outcome.Rec->GetDescription().has_value());
    }
    if (outcome.Reply) {
      if (op.Reply900) {
        ASSERT_EQ(outcome.Reply->Count(), 1);
        const auto& entry = outcome.Reply->GetEntries()[0];
        EXPECT_EQ(entry.ResponseCode, 900);
        EXPECT_EQ(entry.MsgHeader, "Sakir");
        // The text is UTF-8 written as byte escapes. A hex escape swallows all hex digits after
        // it, so this works only because a space, an "s" and a "g" follow. Before a letter from a
        // to f the literal would have to be split.
        EXPECT_EQ(entry.ResponseMessage, "T\xC3\xBA m\xC3\xA1st rita inn av n\xC3\xBDggjum");
        EXPECT_FALSE(outcome.Reply->TokenValid());
      } else {
        // Without the 900 entry the caller gets an empty reply, and the reason stands in the log
        // alone.
        EXPECT_TRUE(outcome.Reply->GetEntries().empty());
      }
    }
    // The refused refresh keeps the user, so the next operation tries that user again.
    EXPECT_EQ(FFacade->GetAccesToken().GetUser().UserID, "demo");
  }
}

// Both reply forms of code 900 count as a rejection: the single "Response" form leaves the
// reply's token flag True, so the entries decide.
TEST_F(TFacadeTest, RejectedTokenRepeatsOnceWithTheNewTokenInBothReplyForms) {
  for (TTokenErrorForm form : {TTokenErrorForm::Response, TTokenErrorForm::MultiResponse}) {
    for (const TOpCase& op : kOps) {
      SCOPED_TRACE(std::string(op.Name) +
                   (form == TTokenErrorForm::Response ? " Response" : " MultiResponse"));
      LogOn();
      // Read before the server turns the token down. The facade still takes it for valid, so its
      // own check passes and the first request goes out with this very token.
      const std::string rejected = FFacade->GetAccesToken().GetValue();
      RejectOnServer(form);
      op.Run(*FFacade);
      const std::vector<TSimRequest> requests = FServer.Requests();
      // FetchWorkStatusList, for example, has ResponseForm: the "Response" round expects three
      // requests and the "MultiResponse" round one. FetchWorkLog expects three in both,
      // GetEmployee one in both.
      const bool repeats =
          op.Repeats == TRepeats::BothForms ||
          (op.Repeats == TRepeats::ResponseForm && form == TTokenErrorForm::Response);
      if (!repeats) {
        EXPECT_EQ(Paths(), TPaths{op.Endpoint});
        continue;
      }
      EXPECT_EQ(Paths(), (TPaths{op.Endpoint, "Logon", op.Endpoint}));
      // The EXPECT above does not stop the test, so this keeps the indexes below in range while
      // the remaining rows still run.
      if (requests.size() != 3) continue;
      EXPECT_EQ(TokenOf(requests[0]), rejected);
      EXPECT_NE(TokenOf(requests[2]), rejected);
      EXPECT_EQ(TokenOf(requests[2]), FFacade->GetAccesToken().GetValue());
    }
  }
}

TEST_F(TFacadeTest, RepeatRunsEvenWhenTheRefreshFailed) {
  for (const TOpCase& op : kOps) {
    if (op.Repeats == TRepeats::No) continue;
    SCOPED_TRACE(op.Name);
    LogOn();
    // The "Response" form is used because each row that repeats at all repeats after it, whereas
    // ResponseForm rows would send a single request after the other form.
    RejectOnServer(TTokenErrorForm::Response);
    RefuseLogons();
    op.Run(*FFacade);
    const std::vector<TSimRequest> requests = FServer.Requests();
    // An ASSERT, unlike in the test above, because request 2 is read right after it.
    ASSERT_EQ(Paths(), (TPaths{op.Endpoint, "Logon", op.Endpoint}));
    // The failed logon has emptied the token, and the repeat is sent with that empty token all the
    // same. The facade does not check again between the logon and the repeat.
    EXPECT_EQ(TokenOf(requests[2]), "");
    EXPECT_FALSE(FFacade->GetAccesToken().IsValid());
  }
}

TEST_F(TFacadeTest, SecondRejectionIsHandedBackWithoutAnotherRepeat) {
  LogOn();
  // Repeat(2) limits the fault to two requests: the first fetch and its repeat. A third request
  // would get a real answer and show up both in Paths() and in the list.
  FServer.SetFault("LoginRecords", TSimFault::Canned(kMulti900).Repeat(2));
  TLoginParams params;
  params.EmplID.SetValue(std::string("demo"), "=");
  TLoginList list;
  TResponse reply = FFacade->FetchWorkLog(params, list);
  EXPECT_EQ(Paths(), (TPaths{"LoginRecords", "Logon", "LoginRecords"}));
  EXPECT_FALSE(reply.TokenValid());
  ASSERT_GE(reply.Count(), 1);
  EXPECT_EQ(reply.GetEntries()[0].ResponseCode, 900);
  EXPECT_EQ(list.Count(), 0);
}

// A code 900 that comes without a message is still a rejected token: every operation with a
// repeat scheme logs on again and asks once more.
TEST_F(TFacadeTest, Code900WithoutAMessageStillRepeats) {
  for (const TOpCase& op : kOps) {
    if (op.Repeats == TRepeats::No) continue;
    SCOPED_TRACE(op.Name);
    ExpectRepeatAfterBare900(op.Endpoint, [&] { op.Run(*FFacade); });
  }
}

// A reply that does not answer a list fetch, in every form the server and the connector give
// one: the caller's list stays empty, and where the fetch hands back a reply, that reply says
// it failed.
TEST_F(TFacadeTest, ListFetchesTellABadReplyAndBringNoRows) {
  // Covers single and multiple entries with and without a message, then bodies that are not usable
  // JSON: a page of HTML, nothing at all, and a result cut off in the middle. In the entry list
  // with 200 and then 500 the failure stands second, so looking at the first entry alone would
  // take it for a success.
  const char* const bad[] = {
      R"({"Response":{"ResponseCode":300,"ResponseMessage":"Flutt"}})",
      R"({"Response":{"ResponseCode":500}})",
      R"({"Response":{"ResponseCode":500,"ResponseMessage":"Villa"}})",
      R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})",
      R"({"Response":{"ResponseCode":900}})",
      R"({"MultiResponse":[{"ResponseCode":300}]})",
      R"({"MultiResponse":[{"ResponseCode":500,"MessageHeader":"H","ResponseMessage":"Villa"}]})",
      R"({"MultiResponse":[{"ResponseCode":900}]})",
      R"({"MultiResponse":[{"ResponseCode":200,"ResponseMessage":"2 av 3"},{"ResponseCode":500}]})",
      "<html><body><h1>Villa</h1></body></html>",
      "",
      R"({"Result":{"Items":[{"ID":1},{"ID)",
  };
  std::vector<std::pair<std::string, TSimFault>> faults;
  for (const char* body : bad) faults.emplace_back(body, TSimFault::Canned(body));
  // The body claims 200, so the failure is told by the HTTP status alone. A fetch that trusted the
  // body would report success here.
  faults.emplace_back("HTTP 500",
                      TSimFault::WithStatus(500, R"({"Response":{"ResponseCode":200}})"));
  faults.emplace_back("fixed 503", TSimFault::Drop());
  for (const TOpCase& op : kOps) {
    if (op.Sees == TSees::NotAList) continue;
    for (const auto& [name, fault] : faults) {
      SCOPED_TRACE(std::string(op.Name) + ": " + name);
      LogOn();
      // Set without Repeat, so the fault stays in force. That matters for the 900 bodies: a fetch
      // with a repeat scheme asks a second time and must meet the bad reply again.
      FServer.SetFault(op.Endpoint, fault);
      TOutcome outcome;
      // The assignment is inside the macro so that the outcome can be checked afterwards. If the
      // call throws, Rows is still empty and the next ASSERT ends the test.
      EXPECT_NO_THROW(outcome = op.Run(*FFacade));
      ASSERT_TRUE(outcome.Rows);
      EXPECT_EQ(*outcome.Rows, 0u);
      // The row count holds for each list fetch. Beyond that, the check depends on what the
      // operation returns: a reply needs a failing entry, a record needs a code that is no
      // success, and for ListOnly rows nothing more is asked.
      if (op.Sees == TSees::ErrorEntry) {
        ASSERT_TRUE(outcome.Reply);
        EXPECT_TRUE(test_support::TellsFailure(*outcome.Reply));
      } else if (op.Sees == TSees::ErrorCode) {
        ASSERT_TRUE(outcome.Rec);
        EXPECT_FALSE(outcome.Rec->IsSuccess());
      }
    }
  }
}

// A write's reply without any entry says nothing about the token, and the write may have been
// stored: it is handed back as it came, with no new logon.
TEST_F(TFacadeTest, WriteReplyWithoutEntriesIsHandedBackWithoutRepeat) {
  struct TCase {
    const char* Name;
    const char* Endpoint;
    TResponse (*Run)(INrvProcessMain&);
  };
  const TCase cases[] = {
      {"PostWorkLogExtRelation",
       "LoginRecExtRelation",
       [](INrvProcessMain& F) {
         return F.PostWorkLogExtRelation({1, 77, ""});
       }},
      {"CreateInvoiceFromWork",
       "Commands",
       [](INrvProcessMain& F) { return F.CreateInvoiceFromWork(TWorkHeaderParams()); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LogOn();
    FServer.SetFault(c.Endpoint, TSimFault::Canned(""));
    const TResponse reply = c.Run(*FFacade);
    EXPECT_TRUE(reply.GetEntries().empty());
    // The flag says the token is not valid although no 900 came. A repeat that went by the flag
    // alone would send the write twice, so for writes an empty reply must not count as a
    // rejection.
    EXPECT_FALSE(reply.TokenValid());
    EXPECT_EQ(Paths(), TPaths{c.Endpoint});
  }
}

TEST_F(TFacadeTest, CheckResponseGivesARecordWithoutCode902AndNoRepeat) {
  LogOn();
  FServer.SetFault("WorkHeaders", TSimFault::Canned(R"({"Response":{"ReplyID":17}})"));
  TWorkHeaderRec work;
  work.ID = 1001;
  TResponseRec reply = FFacade->PostWorkHeader(work, work);
  EXPECT_EQ(Paths(), TPaths{"WorkHeaders"});
  EXPECT_EQ(reply.GetDescription(), "Unknown Error");
  // The reply had a record but no code. Decoding fills in 902, and since that is not 900 the post
  // stays at one request.
  EXPECT_EQ(reply.GetResponseCode(), 902);
  const auto debug = FacadeLines(TLogMsgType::MsgDebugInfo);
  ASSERT_EQ(debug.size(), 1u);
  // rfind with position 0 looks at the start of the text only, so this is a "starts with" test.
  // The logged JSON already has the code 902, which the server never sent: the line shows the
  // record after decoding, not the bytes received.
  EXPECT_EQ(debug[0].rfind("CHECK RESPONSE SUCCES: {\"Response\":{\"ResponseCode\":902", 0), 0u)
      << debug[0];
}

TEST_F(TFacadeTest, CheckResponseRepeatsOnlyOnCode900) {
  struct TCase {
    int Code;
    bool Repeats;
  };
  for (const TCase c :
       {TCase{200, false}, TCase{404, false}, TCase{503, false}, TCase{900, true}}) {
    SCOPED_TRACE(c.Code);
    LogOn();
    // The fault serves one request, so in the 900 case the second post is answered by the endpoint
    // itself.
    FServer.SetFault("WorkHeaders", TSimFault::Canned(EncodeJSONReply(c.Code, "x", 0)).Repeat(1));
    TWorkHeaderRec work;
    work.ID = 1001;
    FFacade->PostWorkHeader(work, work);
    EXPECT_EQ(Paths(),
              c.Repeats ? (TPaths{"WorkHeaders", "Logon", "WorkHeaders"}) : TPaths{"WorkHeaders"});
  }
}

// ---- Arguments the facade builds ------------------------------------------------------------

TJSONValue ParamsOf(const TSimRequest& ARequest, const std::string& AName) {
  const TJSONValue body = ParseJson(ARequest.Body).value();
  // The body is const, so operator[] cannot add a missing key and requires that it exists. AName
  // must therefore be the name under which the request holds its parameters, such as "Employees".
  return body["Request"][AName]["Params"];
}

TEST_F(TFacadeTest, GetEmployeeActivatesOnlyTheGivenConditions) {
  struct TCase {
    const char* EmplID;
    std::int32_t ID;
    const char* Params;
  };
  // An empty EmplID and an ID of zero or less add no condition, so ("", -3) sends the same empty
  // list as ("", 0). With both given, EmplID comes before ID. The JSON is compared as text, so the
  // order of conditions and keys counts.
  const TCase cases[] = {
      {"", 0, "[]"},
      {"demo", 0, R"([{"EmplID":"demo","SQLOperator":"="}])"},
      {"", 2, R"([{"ID":2,"SQLOperator":"="}])"},
      {"", -3, "[]"},
      {"demo", 1, R"([{"EmplID":"demo","SQLOperator":"="},{"ID":1,"SQLOperator":"="}])"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.EmplID) + "/" + std::to_string(c.ID));
    LogOn();
    FFacade->GetEmployee(c.EmplID, c.ID);
    ASSERT_EQ(Paths(), TPaths{"Employees"});
    EXPECT_EQ(DumpJson(ParamsOf(FServer.Requests()[0], "Employees")), c.Params);
  }
}

TEST_F(TFacadeTest, GetEmployeeWritesTheCallersRecordOnlyWhenOneCameBack) {
  LogOn();
  TEmployeeRec employee;
  // A marker to detect a write. The unknown employee must leave it alone, although the request
  // itself went through; the found one replaces it.
  employee.Name = "kept";
  EXPECT_FALSE(FFacade->GetEmployee("nobody", 0, employee));
  EXPECT_EQ(employee.Name.Value(), "kept");
  EXPECT_TRUE(FFacade->GetEmployee("demo", 0, employee));
  EXPECT_EQ(employee.Name.Value(), "Demo");
  EXPECT_EQ(employee.ID.Value(), 1);

  // The same rule on the other failing path: the refresh is refused, the employee request is never
  // sent, and the caller's record keeps its marker again.
  Expire();
  RefuseLogons();
  employee.Name = "kept";
  EXPECT_FALSE(FFacade->GetEmployee("demo", 0, employee));
  EXPECT_EQ(employee.Name.Value(), "kept");
}

TEST_F(TFacadeTest, GetUserRightsSendsBothConditionsAlsoWhenEmpty) {
  LogOn();
  // The empty object type still goes out as a condition, unlike in GetEmployee, where an empty
  // EmplID is left out.
  const std::optional<TUserRights> rights = FFacade->GetUserRights("demo", "");
  ASSERT_TRUE(rights.has_value());
  ASSERT_EQ(Paths(), TPaths{"UserRights"});
  EXPECT_EQ(DumpJson(ParamsOf(FServer.Requests()[0], "UserRights")),
            R"([{"EmplID":"demo","SQLOperator":"="},{"ObjectType":"","SQLOperator":"="}])");
}

TEST_F(TFacadeTest, FetchWorkCategoriesAlwaysAsksWithIdZero) {
  LogOn();
  TWorkerGroupList list;
  EXPECT_TRUE(FFacade->FetchWorkCategories(list));
  ASSERT_EQ(Paths(), TPaths{"WorkGroups"});
  EXPECT_EQ(DumpJson(ParamsOf(FServer.Requests()[0], "WorkGroups")),
            R"([{"ID":0,"SQLOperator":"="}])");
}

// The work types and groups hand back what the reply said, and the HTTP status stays readable;
// the categories are true once they ran, whatever came back.
TEST_F(TFacadeTest, CatalogueFetchesTellWhatTheReplySaid) {
  LogOn();
  FServer.SetFault("",
                   TSimFault::WithStatus(
                       404,
                       std::string(R"({"Response":{"ResponseCode":404,"ResponseMessage":""}})")));
  TWorkTypeList types;
  TWorkSubGroupList groups;
  TWorkerGroupList categories;
  EXPECT_EQ(FFacade->FetchWorkTypes(TWorkTypeParams(), types).GetResponseCode(), 404);
  // Read before the next fetch, because the status belongs to the latest request.
  EXPECT_EQ(FFacade->LastHttpStatus(), 404);
  EXPECT_EQ(FFacade->FetchWorkSubGroups(TMainAndSubGroupParams(), groups).GetResponseCode(), 404);
  EXPECT_TRUE(FFacade->FetchWorkCategories(categories));
  // Counts are never negative, so a sum of zero means that each of the three lists is empty.
  EXPECT_EQ(types.Count() + groups.Count() + categories.Count(), 0);
  EXPECT_EQ(Paths(), (TPaths{"WorkTypes", "WorkSubGroups", "WorkGroups"}));
}

TEST_F(TFacadeTest, ReservedOperationsDoNothingWhateverTheToken) {
  // The order matters: the second round makes no logon of its own but expires the token that the
  // first round obtained.
  for (bool loggedOn : {true, false}) {
    SCOPED_TRACE(loggedOn);
    if (loggedOn) {
      LogOn();
    } else {
      Expire();
    }
    // Logging on or expiring may leave requests and lines behind. Clearing both here makes the
    // empty lists below speak for the reserved calls alone.
    FServer.ClearRequests();
    FLog->Clear();
    FFacade->Reserved49(1);
    FFacade->Reserved50(2);
    FFacade->Reserved51();
    FFacade->Reserved52();
    FFacade->Reserved53();
    EXPECT_FALSE(FFacade->Reserved56(3));
    FFacade->ExportProjects();
    EXPECT_TRUE(FServer.Requests().empty());
    EXPECT_TRUE(FLog->Lines().empty());
  }
}

// ---- The paged works fetch ------------------------------------------------------------------

// Page 1 ends at work 2, page 2 holds work 3. The first run rejects page 2.
TEST_F(TFacadeTest, RepeatedPagedFetchStartsFromTheCallersListAsItCame) {
  LogOn();
  const TApiWork codec;
  // Builds a reply body with the project's own encoder, so the script has the format the fetch
  // decodes. ALast is the ID the next page goes on from; -1 marks the last page.
  auto page = [&codec](std::initializer_list<std::int32_t> AIDs, std::int32_t ALast) {
    TWorkHeaderList works;
    for (std::int32_t id : AIDs) {
      TWorkHeaderRec work;
      work.ID = id;
      work.WorkType = 2;
      works.Add(work);
    }
    return codec.ConvertProjectHeadersToJSONArray(works, ALast);
  };
  const std::vector<std::string> script = {page({1, 2}, 2),
                                           kMulti900,
                                           page({1, 2}, 2),
                                           page({3}, -1)};
  // The handler is a lambda with const captures, so a plain counter captured by value could not be
  // advanced. The shared pointer allows it and also keeps the counter alive as long as the
  // handler. A fifth request would make at() throw instead of serving a page twice.
  auto served = std::make_shared<std::size_t>(0);
  FServer.Handle("WorkHeaders", [script, served](const TSimRequest&) {
    return TSimReply{200, script.at((*served)++)};
  });

  TWorkHeaderList list;
  // A row the caller already had before the fetch. It must survive the repeat, so the facade
  // cannot simply clear the list before it starts again.
  TWorkHeaderRec earlier;
  earlier.ID = 99;
  list.Add(earlier);
  const TResponse reply =
      FFacade->FetchWorkHeaders(std::make_shared<TNrvMessages>(), TWorkHeaderParams(), list);
  // Page 1 arrives, page 2 is rejected, and after the logon the fetch begins again at page 1 and
  // does not go on from page 2.
  EXPECT_EQ(Paths(), (TPaths{"WorkHeaders", "WorkHeaders", "Logon", "WorkHeaders", "WorkHeaders"}));
  std::vector<std::int32_t> ids;
  for (const TWorkHeaderRec& work : list) ids.push_back(work.ID.Value());
  // When the rejection comes, works 1 and 2 are already in the list. Unless the list is put back
  // to its incoming state, the result would be 99, 1, 2, 1, 2, 3.
  EXPECT_EQ(ids, (std::vector<std::int32_t>{99, 1, 2, 3}));
  // The reply of the rejected run must not be carried into the final one, or the caller would take
  // a complete list for a failed fetch.
  for (const auto& entry : reply.GetEntries()) EXPECT_NE(entry.ResponseCode, 900);
}

// ---- The clocking post ------------------------------------------------------------------------

TEST_F(TFacadeTest, ClockingPostIsRepeatedOnlyAfterCode900) {
  const std::string rejected =
      R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})";
  // Each case sets either Fault, which scripts the server's answer, or Reject, which makes the
  // server turn down the token itself. With Reject, the repeat carries a new token and is really
  // stored.
  struct TCase {
    const char* Name;
    std::optional<TSimFault> Fault;
    std::optional<TTokenErrorForm> Reject;
    TPostOutcome Outcome;
    TPaths Paths;
  };
  // An empty body with status 200 counts as stored. A 503 leaves it open whether the server kept
  // the clocking, so the outcome is Unknown and nothing is sent again. A 900 is a clear refusal:
  // it allows one repeat, and a second 900 makes the outcome Failed, not Unknown.
  const TCase cases[] = {
      {"empty 200", TSimFault::Canned(""), std::nullopt, TPostOutcome::Stored, {"LoginRecords"}},
      {"503", TSimFault::WithStatus(503), std::nullopt, TPostOutcome::Unknown, {"LoginRecords"}},
      {"Response 900",
       std::nullopt,
       TTokenErrorForm::Response,
       TPostOutcome::Stored,
       {"LoginRecords", "Logon", "LoginRecords"}},
      {"MultiResponse 900",
       std::nullopt,
       TTokenErrorForm::MultiResponse,
       TPostOutcome::Stored,
       {"LoginRecords", "Logon", "LoginRecords"}},
      {"900 met again by the repeat",
       TSimFault::Canned(rejected).Repeat(2),
       std::nullopt,
       TPostOutcome::Failed,
       {"LoginRecords", "Logon", "LoginRecords"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LogOn();
    if (c.Fault) FServer.SetFault("LoginRecords", *c.Fault);
    if (c.Reject) RejectOnServer(*c.Reject);
    EXPECT_EQ(FFacade->PostWorkLogRec(DemoClocking()).Outcome, c.Outcome);
    EXPECT_EQ(Paths(), c.Paths);
  }
}

// Nothing goes out without a valid token, so the clocking is known not to be stored.
TEST_F(TFacadeTest, ClockingPostRefusedForWantOfATokenIsADefiniteFailure) {
  LogOn();
  Expire();
  RefuseLogons();
  FServer.ClearRequests();
  EXPECT_EQ(FFacade->PostWorkLogRec(DemoClocking()).Outcome, TPostOutcome::Failed);
  EXPECT_EQ(Paths(), (TPaths{"Logon"}));
}

// Counts the clockings through the facade's own fetch, which sends one "LoginRecords" request. The
// reply is not looked at, so a failed fetch would count as 0.
std::int32_t StoredClockings(INrvProcessMain& AFacade) {
  TLoginParams params;
  params.EmplID.SetValue(std::string("demo"), "=");
  TLoginList list;
  AFacade.FetchWorkLog(params, list);
  return list.Count();
}

// Writes go on a fresh connection, so a server that drops a kept-alive one never makes the
// terminal send the clocking again; nor does a reply lost after the server stored it.
TEST_F(TFacadeTest, DroppedConnectionNeverStoresTheClockingTwice) {
  struct TCase {
    const char* Name;
    TSimFault Fault;
  };
  // The first case drops a connection that is used again, before the post can be answered on it.
  // The second lets the server handle the post and then loses the reply, once.
  const TCase cases[] = {
      {"drop reused", TSimFault::DropReused()},
      {"drop after", TSimFault::Drop(TSimWhen::After).Repeat(1)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LogOn();
    // Besides giving the count, this fetch warms up the connection: it is the request whose Reused
    // flag is checked next.
    const std::int32_t before = StoredClockings(*FFacade);
    const std::vector<TSimRequest> warm = FServer.Requests();
    ASSERT_EQ(warm.size(), 1u);
    EXPECT_TRUE(warm[0].Reused);  // the connection is kept alive, so the fault could act
    FServer.ClearRequests();

    FServer.SetFault("LoginRecords", c.Fault);
    FFacade->PostWorkLogRec(DemoClocking());
    const std::vector<TSimRequest> posts = FServer.Requests();
    // One post and no more: neither the client library nor the facade has sent it a second time
    // after the drop.
    ASSERT_EQ(posts.size(), 1u);
    // The post did not take the warm connection, so the drop of a reused one could not hit it.
    // Handled then shows that the server did process this single post.
    EXPECT_FALSE(posts[0].Reused);
    EXPECT_TRUE(posts[0].Handled);
    // The count below uses the same endpoint and may use a kept-alive connection, so a fault still
    // in force could drop it and spoil the number.
    FServer.ClearFaults();
    EXPECT_EQ(StoredClockings(*FFacade), before + 1);
  }
}

// ---- The forwarding shape itself ----------------------------------------------------------

class TFacadeProbe : public TProcessNrvMain {
 public:
  using TProcessNrvMain::Command;
  using TProcessNrvMain::Forward;
  using TProcessNrvMain::TProcessNrvMain;
};

// A process object that counts how many of its kind are alive. Forward and Command create one for
// a call and pass it to the target; the count shows that it exists while the target runs and is
// destroyed when the target throws. Alive is static and shared by the tests, so it must be back at
// 0 after each call.
class TCountingProcess : public TProcessNrvBase {
 public:
  TCountingProcess(TApiNorvaneRestConnector& AConnector, const TClientAccesToken& AToken)
      : TProcessNrvBase(AConnector, AToken) {
    ++Alive;
  }
  ~TCountingProcess() override { --Alive; }
  static inline int Alive = 0;
};

// What a target throws never reaches the caller: it ends as the failure of the operation's
// result, in the reply the caller holds, and the process object is gone all the same.
TEST_F(TFacadeTest, TargetExceptionBecomesTheOperationsFailure) {
  TFacadeProbe probe(FServer.BaseURL());
  // Also checks that exactly one process object exists at the moment of the throw, so an object
  // left over from an earlier call would show up in the next one.
  const auto throwing = [](TCountingProcess&) {
    EXPECT_EQ(TCountingProcess::Alive, 1);
    throw EJsonError("bad value");
  };
  // Check::None lets the call through without a token, so this probe never needs to log on. The
  // target's return type decides in which form the failure comes back, which is why the calls
  // below differ in little else.
  const auto forward = [&](auto ACall) {
    return probe.Forward<TCountingProcess>(Check::None, Repeat::OnFlag, Refused::Nothing(), ACall);
  };

  TResponse reply;
  // The return type is spelled out because it cannot be deduced from an empty brace list, and
  // because it selects the result type of Forward.
  EXPECT_NO_THROW(reply = forward([&](TCountingProcess& P) -> TResponse {
                    throwing(P);
                    return {};
                  }));
  ASSERT_EQ(reply.Count(), 1);
  EXPECT_EQ(reply.GetEntries()[0].ResponseCode, 400);
  EXPECT_EQ(reply.GetEntries()[0].ResponseMessage, "bad value");

  TResponseRec rec;
  EXPECT_NO_THROW(rec = forward([&](TCountingProcess& P) -> TResponseRec {
                    throwing(P);
                    return {};
                  }));
  EXPECT_EQ(rec.GetResponseCode(), 400);
  EXPECT_EQ(rec.GetResponseMessage(), "bad value");

  // Starts out filled, so an empty value afterwards can only come from the failed call.
  std::optional<bool> value = true;
  EXPECT_NO_THROW(value = forward([&](TCountingProcess& P) -> std::optional<bool> {
                    throwing(P);
                    return true;
                  }));
  EXPECT_FALSE(value.has_value());

  // A clocking post may have gone out before the failure: its outcome is unknown.
  TPostResult post;
  // Starts as Stored for the same reason: a result that was never assigned would fail the check.
  post.Outcome = TPostOutcome::Stored;
  EXPECT_NO_THROW(post = forward([&](TCountingProcess& P) -> TPostResult {
                    throwing(P);
                    return {};
                  }));
  EXPECT_EQ(post.Outcome, TPostOutcome::Unknown);

  // A target that writes into the caller's reply, and a command that tells its messages.
  TResponse callers;
  // IntoReply turns a target without a result into one whose failure lands in the caller's own
  // reply object, so the return value is not needed here.
  EXPECT_NO_THROW(forward(nrvfacade::IntoReply(callers, throwing)));
  ASSERT_EQ(callers.Count(), 1);
  EXPECT_EQ(callers.GetEntries()[0].ResponseCode, 400);
  TNrvMessages messages;
  EXPECT_NO_THROW(
      probe.Command<TCountingProcess>(Check::None,
                                      Refused::Nothing(),
                                      messages,
                                      [&](TCountingProcess& P, INrvMessages&) -> TResponseRec {
                                        throwing(P);
                                        return {};
                                      }));
  // A command reports through the messages object: the exception text arrives as one message of
  // type MsgError.
  ASSERT_EQ(messages.GetMessageList().size(), 1u);
  EXPECT_EQ(messages.GetMessageList()[0].MsgType, TNrvMsgType::MsgError);
  EXPECT_EQ(messages.GetMessageList()[0].MessageText, "bad value");
  // All six calls ended in an exception, and each of them destroyed its process object.
  EXPECT_EQ(TCountingProcess::Alive, 0);
}

TEST_F(TFacadeTest, LogonReplySchemeReplacesTheReplyBeforeTheRepeat) {
  TFacadeProbe probe(FServer.BaseURL());
  std::string message;
  ASSERT_TRUE(probe.Logon(DemoUser(), message));
  FServer.ClearRequests();
  FServer.Tokens().SetErrorForm(TTokenErrorForm::MultiResponse);
  // Expires the token on the server only. The facade still holds it as valid, so the Full check
  // passes and the rejection comes from the server's reply.
  FServer.Tokens().ExpireNow(probe.GetAccesToken().GetValue());
  TLoginParams params;
  params.EmplID.SetValue(std::string("demo"), "=");
  TLoginList list;
  const TResponse reply = probe.Forward<TProcessNrvWork>(
      Check::Full,
      Repeat::WithLogonReply,
      Refused::Log(kLogonFailed),
      [&](TProcessNrvWork& P) { return P.FetchWorkLog(params, list); });
  EXPECT_EQ(Paths(), (TPaths{"LoginRecords", "Logon", "LoginRecords"}));
  // At least one entry from the logon and one from the repeated fetch.
  ASSERT_GE(reply.Count(), 2);
  const auto& first = reply.GetEntries()[0];
  // The logon's entry stands first and the repeat's entries follow it. The loop below shows that
  // the rejected reply was replaced and not extended, since its 900 entry is gone.
  EXPECT_EQ(first.ResponseCode, 200);
  EXPECT_EQ(first.MsgHeader, "Login feilur");
  EXPECT_EQ(first.ResponseMessage, "Innrita\xC3\xB0ur");
  for (const auto& entry : reply.GetEntries()) EXPECT_NE(entry.ResponseCode, 900);
  EXPECT_EQ(FacadeLines(TLogMsgType::MsgDebugInfo), (std::vector<std::string>{"RefreshToken: "}));
}

// Every fetch of the table adds an entry of its own even for an empty reply, so the rule for a
// reply that received no entry is shown on the forwarding shape directly.
TEST_F(TFacadeTest, ReplyWithoutEntriesCountsAsRejectedForAFetchOnly) {
  struct TCase {
    const char* Name;
    Repeat Scheme;
    int Calls;
    TPaths Paths;
  };
  // Calls counts how often the target ran. The target sends nothing itself, so Paths holds the
  // logon at most: with OnFlag it runs, "Logon" goes out, and it runs again, giving 2 and
  // {"Logon"}. The other two schemes take the empty reply as final after one run.
  const TCase cases[] = {
      {"fetch", Repeat::OnFlag, 2, {"Logon"}},
      {"write", Repeat::OnFlagWrite, 1, {}},
      {"none", Repeat::None, 1, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFacadeProbe probe(FServer.BaseURL());
    std::string message;
    ASSERT_TRUE(probe.Logon(DemoUser(), message));
    FServer.ClearRequests();
    int calls = 0;
    probe.Forward<TCountingProcess>(Check::Full,
                                    c.Scheme,
                                    Refused::Log(kLogonFailed),
                                    [&calls](TCountingProcess&) {
                                      ++calls;
                                      // A reply that received no entry, which is the case the
                                      // schemes treat differently. The repeat returns the same
                                      // again, and the count of 2 shows that it does not lead to a
                                      // third run.
                                      return TResponse();
                                    });
    EXPECT_EQ(calls, c.Calls);
    EXPECT_EQ(Paths(), c.Paths);
  }
}

// The refusal forms the back-office operations use besides the ones of the table above.
TEST_F(TFacadeTest, RefusalFormsWriteTheirLineOrTheirCode) {
  TFacadeProbe probe(FServer.BaseURL());  // never logged on: the validity test refuses
  auto target = [](TCountingProcess&) {
    // With no token the validity test has to stop the call before the target, so merely getting
    // here is a failure.
    ADD_FAILURE() << "a refused operation called its target";
    return TResponseRec();
  };
  FLog->Clear();
  TResponseRec logged = probe.Forward<TCountingProcess>(Check::Valid,
                                                        Repeat::None,
                                                        Refused::Log("Error: A."),
                                                        target);
  TResponseRec errored = probe.Forward<TCountingProcess>(Check::Valid,
                                                         Repeat::None,
                                                         Refused::Error("Error: B."),
                                                         target);
  TResponseRec coded = probe.Forward<TCountingProcess>(Check::Valid,
                                                       Repeat::None,
                                                       Refused::Code900("Error: C."),
                                                       target);
  // Needs its own target: this refusal puts its entry into a TResponse, while the shared target
  // returns a TResponseRec.
  const TResponse reply =
      probe.Forward<TCountingProcess>(Check::Valid,
                                      Repeat::None,
                                      Refused::Reply900(),
                                      [](TCountingProcess&) { return TResponse(); });
  // Log and Error tell the caller nothing but an unfilled record. Code900 also sets the code, so
  // there the caller can recognise the refusal from the result.
  EXPECT_FALSE(logged.GetDescription().has_value());
  EXPECT_FALSE(errored.GetDescription().has_value());
  EXPECT_EQ(coded.GetResponseCode(), 900);
  EXPECT_EQ(reply.Count(), 1);
  EXPECT_FALSE(reply.TokenValid());

  const auto lines = FLog->Lines();
  // Four refusals but three lines: Reply900 writes none, and neither does the validity test
  // itself.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Msg, "Error: A.");
  // Log and Error write a line of the same type and differ in the logger call they go through,
  // which ViaLogError records.
  EXPECT_FALSE(lines[0].ViaLogError);
  EXPECT_EQ(lines[1].Msg, "Error: B.");
  EXPECT_TRUE(lines[1].ViaLogError);
  EXPECT_EQ(lines[2].Msg, "Error: C.");
  for (const auto& line : lines) EXPECT_EQ(line.Type, TLogMsgType::MsgError);
  EXPECT_TRUE(FServer.Requests().empty());
}

}  // namespace
}  // namespace tidora
