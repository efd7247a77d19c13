// A soak of the clocking workflow as the window drives it, against the in-process stand-in:
// a few thousand random roads (start, start with groups, auto-login preset, switch, remark,
// end), each press with a random fault of the stand-in on its posts or its reads: a dropped
// connection or a hang before the store or after it, a reply later than the time-out, a 500,
// a reply code 500, a token the server rejected once or twice, a read whose rows cannot be
// decoded. The connector's time-outs are lowered to 120 ms.
//
// The employee presses again, for as long as the terminal says "Fekk ikki goymt stempling.",
// and the faults end after a few presses. Between two presses the employee may go back and
// choose again (a start chosen again takes the moment of its next press, a switch keeps its
// own), or leave the road: the home page read again, a log-out and log-on, the home-screen
// timer; or the home page's reading fails before the road. The oracle:
// - a press reported as stored leaves on the server exactly the clockings meant by then, by
//   the last choice;
// - a press reported as failed whose posts all failed before the stand-in handled them leaves
//   the server as it was;
// - after every road the server holds exactly the clockings the employee meant: none twice,
//   none missing, each start and end at the moment of its first press, none open that ended;
//   a road left unfinished leaves one of the outcomes its presses meant, and the home page
//   then shows it;
// - a remark or a switch while an end waits is refused and sends nothing, and so is the start
//   button while the home page could not read the open clocking.
//
// TIDORA_APP_SOAK_SEED picks the seed (printed with every failure), TIDORA_APP_SOAK_ROADS the
// number of roads. It stops starting roads after 90 seconds.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tests/support/AppFixture.h"

namespace tidora {
namespace {

using namespace std::chrono_literals;
using test_support::ClockingText;
using test_support::TAppClockTest;
using TSteady = std::chrono::steady_clock;

constexpr auto kTimeout = 120ms;
constexpr auto kMaxRun = 90s;
constexpr std::uint32_t kDefaultSeed = 20261227;
constexpr int kDefaultRoads = 2000;
constexpr int kMaxPresses = 8;
constexpr int kFaultyPresses = 3;  // presses after these go without faults

int EnvInt(const char* AName, int ADefault) {
  const char* text = std::getenv(AName);
  return text != nullptr && *text != '\0' ? std::atoi(text) : ADefault;
}

// A clocking as the employee means it.
struct TMeant {
  TMeant(int AType, int AWork, std::string AGroups = "")
      : Type(AType), Work(AWork), Groups(std::move(AGroups)) {}
  int Type;
  int Work;
  std::string Groups;
  std::int64_t Start = 0;
  std::optional<std::int64_t> End;
  std::string Remarks;
  std::string Text() const { return ClockingText(Type, Work, Groups, Start, End, Remarks); }
};

enum class TRoadKind { Start, StartWithGroups, Preset, Switch, Remark, End };

const char* Name(TRoadKind AKind) {
  constexpr const char* kNames[] =
      {"start", "start with groups", "preset", "switch", "remark", "end"};
  return kNames[static_cast<int>(AKind)];
}

// What one fault does to the stand-in.
struct TFaultPlan {
  std::string Name;
  std::optional<TSimFault> Fault;
  bool OnReads = false;  // the fault hits the open-clocking reads instead of the posts
  bool RejectToken = false;
};

TFaultPlan Plan(std::string AName, std::optional<TSimFault> AFault = std::nullopt) {
  return {std::move(AName), std::move(AFault), false, false};
}

class TAppSoakTest : public TAppClockTest {
 protected:
  std::vector<std::string> MeantTexts() const {
    std::vector<std::string> texts;
    for (const TMeant& m : FMeant) texts.push_back(m.Text());
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  TMeant* OpenMeant() {
    for (TMeant& m : FMeant)
      if (!m.End) return &m;
    return nullptr;
  }

  static TFaultPlan Reads(TFaultPlan APlan) {
    APlan.OnReads = true;
    return APlan;
  }
  TFaultPlan RandomFault() {
    const auto after = [](TSimFault AFault) {
      AFault.When = TSimWhen::After;
      return AFault;
    };
    switch (std::uniform_int_distribution<int>(0, 13)(FRandom)) {
      case 0:
        return Plan("drop before", TSimFault::Drop());
      case 1:
        return Plan("drop after", TSimFault::Drop(TSimWhen::After));
      case 2:
        return Plan("hang before", TSimFault::Hang());
      case 3:
        return Plan("hang after", TSimFault::Hang(TSimWhen::After));
      case 4:
        return Plan("late reply", TSimFault::Delayed(kTimeout + 150ms, TSimWhen::After));
      case 5:
        return Plan("status 500 before", TSimFault::WithStatus(500));
      case 6:
        return Plan("status 500 after", after(TSimFault::WithStatus(500, std::string("{}"))));
      case 7:
        return Plan(
            "reply code 500",
            TSimFault::Canned(R"({"Response":{"ResponseCode":500,"ResponseMessage":"x"}})"));
      case 8: {
        TFaultPlan plan = Plan("token rejected once");
        plan.RejectToken = true;
        return plan;
      }
      case 9:
        return Plan("token rejected twice",
                    TSimFault::Canned(R"({"Response":{"ResponseCode":900,"ResponseMessage":"T"}})")
                        .Repeat(2));
      case 10:
        return Reads(Plan("read dropped", TSimFault::Drop()));
      case 11:
        return Reads(
            Plan("read rows undecodable",
                 TSimFault::Canned(R"({"Result":{"LoginRecords":{"Items":[{"ID":"x"}]}}})")));
      default:
        return Plan("none");
    }
  }

  // Arms APlan for the next press: a post fault on one post (the ended clocking's or the new
  // one's, at random), a read fault on the reads until cleared.
  void Arm(const TFaultPlan& APlan) {
    FServer.ClearFaults();
    if (APlan.RejectToken)
      FServer.Tokens().ExpireNow(FMain->NrvProcess().GetAccesToken().GetValue());
    if (!APlan.Fault) return;
    TSimFault fault = APlan.Fault.value();
    if (APlan.OnReads) {
      fault.Only = [](const TSimRequest& ARequest) {
        return ARequest.Body.find("\"Post\"") == std::string::npos;
      };
    } else {
      const bool onUpdate = std::bernoulli_distribution(0.5)(FRandom);
      fault.Only = [onUpdate](const TSimRequest& ARequest) {
        return ARequest.Body.find("\"Post\"") != std::string::npos &&
               (ARequest.Body.find("\"ID\":") != std::string::npos) == onUpdate;
      };
      if (fault.Times < 0) fault.Repeat(1);
    }
    FServer.SetFault("LoginRecords", fault);
  }

  // The home page shows a reading that reached the server; after an end the employee logs on.
  void BackHome() {
    FServer.ClearFaults();
    if (FWindow.Shown() == &FWindow.TabLogin || !FMain->SessionValid()) {
      ASSERT_TRUE(FWindow.LogIn("eva", "eva1"));
    } else {
      FWindow.Show(FMain->GetTab(&FWindow.TabHome, nullptr));
    }
    if (std::bernoulli_distribution(0.1)(FRandom)) {
      // The home page could not read the open clocking: the start button sends nothing, as a
      // start then could open a second clocking, and no page follows.
      FServer.SetFault("LoginRecords", TSimFault::Drop());
      FWindow.RefreshHome();
      FServer.ClearFaults();
      EXPECT_EQ(FWindow.Home.State, TOpenLoginState::Unknown);
      FServer.ClearRequests();
      FWindow.PressStart();
      EXPECT_TRUE(FServer.Requests().empty());
      EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
    }
    for (int i = 0; i < 5 && FWindow.Home.State == TOpenLoginState::Unknown; ++i)
      FWindow.RefreshHome();
    ASSERT_NE(FWindow.Home.State, TOpenLoginState::Unknown);
    ASSERT_EQ(FWindow.Home.State == TOpenLoginState::Open, OpenMeant() != nullptr);
  }

  void SetPreset(std::optional<int> AWork) {
    FServer.WithData([&](TJSONValue& AData) {
      AData["AutoLogon"] = TJSONValue::array();
      if (AWork)
        AData["AutoLogon"].push_back(
            {{"EmplID", "eva"}, {"WorkType", 2}, {"WorkNo", AWork.value()}, {"DataAreaID", 1}});
    });
  }

  // Walks the selection pages from the work-type page; the chosen work, as meant.
  TMeant Choose(bool AWithGroups) {
    TMeant meant(0, 0);
    if (AWithGroups) {
      FWindow.PickWorkType(1);
      FWindow.PickWork(1);
      const bool first = std::bernoulli_distribution(0.5)(FRandom);
      FWindow.PickGroup(first ? 3 : 2);  // main group 100 or 101
      // 100 has the sub groups 1001 and 1000, 101 only 1010.
      FWindow.PickGroup(first ? std::uniform_int_distribution<int>(1, 2)(FRandom) : 1);
      const TLoginRec rec = FMain->LoginRec();
      meant = TMeant(1, 1001, fmt::format("{}/{}", rec.MainGroup.Value(), rec.Subgroup.Value()));
    } else {
      const int item = std::uniform_int_distribution<int>(1, 2)(FRandom);
      FWindow.PickWorkType(2);
      FWindow.PickWork(item);
      meant = TMeant(2, item == 1 ? 2001 : 2002);
    }
    EXPECT_EQ(FWindow.Shown(), &FWindow.TabCommitSelection);
    return meant;
  }

  // Whether a post of the press was handled, and so may be stored, whatever its reply was.
  bool PostReachedTheHandler() const {
    for (const TSimRequest& request : FServer.Requests("LoginRecords"))
      if (request.Handled && request.Body.find("\"Post\"") != std::string::npos) return true;
    return false;
  }

  bool Press(TRoadKind AKind, const std::string& ARemark) {
    switch (AKind) {
      case TRoadKind::Remark:
        return FMain->SaveRemark(ARemark);
      case TRoadKind::End:
        FWindow.PressStart();
        return !FMain->PostFailed() && FWindow.Shown() == &FWindow.TabLogin;
      default:
        return FWindow.PressCommit();
    }
  }

  // From the commit page back to the work-type page, as the employee taps "back".
  void BackToWorkTypes() {
    for (int i = 0; i < 5 && FWindow.Shown() != &FWindow.TabWorkType; ++i) FWindow.Back();
    ASSERT_EQ(FWindow.Shown(), &FWindow.TabWorkType);
  }

  static std::vector<std::string> Texts(const std::vector<TMeant>& AMeant) {
    std::vector<std::string> texts;
    for (const TMeant& m : AMeant) texts.push_back(m.Text());
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  // What the employee does after a press that failed, before pressing again.
  enum class TStep { None, PickAgain, RefreshHome, LogOutAndOn, ReturnTimer };
  TStep RandomStep(bool ACanPickAgain) {
    switch (std::uniform_int_distribution<int>(0, 9)(FRandom)) {
      case 0:
      case 1:
        return ACanPickAgain ? TStep::PickAgain : TStep::None;
      case 2:
        return TStep::RefreshHome;
      case 3:
        return TStep::LogOutAndOn;
      case 4:
        return TStep::ReturnTimer;
      default:
        return TStep::None;
    }
  }

  // The road was left before it was stored. What the server holds must be one of the outcomes
  // the road's presses may have left, which becomes what the employee means from now on.
  void Abandon(TStep AStep, const std::vector<std::vector<TMeant>>& AOutcomes) {
    switch (AStep) {
      case TStep::RefreshHome:
        FWindow.Show(FMain->GetTab(&FWindow.TabHome, nullptr));
        break;
      case TStep::LogOutAndOn:
        FWindow.Logout();
        ASSERT_TRUE(FWindow.LogIn("eva", "eva1"));
        break;
      default:
        FWindow.ReturnTimerFires();
        ASSERT_EQ(FWindow.Shown(), &FWindow.TabLogin);
        ASSERT_TRUE(FWindow.LogIn("eva", "eva1"));
        break;
    }
    const std::vector<std::string> held = StoredClockingTexts();
    for (const std::vector<TMeant>& outcome : AOutcomes) {
      if (Texts(outcome) != held) continue;
      FMeant = outcome;
      return;
    }
    FAIL() << "the server holds what no press of the road meant";
  }

  void RunRoad(int ARoad) {
    // Less than the token's hour: the token also runs out now and then between presses.
    FClock->AdvanceSeconds(std::uniform_int_distribution<int>(60, 1200)(FRandom));
    FServer.ClearRequests();
    FLog->Clear();
    BackHome();
    if (HasFatalFailure()) return;
    std::vector<TMeant> meant = FMeant;
    TMeant* open = nullptr;
    for (TMeant& m : meant)
      if (!m.End) open = &m;

    TRoadKind kind;
    std::string remark;
    if (open != nullptr) {
      const TRoadKind kinds[] = {TRoadKind::Switch, TRoadKind::Remark, TRoadKind::End};
      kind = kinds[std::uniform_int_distribution<int>(0, 2)(FRandom)];
    } else {
      const TRoadKind kinds[] = {TRoadKind::Start, TRoadKind::StartWithGroups, TRoadKind::Preset};
      kind = kinds[std::uniform_int_distribution<int>(0, 2)(FRandom)];
    }
    SCOPED_TRACE(fmt::format("road {} ({})", ARoad, Name(kind)));

    // What the server may hold when the road is left unfinished: nothing of it, the ended
    // clocking of a switch alone, or any choice a press of it posted.
    std::vector<std::vector<TMeant>> outcomes = {FMeant};
    const std::int64_t moment = DateTimeToUnix(Now());
    switch (kind) {
      case TRoadKind::Start:
      case TRoadKind::StartWithGroups:
        SetPreset(std::nullopt);
        FWindow.PressStart();
        ASSERT_EQ(FWindow.Shown(), &FWindow.TabWorkType);
        meant.push_back(Choose(kind == TRoadKind::StartWithGroups));
        meant.back().Start = moment;
        break;
      case TRoadKind::Preset: {
        const int work = std::bernoulli_distribution(0.5)(FRandom) ? 2001 : 2002;
        SetPreset(work);
        FWindow.PressStart();
        ASSERT_EQ(FWindow.Shown(), &FWindow.TabCommitSelection);
        meant.emplace_back(2, work);
        meant.back().Start = moment;
        break;
      }
      case TRoadKind::Switch: {
        FWindow.SwitchWork();
        ASSERT_EQ(FWindow.Shown(), &FWindow.TabWorkType);
        open->End = moment;
        outcomes.push_back(meant);
        TMeant next = Choose(std::bernoulli_distribution(0.3)(FRandom));
        next.Start = moment + 1;
        meant.push_back(next);
        break;
      }
      case TRoadKind::Remark: {
        // The editor joins the stored remark and the new text.
        const TLoginRec rec = FMain->LoginRec();
        const std::string text = fmt::format("Viðmerking {}", ARoad);
        remark = rec.Remarks.HasValue() ? rec.Remarks.Value() + " " + text : text;
        open->Remarks = remark;
        break;
      }
      case TRoadKind::End:
        open->End = moment;
        break;
    }
    const bool selects =
        kind == TRoadKind::Start || kind == TRoadKind::StartWithGroups || kind == TRoadKind::Switch;
    // A start chosen again takes the moment of the next press; a switch keeps its own.
    bool restamp = false;

    bool stored = false;
    for (int press = 0; press < kMaxPresses && !stored; ++press) {
      const TFaultPlan plan = press < kFaultyPresses ? RandomFault() : Plan("none");
      SCOPED_TRACE(fmt::format("press {} with fault {}", press, plan.Name));
      Arm(plan);
      // The first press is at the road's moment; each later one keeps that moment.
      if (press > 0) FClock->AdvanceSeconds(std::uniform_int_distribution<int>(1, 60)(FRandom));
      if (restamp) meant.back().Start = DateTimeToUnix(Now());
      restamp = false;
      const std::vector<std::string> after = Texts(meant);
      outcomes.push_back(meant);
      const std::vector<std::string> beforePress = StoredClockingTexts();
      // A post over the row a lost post made cannot take its groups off: when the server
      // holds the new clocking with groups and the choice now has none, nothing is posted.
      const bool cannotMend = selects && meant.back().Groups.empty() &&
                              std::any_of(outcomes.begin(), outcomes.end(), [&](const auto& AOut) {
                                return !AOut.empty() && !AOut.back().Groups.empty() &&
                                       AOut.size() == meant.size() && Texts(AOut) == beforePress;
                              });
      FServer.ClearRequests();
      stored = Press(kind, remark);
      EXPECT_EQ(FMain->PostFailed(), !stored);
      FServer.ClearFaults();
      if (stored) {
        EXPECT_FALSE(cannotMend);
        EXPECT_EQ(StoredClockingTexts(), after);
        break;
      }
      if (!PostReachedTheHandler()) {
        // Nothing of a press that failed before any post was stored is on the server.
        EXPECT_EQ(StoredClockingTexts(), beforePress);
      }
      if (kind == TRoadKind::End && std::bernoulli_distribution(0.3)(FRandom)) {
        // Anything else from the extra menu would carry the end that waits: refused.
        const std::size_t requests = FServer.Requests().size();
        if (std::bernoulli_distribution(0.5)(FRandom)) {
          EXPECT_FALSE(FMain->SaveRemark("Ekki nú"));
        } else {
          FWindow.SwitchWork();
          EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
          EXPECT_FALSE(FMain->SwitchWorkActive());
        }
        EXPECT_FALSE(FMain->PostFailed());
        EXPECT_EQ(FServer.Requests().size(), requests);
      }
      // The employee gives up on a press that cannot be mended, or walks away at random.
      TStep step = cannotMend ? TStep::RefreshHome : RandomStep(selects);
      if (step == TStep::PickAgain) {
        BackToWorkTypes();
        if (HasFatalFailure()) return;
        TMeant next = Choose(std::bernoulli_distribution(0.5)(FRandom));
        next.Start = meant.back().Start;
        meant.back() = next;
        restamp = kind != TRoadKind::Switch;
      } else if (step != TStep::None) {
        Abandon(step, outcomes);
        return;
      }
    }
    ASSERT_TRUE(stored) << "still not stored after " << kMaxPresses << " presses";
    FMeant = std::move(meant);
    ASSERT_EQ(StoredClockingTexts(), MeantTexts());
  }

  test_support::TScopedTransportLimits FShortLimits{kTimeout, kTimeout};
  std::mt19937 FRandom;
  std::vector<TMeant> FMeant;  // the clockings the employee means so far
};

TEST_F(TAppSoakTest, EveryClockingReachesTheServerExactlyOnce) {
  const auto seed = static_cast<std::uint32_t>(EnvInt("TIDORA_APP_SOAK_SEED", kDefaultSeed));
  const int roads = EnvInt("TIDORA_APP_SOAK_ROADS", kDefaultRoads);
  SCOPED_TRACE(fmt::format("seed {}", seed));
  FRandom.seed(seed);
  StartLoggedOn();
  const auto start = TSteady::now();
  int done = 0;
  for (; done < roads && TSteady::now() - start < kMaxRun; ++done) {
    RunRoad(done);
    if (HasFailure()) break;
  }
  std::printf("%d roads in %.1f s\n",
              done,
              std::chrono::duration<double>(TSteady::now() - start).count());
  EXPECT_GE(done, std::min(roads, 200));
}

}  // namespace
}  // namespace tidora
