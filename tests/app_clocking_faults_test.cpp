// Every road that posts a clocking, each with every kind of fault the network can give its
// post, against the stand-in. The oracle is the same for all: once the employee has pressed
// again where the terminal said "Fekk ikki goymt stempling.", the clockings the server holds
// are exactly the ones the employee meant (none twice, none missing, none left open that was
// ended), and what the terminal said after each press matches what it was known to have done.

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
  // The employee's clockings as Stored() writes them, given the moment of the first press.
  std::function<std::vector<std::string>(std::int64_t)> Intended;
};

struct TFault {
  const char* Name;
  // Applied to one post; none for the token rejection, which the server's token store makes.
  std::optional<TSimFault> Fault;
  bool RejectToken;
  bool ToldStored;  // what the first press is told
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
// The switch's moment is the press's: the choice takes no time on the fixed clock.
std::vector<std::string> Switched(std::int64_t AMoment) {
  return {Clocking(2, 2001, kEvasStart, AMoment, "", "Fyrst"), Clocking(2, 2002, AMoment + 1, {})};
}

const TRoad kRoads[] = {
    {"Start",
     [](TSimServer&) {},
     [](test_support::TFakeWindow& W) {
       W.PressStart();
       W.PickWorkType(2);
       W.PickWork(1);
     },
     false,
     Commit,
     [](std::int64_t P) { return std::vector{Clocking(2, 2001, P, {})}; }},
    {"StartOfTypeOneWithGroups",
     [](TSimServer&) {},
     [](test_support::TFakeWindow& W) {
       W.PressStart();
       W.PickWorkType(1);
       W.PickWork(1);
       W.PickGroup(3);  // main group 100
       W.PickGroup(2);  // its sub group 1000
     },
     false,
     Commit,
     [](std::int64_t P) { return std::vector{Clocking(1, 1001, P, {}, "100/1000")}; }},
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
     [](std::int64_t) { return std::vector{Clocking(2, 2001, kEvasStart, {}, "", "Fyrst Nýtt")}; }},
    {"End",
     AddEvasOpenClocking,
     [](test_support::TFakeWindow&) {},
     true,
     EndWork,
     [](std::int64_t P) { return std::vector{Clocking(2, 2001, kEvasStart, P, "", "Fyrst")}; }},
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
     [](std::int64_t P) { return std::vector{Clocking(2, 2001, P, {})}; }},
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
};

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
  if (!stored) {
    FServer.ClearFaults();
    FClock->AdvanceMinutes(3);  // the second press keeps the first one's moment
    EXPECT_TRUE(road.Press(FWindow));
    EXPECT_FALSE(FMain->PostFailed());
  }
  std::vector<std::string> intended = road.Intended(pressed);
  std::sort(intended.begin(), intended.end());
  EXPECT_EQ(StoredClockingTexts(), intended);
}

INSTANTIATE_TEST_SUITE_P(
    RoadsAndFaults,
    TClockingFaultsTest,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kRoads))),
                       ::testing::Range(0, static_cast<int>(std::size(kFaults)))),
    [](const ::testing::TestParamInfo<std::tuple<int, int>>& AInfo) {
      return std::string(kRoads[std::get<0>(AInfo.param)].Name) + "_" +
             kFaults[std::get<1>(AInfo.param)].Name;
    });

}  // namespace
}  // namespace tidora
