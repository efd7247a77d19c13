// Every road that posts a clocking, each with every kind of fault the network can give its
// post, and where the post's outcome was unknown, with the faults the read of the open
// clockings can give on the retry; then the roads where the employee goes back and chooses
// otherwise between the failed press and the next. All against the stand-in. The oracle is the
// same for all: once the employee has pressed again where the terminal said "Fekk ikki goymt
// stempling.", the clockings the server holds are exactly the ones the employee meant by the
// last choice (none twice, none missing, none left open that was ended), and the terminal said
// "stored" only when the server held them.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/AppFixture.h"

namespace tidora {
namespace {

using namespace std::chrono_literals;
using test_support::TAppClockTest;
using test_support::Unix;

// Each post waits at most this long for its reply here; a reply later than it is lost. Long
// enough that no loopback reply of a busy sanitizer build comes later by itself.
constexpr auto kTimeout = 1s;

// One road to a press that posts, and the clockings the employee means by it. The press
// returns whether the terminal told the employee that everything was stored.
struct TRoad {
  const char* Name;
  // The data of the stand-in before the employee logs on.
  std::function<void(TSimServer&)> Prepare;
  // Walks to the press; the press's moment is the clock when it returns.
  std::function<void(test_support::TFakeWindow&)> Walk;
  // The fault hits the post that carries an "ID" (an end, a remark), else the new clocking's.
  bool FaultOnUpdate;
  std::function<bool(test_support::TFakeWindow&)> Press;
  // The employee's clockings as StoredClockingTexts() writes them, given the moment of the
  // first press and of the first press after the change.
  std::function<std::vector<std::string>(std::int64_t, std::int64_t)> Intended;
  // Between the failed press and the next: back from the commit page and another choice.
  std::function<void(test_support::TFakeWindow&)> Change = nullptr;
};

struct TFault {
  const char* Name;
  // Applied to one post; none for the token rejection, which the server's token store makes.
  std::optional<TSimFault> Fault;
  bool RejectToken;
  bool ToldStored;  // what the first press is told
  // Applied to the reads of the open clockings of the second press, when that press reads
  // them before it posts (the first post's outcome was unknown); the press fails, posting
  // nothing, and the third goes without faults.
  std::optional<TSimFault> ReadFault = std::nullopt;
};

void AddEvasOpenClocking(TSimServer& AServer) {
  AServer.WithData([](TJSONValue& AData) {
    AData["LoginRecords"].push_back({{"ID", 5},
                                     {"EmplID", "eva"},
                                     {"WorkType", 2},
                                     {"WorkNo", 2001},
                                     {"WorkStart", Unix(2026, 12, 21, 7)},
                                     {"WorkEnd", UnixNullDate},
                                     {"Remarks", "Fyrst"},
                                     {"DataAreaID", 1}});
  });
}

std::string Clocking(int AType,
                     int AWork,
                     std::int64_t AStart,
                     std::optional<std::int64_t> AEnd,
                     const std::string& AGroups = "",
                     const std::string& ARemarks = "") {
  return test_support::ClockingText(AType, AWork, AGroups, AStart, AEnd, ARemarks);
}

const std::int64_t kEvasStart = Unix(2026, 12, 21, 7);

bool Commit(test_support::TFakeWindow& AWindow) {
  return AWindow.PressCommit();
}
bool EndWork(test_support::TFakeWindow& AWindow) {
  AWindow.PressStart();
  return !AWindow.Main->PostFailed() && AWindow.Shown() == &AWindow.TabLogin;
}

void SwitchToWork2002(test_support::TFakeWindow& AWindow) {
  AWindow.SwitchWork();
  AWindow.PickWorkType(2);
  AWindow.PickWork(2);
}
// The switch's moment is the press's: the choice takes no time on the fixed clock. The new
// clocking starts a second after it, whenever the choice is made again.
std::function<std::vector<std::string>(std::int64_t, std::int64_t)> SwitchedTo(
    int AType, int AWork, std::string AGroups = "") {
  return [=](std::int64_t AMoment, std::int64_t) {
    return std::vector{Clocking(2, 2001, kEvasStart, AMoment, "", "Fyrst"),
                       Clocking(AType, AWork, AMoment + 1, {}, AGroups)};
  };
}
const auto Switched = SwitchedTo(2, 2002);

// From the work-type page: work 1001 of type 1 with its groups 100/1000.
void PickGroups100And1000(test_support::TFakeWindow& AWindow) {
  AWindow.PickWorkType(1);
  AWindow.PickWork(1);
  AWindow.PickGroup(3);  // main group 100
  AWindow.PickGroup(2);  // its sub group 1000
}
void SwitchToGroups100And1000(test_support::TFakeWindow& AWindow) {
  AWindow.SwitchWork();
  PickGroups100And1000(AWindow);
}

// The changes, from the commit page. On the group page the list still holds the sub groups of
// the main group picked; a second "back" loads the main groups again.
void OtherSubGroup(test_support::TFakeWindow& AWindow) {
  AWindow.Back();
  AWindow.PickGroup(1);  // sub group 1001 of main group 100
}
void OtherMainGroup(test_support::TFakeWindow& AWindow) {
  AWindow.Back();
  AWindow.Back();
  AWindow.PickGroup(2);  // main group 101
  AWindow.PickGroup(1);  // its sub group 1010
}
// The other of the two works of type 2 (2001 is the first item, 2002 the second).
void OtherWork(test_support::TFakeWindow& AWindow) {
  const bool first = AWindow.Main->LoginRec().WorkNo.Value() == 2001;
  AWindow.Back();
  AWindow.PickWork(first ? 2 : 1);
}
void SameWorkAgain(test_support::TFakeWindow& AWindow) {
  AWindow.Back();
  AWindow.PickWork(1);
}
void OtherWorkTypeWithGroups(test_support::TFakeWindow& AWindow) {
  AWindow.Back();
  AWindow.Back();
  PickGroups100And1000(AWindow);
}
// Work type 10 lists a work 2002 too (AddAWorkOfTypeTenNumbered2002).
void OtherWorkTypeSameWorkNumber(test_support::TFakeWindow& AWindow) {
  AWindow.Back();
  AWindow.Back();
  AWindow.PickWorkType(4);  // type 10
  AWindow.PickWork(1);      // its work 2002
}

void AddAWorkOfTypeTenNumbered2002(TSimServer& AServer) {
  AddEvasOpenClocking(AServer);
  AServer.WithData([](TJSONValue& AData) {
    AData["WorkHeaders"].push_back({{"ID", 2002},
                                    {"WorkName", "Eftirlit B"},
                                    {"WorkTypeID", 10},
                                    {"WorkStatus", 10},
                                    {"DataAreaID", 1}});
  });
}

void StartWork2001(test_support::TFakeWindow& AWindow) {
  AWindow.PressStart();
  AWindow.PickWorkType(2);
  AWindow.PickWork(1);
}
void StartWithGroups100And1000(test_support::TFakeWindow& AWindow) {
  AWindow.PressStart();
  PickGroups100And1000(AWindow);
}
// A start chosen again is posted with the moment of its own press.
std::function<std::vector<std::string>(std::int64_t, std::int64_t)> StartedAgain(
    int AType, int AWork, std::string AGroups = "") {
  return [=](std::int64_t, std::int64_t AAgain) {
    return std::vector{Clocking(AType, AWork, AAgain, {}, AGroups)};
  };
}

const TRoad kRoads[] = {
    {"Start",
     [](TSimServer&) {},
     StartWork2001,
     false,
     Commit,
     [](std::int64_t P, std::int64_t) { return std::vector{Clocking(2, 2001, P, {})}; }},
    {"StartOfTypeOneWithGroups",
     [](TSimServer&) {},
     StartWithGroups100And1000,
     false,
     Commit,
     [](std::int64_t P, std::int64_t) {
       return std::vector{Clocking(1, 1001, P, {}, "100/1000")};
     }},
    {"SwitchFaultOnTheEnded", AddEvasOpenClocking, SwitchToWork2002, true, Commit, Switched},
    {"SwitchFaultOnTheNew", AddEvasOpenClocking, SwitchToWork2002, false, Commit, Switched},
    {"Remark",
     AddEvasOpenClocking,
     [](test_support::TFakeWindow&) {},
     true,
     [](test_support::TFakeWindow& W) {
       // The editor joins the stored remark and the new text, as the remark frame does.
       return W.Main->SaveRemark(W.Main->LoginRec().Remarks.Value() + " Nýtt");
     },
     [](std::int64_t, std::int64_t) {
       return std::vector{Clocking(2, 2001, kEvasStart, {}, "", "Fyrst Nýtt")};
     }},
    {"End",
     AddEvasOpenClocking,
     [](test_support::TFakeWindow&) {},
     true,
     EndWork,
     [](std::int64_t P, std::int64_t) {
       return std::vector{Clocking(2, 2001, kEvasStart, P, "", "Fyrst")};
     }},
    {"AutoLoginPreset",
     [](TSimServer& S) {
       S.WithData([](TJSONValue& AData) {
         AData["AutoLogon"].push_back(
             {{"EmplID", "eva"}, {"WorkType", 2}, {"WorkNo", 2001}, {"DataAreaID", 1}});
       });
     },
     [](test_support::TFakeWindow& W) { W.PressStart(); },
     false,
     Commit,
     [](std::int64_t P, std::int64_t) { return std::vector{Clocking(2, 2001, P, {})}; }},
    // The choice changes after the failed press.
    {"StartThenOtherWork",
     [](TSimServer&) {},
     StartWork2001,
     false,
     Commit,
     StartedAgain(2, 2002),
     OtherWork},
    {"StartThenTheSameWorkPickedAgain",
     [](TSimServer&) {},
     StartWork2001,
     false,
     Commit,
     StartedAgain(2, 2001),
     SameWorkAgain},
    {"StartThenOtherWorkType",
     [](TSimServer&) {},
     StartWork2001,
     false,
     Commit,
     StartedAgain(1, 1001, "100/1000"),
     OtherWorkTypeWithGroups},
    {"StartWithGroupsThenOtherSubGroup",
     [](TSimServer&) {},
     StartWithGroups100And1000,
     false,
     Commit,
     StartedAgain(1, 1001, "100/1001"),
     OtherSubGroup},
    {"SwitchThenOtherSubGroup",
     AddEvasOpenClocking,
     SwitchToGroups100And1000,
     false,
     Commit,
     SwitchedTo(1, 1001, "100/1001"),
     OtherSubGroup},
    {"SwitchThenOtherMainGroup",
     AddEvasOpenClocking,
     SwitchToGroups100And1000,
     false,
     Commit,
     SwitchedTo(1, 1001, "101/1010"),
     OtherMainGroup},
    {"SwitchThenOtherWork",
     AddEvasOpenClocking,
     SwitchToWork2002,
     false,
     Commit,
     SwitchedTo(2, 2001),
     OtherWork},
    {"SwitchThenOtherWorkType",
     AddEvasOpenClocking,
     SwitchToWork2002,
     false,
     Commit,
     SwitchedTo(1, 1001, "100/1000"),
     OtherWorkTypeWithGroups},
    {"SwitchThenOtherWorkTypeSameWorkNumber",
     AddAWorkOfTypeTenNumbered2002,
     SwitchToWork2002,
     false,
     Commit,
     SwitchedTo(10, 2002),
     OtherWorkTypeSameWorkNumber},
};

const TFault kFaults[] = {
    {"NoFault", std::nullopt, false, true},
    {"BeforeTheStore", TSimFault::Drop(), false, false},
    {"ReplyLostAfterTheStore", TSimFault::Drop(TSimWhen::After), false, false},
    {"ReplyLaterThanTheTimeOut",
     TSimFault::Delayed(kTimeout + 500ms, TSimWhen::After),
     false,
     false},
    // The facade logs on again and posts once more.
    {"TokenRejected900", std::nullopt, true, true},
    {"RefusedWithCode500",
     TSimFault::Canned(R"({"Response":{"ResponseCode":500,"ResponseMessage":"Villa"}})"),
     false,
     false},
    // A proxy's page, or a server that says one thing in its status and another in its body.
    {"HttpStatus404WithASuccessBody",
     TSimFault::WithStatus(404, R"({"Response":{"ResponseCode":200,"ResponseMessage":"OK"}})"),
     false,
     false},
    // The reply to the stored post is lost, and then the read on the retry fails too.
    {"ReplyLostThenReadDropped", TSimFault::Drop(TSimWhen::After), false, false, TSimFault::Drop()},
    {"ReplyLostThenReadStatus500",
     TSimFault::Drop(TSimWhen::After),
     false,
     false,
     TSimFault::WithStatus(500, std::string("{}"))},
    {"ReplyLostThenReadRowsUndecodable",
     TSimFault::Drop(TSimWhen::After),
     false,
     false,
     TSimFault::Canned(R"({"Result":{"LoginRecords":{"Items":[{"ID":"x"}]}}})")},
    {"ReplyLostThenReadEmptyResult",
     TSimFault::Drop(TSimWhen::After),
     false,
     false,
     TSimFault::Canned(R"({"Result":{}})")},
    {"ReplyLostThenReadCode400",
     TSimFault::Drop(TSimWhen::After),
     false,
     false,
     TSimFault::Canned(R"({"Response":{"ResponseCode":400,"ResponseMessage":"Villa"}})")},
    {"ReplyLostThenRead900Twice",
     TSimFault::Drop(TSimWhen::After),
     false,
     false,
     TSimFault::Canned(R"({"Response":{"ResponseCode":900,"ResponseMessage":"T"}})").Repeat(2)},
};

// The requests since the last ClearRequests that were posts.
std::size_t Posts(const TSimServer& AServer) {
  std::size_t posts = 0;
  for (const TSimRequest& request : AServer.Requests("LoginRecords"))
    if (request.Body.find("\"Post\"") != std::string::npos) ++posts;
  return posts;
}

class TClockingFaultsTest : public TAppClockTest,
                            public ::testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  test_support::TScopedTransportLimits FShortLimits{kTimeout, kTimeout};
};

TEST_P(TClockingFaultsTest, TheServerHoldsWhatTheEmployeeMeant) {
  const TRoad& road = kRoads[std::get<0>(GetParam())];
  const TFault& fault = kFaults[std::get<1>(GetParam())];
  road.Prepare(FServer);
  StartLoggedOn();
  FClock->AdvanceMinutes(25);
  road.Walk(FWindow);
  const std::int64_t pressed = DateTimeToUnix(Now());

  if (fault.Fault) {
    TSimFault once = fault.Fault.value();
    const bool onUpdate = road.FaultOnUpdate;
    once.Only = [onUpdate](const TSimRequest& ARequest) {
      return ARequest.Body.find("\"Post\"") != std::string::npos &&
             (ARequest.Body.find("\"ID\":") != std::string::npos) == onUpdate;
    };
    FServer.SetFault("LoginRecords", once.Repeat(1));
  }
  if (fault.RejectToken) FServer.Tokens().ExpireNow(FMain->NrvProcess().GetAccesToken().GetValue());

  const bool stored = road.Press(FWindow);
  EXPECT_EQ(stored, fault.ToldStored);
  EXPECT_EQ(FMain->PostFailed(), !stored);
  // The press after the change is the one whose moment a start chosen again takes.
  std::int64_t again = pressed;
  if (!stored) {
    FServer.ClearFaults();
    FClock->AdvanceMinutes(3);  // the second press keeps the first one's moment
    if (road.Change) road.Change(FWindow);
    again = DateTimeToUnix(Now());
    if (fault.ReadFault) {
      TSimFault reads = fault.ReadFault.value();
      reads.Only = [](const TSimRequest& ARequest) {
        return ARequest.Body.find("\"Post\"") == std::string::npos;
      };
      FServer.SetFault("LoginRecords", reads);
      FServer.ClearRequests();
      EXPECT_FALSE(road.Press(FWindow));
      EXPECT_TRUE(FMain->PostFailed());
      EXPECT_EQ(Posts(FServer), 0u);
      FServer.ClearFaults();
      FClock->AdvanceMinutes(1);
    }
    EXPECT_TRUE(road.Press(FWindow));
    EXPECT_FALSE(FMain->PostFailed());
  }
  std::vector<std::string> intended = road.Intended(pressed, again);
  std::sort(intended.begin(), intended.end());
  EXPECT_EQ(StoredClockingTexts(), intended);
}

// The pairs that say something: a change follows only a press that failed, and a fault on the
// read only a press whose post may have been stored without "ID" (the new clocking's).
std::vector<std::tuple<int, int>> RoadsAndFaults() {
  std::vector<std::tuple<int, int>> pairs;
  for (int r = 0; r < static_cast<int>(std::size(kRoads)); ++r) {
    for (int f = 0; f < static_cast<int>(std::size(kFaults)); ++f) {
      if (kRoads[r].Change && kFaults[f].ToldStored) continue;
      if (kFaults[f].ReadFault && kRoads[r].FaultOnUpdate) continue;
      pairs.emplace_back(r, f);
    }
  }
  return pairs;
}

INSTANTIATE_TEST_SUITE_P(RoadsAndFaults,
                         TClockingFaultsTest,
                         ::testing::ValuesIn(RoadsAndFaults()),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& AInfo) {
                           return std::string(kRoads[std::get<0>(AInfo.param)].Name) + "_" +
                                  kFaults[std::get<1>(AInfo.param)].Name;
                         });

// The terminal's own post never reached the store; on the retry the read lists open work that
// is not this clocking: the same employee, type and work begun elsewhere at another moment,
// or a row of another employee with this very start that a server not applying the employee
// condition lists. Nothing is posted over it or beside it, and the press stays failed.
struct TElsewhere {
  const char* Name;
  std::function<TJSONValue(std::int64_t)> Row;  // given the moment of the press
  bool ListedDespiteTheEmployee;                // the read answers with that row alone
};

TJSONValue OpenRow(int AID, const std::string& AEmplID, std::int64_t AStart) {
  return {{"ID", AID},
          {"EmplID", AEmplID},
          {"WorkType", 2},
          {"WorkNo", 2001},
          {"WorkStart", AStart},
          {"WorkEnd", UnixNullDate},
          {"DataAreaID", 1}};
}

const TElsewhere kElsewhere[] = {
    {"SameWorkAnHourEarlier", [](std::int64_t P) { return OpenRow(50, "eva", P - 3600); }, false},
    {"SameWorkAMinuteEarlier", [](std::int64_t P) { return OpenRow(50, "eva", P - 60); }, false},
    {"AnotherEmployeeWithTheSameStart", [](std::int64_t P) { return OpenRow(60, "tor", P); }, true},
};

class TOpenElsewhereTest : public TAppClockTest, public ::testing::WithParamInterface<int> {
 protected:
  test_support::TScopedTransportLimits FShortLimits{kTimeout, kTimeout};
};

TEST_P(TOpenElsewhereTest, IsNeitherTakenForThisClockingNorPostedOver) {
  const TElsewhere& elsewhere = kElsewhere[GetParam()];
  StartLoggedOn();
  FClock->AdvanceMinutes(25);
  StartWork2001(FWindow);
  const std::int64_t pressed = DateTimeToUnix(Now());
  FServer.SetFault("LoginRecords", TSimFault::Drop().Repeat(1));
  ASSERT_FALSE(FWindow.PressCommit());
  const TJSONValue row = elsewhere.Row(pressed);
  AddClocking(row);
  if (elsewhere.ListedDespiteTheEmployee) {
    TJSONValue reply = {{"Result", {{"LoginRecords", {{"Items", TJSONValue::array({row})}}}}}};
    FServer.SetFault("LoginRecords", TSimFault::Canned(reply.dump()));
  }
  const std::vector<std::string> evas = StoredClockingTexts();
  const std::vector<std::string> tors = StoredClockingTexts("tor");
  FClock->AdvanceMinutes(3);
  FServer.ClearRequests();
  EXPECT_FALSE(FWindow.PressCommit());
  EXPECT_TRUE(FMain->PostFailed());
  EXPECT_EQ(Posts(FServer), 0u);
  EXPECT_EQ(StoredClockingTexts(), evas);
  EXPECT_EQ(StoredClockingTexts("tor"), tors);
}

INSTANTIATE_TEST_SUITE_P(Rows,
                         TOpenElsewhereTest,
                         ::testing::Range(0, static_cast<int>(std::size(kElsewhere))),
                         [](const ::testing::TestParamInfo<int>& AInfo) {
                           return std::string(kElsewhere[AInfo.param].Name);
                         });

// A post over the row cannot take a group off it: after a switch to a work with groups whose
// reply was lost, a work without groups is not posted over the stored one. The press stays
// failed, and the home page shows what the server holds.
TEST_F(TAppClockTest, AChoiceWithoutTheGroupsOfTheStoredOneIsNotPostedOverIt) {
  test_support::TScopedTransportLimits shortLimits{kTimeout, kTimeout};
  AddEvasOpenClocking(FServer);
  StartLoggedOn();
  FClock->AdvanceMinutes(25);
  SwitchToGroups100And1000(FWindow);
  const std::int64_t switched = DateTimeToUnix(Now());
  TSimFault lost = TSimFault::Drop(TSimWhen::After);
  lost.Only = [](const TSimRequest& ARequest) {
    return ARequest.Body.find("\"Post\"") != std::string::npos &&
           ARequest.Body.find("\"ID\":") == std::string::npos;
  };
  FServer.SetFault("LoginRecords", lost.Repeat(1));
  ASSERT_FALSE(FWindow.PressCommit());
  for (int i = 0; i < 4; ++i) FWindow.Back();  // the groups, the main groups, works, work types
  ASSERT_EQ(FWindow.Shown(), &FWindow.TabWorkType);
  FWindow.PickWorkType(2);
  FWindow.PickWork(2);
  ASSERT_EQ(FWindow.Shown(), &FWindow.TabCommitSelection);
  const std::vector<std::string> held = {Clocking(1, 1001, switched + 1, {}, "100/1000"),
                                         Clocking(2, 2001, kEvasStart, switched, "", "Fyrst")};
  FServer.ClearRequests();
  EXPECT_FALSE(FWindow.PressCommit());
  EXPECT_TRUE(FMain->PostFailed());
  EXPECT_EQ(Posts(FServer), 0u);
  EXPECT_EQ(StoredClockingTexts(), held);
  FWindow.Show(FMain->GetTab(&FWindow.TabHome, nullptr));
  ASSERT_EQ(FWindow.Home.State, TOpenLoginState::Open);
  EXPECT_EQ(FWindow.Home.LoginRec.WorkNo.Value(), 1001);
  EXPECT_EQ(FWindow.Home.LoginRec.Subgroup.Value(), 1000);
}

}  // namespace
}  // namespace tidora
