// A soak of the server facade against the in-process stand-in: a few thousand mixed requests
// (clocking posts, the fetches of the clock-in road, logons) with the connector's time-outs
// lowered to 300 ms, each with a random fault of the stand-in: a short or a long delay, a hang,
// a dropped connection, a 500, or a 900 token refusal, before the stand-in stores the request
// or after it (the reply lost). The stand-in answers a post with a 2xx only once it is stored.
//
// The oracle:
// - a post reported as stored was stored exactly once, and no post is ever stored twice;
// - a post whose fault came before the store (hang, drop, 500, a 900 the repeat meets again)
//   is reported as failed and is not stored; a 900 the repeat gets past stores it once;
// - a post whose reply was lost after the store may be reported as failed, but is stored
//   exactly once: the transport never sends it again (a delay longer than the time-out before
//   the store is the same case: the slow server stores it after the terminal gave up);
// - a fetch hands back everything or nothing, never a part;
// - each request ends within its time-out, and each facade call within its request count
//   times the time-out (plus a margin for a loaded machine).
//
// The run is repeatable: TIDORA_SOAK_SEED picks the seed (printed with every failure) and
// TIDORA_SOAK_CALLS the number of facade calls. It stops issuing calls after 90 seconds.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/Clock.h"
#include "common/Logger.h"
#include "common/Messages.h"
#include "facade/ProcessNrvMain.h"
#include "server/RestConnector.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"
#include "tests/support/NullLogger.h"
#include "tests/support/StandIn.h"

namespace tidora {
namespace {

using namespace std::chrono_literals;
using test_support::DemoUser;
using TSteady = std::chrono::steady_clock;

constexpr auto kTimeout = 300ms;
// Loopback requests take milliseconds; the margin covers a sanitizer build on a busy machine.
constexpr auto kMargin = 500ms;
constexpr auto kMaxRun = 90s;
constexpr std::uint32_t kDefaultSeed = 20261221;
constexpr int kDefaultCalls = 2000;

const std::string kResponse900 =
    R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError","Description":"Invalid or expired token"}})";
const std::string kMulti900 =
    R"({"ResponsId":0,"MultiResponse":[{"ResponseCode":900,"Description":"TokenError",)"
    R"("MessageHeader":"Token","ResponseMessage":"Invalid or expired token"}]})";

// The libcurl transport, timed: how many requests a facade call sent and the longest one.
class TTimedTransport final : public IHttpTransport {
 public:
  THttpReply Execute(const THttpRequest& ARequest) override {
    const auto start = TSteady::now();
    THttpReply reply = FInner->Execute(ARequest);
    const auto took = TSteady::now() - start;
    ++FCount;
    if (took > FLongest) FLongest = took;
    return reply;
  }
  void Reset() {
    FCount = 0;
    FLongest = {};
  }
  int Count() const { return FCount; }
  TSteady::duration Longest() const { return FLongest; }

 private:
  IHttpTransportPtr FInner = MakeCurlTransport();
  int FCount = 0;
  TSteady::duration FLongest{};
};

enum class TOp { Post, FetchLog, WorkTypes, WorkHeaders, SubGroups, AutoLogin, Employee, Logon };
enum class TKind { None, ShortDelay, LongDelay, Hang, Drop, Status500, Token900 };

const char* Name(TOp AOp) {
  constexpr const char* kNames[] = {"PostWorkLogRec",
                                    "FetchWorkLog",
                                    "FetchWorkTypes",
                                    "FetchWorkHeaders",
                                    "FetchWorkSubGroups",
                                    "FetchAutoLogin",
                                    "GetEmployee",
                                    "Logon"};
  return kNames[static_cast<int>(AOp)];
}
const char* Name(TKind AKind) {
  constexpr const char* kNames[] =
      {"none", "short delay", "long delay", "hang", "drop", "500", "900"};
  return kNames[static_cast<int>(AKind)];
}
const char* EndpointOf(TOp AOp) {
  constexpr const char* kEndpoints[] = {"LoginRecords",
                                        "LoginRecords",
                                        "WorkTypes",
                                        "WorkHeaders",
                                        "WorkSubGroups",
                                        "AutoLogon",
                                        "Employees",
                                        "Logon"};
  return kEndpoints[static_cast<int>(AOp)];
}

struct TFaultPlan {
  TKind Kind = TKind::None;
  TSimWhen When = TSimWhen::Before;
  int Times = 1;  // a 900 the repeat meets again has 2
  std::chrono::milliseconds Delay{0};
  bool Multi = false;  // a 900 in the "MultiResponse" form

  std::string Text() const {
    return fmt::format(
        "{} {}{}",
        Name(Kind),
        When == TSimWhen::Before ? "before the store" : "after the store",
        Kind == TKind::Token900 ? fmt::format(", {} time(s)", Times) : std::string());
  }
  TSimFault Fault() const {
    TSimFault fault;
    switch (Kind) {
      case TKind::None:
        break;
      case TKind::ShortDelay:
      case TKind::LongDelay:
        fault = TSimFault::Delayed(Delay, When);
        break;
      case TKind::Hang:
        fault = TSimFault::Hang(When);
        break;
      case TKind::Drop:
        fault = TSimFault::Drop(When);
        break;
      case TKind::Status500:
        fault = TSimFault::WithStatus(500, std::string("Internal Server Error"), When);
        break;
      case TKind::Token900:
        fault = TSimFault::Canned(Multi ? kMulti900 : kResponse900, TSimWhen::Before);
        break;
    }
    return fault.Repeat(Times);
  }
};

std::uint32_t SeedFromEnvironment() {
  if (const char* text = std::getenv("TIDORA_SOAK_SEED"))
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
  return kDefaultSeed;
}
int CallsFromEnvironment() {
  if (const char* text = std::getenv("TIDORA_SOAK_CALLS")) return std::max(1, std::atoi(text));
  return kDefaultCalls;
}

// The tag that names one post: its remark.
std::string TagOf(int ACall) {
  return fmt::format("soak-{}", ACall);
}

class TSoakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FSavedLimits = TApiNorvaneRestConnector::DefaultTransportLimits();
    TTransportLimits limits;
    limits.ConnectTimeout = kTimeout;
    limits.TotalTimeout = kTimeout;
    TApiNorvaneRestConnector::SetDefaultTransportLimits(limits);
    SetProcessLogger(std::make_shared<test_support::TNullLogger>());
    RegisterAllEndpoints(FServer);
    std::string error;
    ASSERT_TRUE(LoadDataDir(FServer, SimDemoDataDir(), error)) << error;
    // One page of works, so that a works fetch is one request.
    FServer.WithData(
        [](TJSONValue& AData) { AData["WorkCatalogueOptions"]["WorkHeadersPageSize"] = 100000; });
    FServer.Start();
    FTransport = std::make_shared<TTimedTransport>();
    FFacade = std::make_unique<TProcessNrvMain>(FServer.BaseURL(), FTransport);
  }
  void TearDown() override {
    FFacade.reset();
    FServer.Stop();
    SetProcessLogger(nullptr);
    TApiNorvaneRestConnector::SetDefaultTransportLimits(FSavedLimits);
  }

  // The demo employee's stored clockings, and how many hold each soak tag.
  std::size_t DemoClockings() {
    return FServer.WithData([](const TJSONValue& AData) {
      std::size_t n = 0;
      for (const TJSONValue& row : AData["LoginRecords"])
        n += row.value("EmplID", std::string()) == "demo";
      return n;
    });
  }
  std::map<std::string, int> StoredTags() {
    return FServer.WithData([](const TJSONValue& AData) {
      std::map<std::string, int> tags;
      for (const TJSONValue& row : AData["LoginRecords"]) {
        const std::string remark = row.value("Remarks", std::string());
        if (remark.rfind("soak-", 0) == 0) ++tags[remark];
      }
      return tags;
    });
  }
  // How many requests carried each soak tag.
  std::map<std::string, int> SentTags() {
    std::map<std::string, int> tags;
    for (const TSimRequest& request : FServer.Requests("LoginRecords")) {
      const std::optional<TJSONValue> body = ParseJson(request.Body);
      if (!body || !body->contains("Post")) continue;
      for (const TJSONValue& item : (*body)["Post"]["LoginRecords"]["Items"]) {
        const std::string remark = item.value("Remarks", std::string());
        if (remark.rfind("soak-", 0) == 0) ++tags[remark];
      }
    }
    return tags;
  }

  TSimServer FServer;
  std::shared_ptr<TTimedTransport> FTransport;
  std::unique_ptr<TProcessNrvMain> FFacade;
  TTransportLimits FSavedLimits;
};

struct TPost {
  int Call;
  TFaultPlan Plan;
  bool Reported;
};

TEST_F(TSoakTest, MixedRequestsWithFaultsKeepEveryPostOnceAndEveryCallInTime) {
  const std::uint32_t seed = SeedFromEnvironment();
  const int calls = CallsFromEnvironment();
  SCOPED_TRACE(
      fmt::format("soak seed {} (TIDORA_SOAK_SEED={} TIDORA_SOAK_CALLS={} repeats this run)",
                  seed,
                  seed,
                  calls));
  std::mt19937 random(seed);
  auto chance = [&](int APercent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < APercent;
  };
  auto between = [&](int ALow, int AHigh) {
    return std::uniform_int_distribution<int>(ALow, AHigh)(random);
  };

  std::string message;
  ASSERT_TRUE(FFacade->Logon(DemoUser(), message)) << message;
  // What a fetch holds when nothing went wrong.
  TWorkTypeList types;
  ASSERT_EQ(FFacade->FetchWorkTypes(TWorkTypeParams(), types).GetResponseCode(), 200);
  TWorkHeaderList works;
  FFacade->FetchWorkHeaders(std::make_shared<TNrvMessages>(), TWorkHeaderParams(), works);
  TMainAndSubGroupParams groupParams;
  groupParams.WorkType.SetValue(std::int16_t{1}, "=");
  groupParams.WorkNo.SetValue(1001, "=");
  TWorkSubGroupList groups;
  ASSERT_EQ(FFacade->FetchWorkSubGroups(groupParams, groups).GetResponseCode(), 200);
  TAutoLoginParams presetParams;
  presetParams.EmplID.SetValue(std::string("jogvan"), "=");
  TAutoLoginList presets;
  FFacade->FetchAutoLogin(presetParams, presets);
  ASSERT_GT(types.Count(), 0);
  ASSERT_GT(works.Count(), 0);
  ASSERT_GT(groups.Count(), 0);
  ASSERT_GT(presets.Count(), 0);
  FServer.ClearRequests();

  std::vector<std::string> failures;
  auto fail = [&](int ACall, TOp AOp, const TFaultPlan& APlan, const std::string& AWhat) {
    if (failures.size() < 25) {
      failures.push_back(
          fmt::format("call {} {} with {}: {}", ACall, Name(AOp), APlan.Text(), AWhat));
    }
  };

  std::vector<TPost> posts;
  const auto runStart = TSteady::now();
  int done = 0;
  std::map<TKind, int> faultCounts;
  for (int call = 0; call < calls && TSteady::now() - runStart < kMaxRun; ++call, ++done) {
    // The operation: posts most, then the fetches of the clock-in road, now and then a logon.
    const int pick = between(0, 99);
    const TOp op = pick < 35   ? TOp::Post
                   : pick < 45 ? TOp::FetchLog
                   : pick < 55 ? TOp::WorkTypes
                   : pick < 60 ? TOp::WorkHeaders
                   : pick < 70 ? TOp::SubGroups
                   : pick < 80 ? TOp::AutoLogin
                   : pick < 90 ? TOp::Employee
                               : TOp::Logon;
    // The fault: half the calls meet one.
    TFaultPlan plan;
    const int roll = between(0, 99);
    plan.Kind = roll < 50   ? TKind::None
                : roll < 64 ? TKind::ShortDelay
                : roll < 67 ? TKind::LongDelay
                : roll < 70 ? TKind::Hang
                : roll < 80 ? TKind::Drop
                : roll < 90 ? TKind::Status500
                            : TKind::Token900;
    plan.When = chance(50) ? TSimWhen::Before : TSimWhen::After;
    if (plan.Kind == TKind::Token900) {
      // A server refuses a token before it stores anything.
      plan.When = TSimWhen::Before;
      plan.Times = chance(30) ? 2 : 1;
      plan.Multi = chance(50);
    }
    if (plan.Kind == TKind::ShortDelay) plan.Delay = std::chrono::milliseconds(between(5, 40));
    if (plan.Kind == TKind::LongDelay) plan.Delay = std::chrono::milliseconds(between(400, 600));
    ++faultCounts[plan.Kind];

    FServer.ClearFaults();
    if (plan.Kind != TKind::None) FServer.SetFault(EndpointOf(op), plan.Fault());
    const bool fullExpected = plan.Kind == TKind::None || plan.Kind == TKind::ShortDelay;
    const std::size_t demoBefore = DemoClockings();

    FTransport->Reset();
    const auto start = TSteady::now();
    switch (op) {
      case TOp::Post: {
        TLoginRec rec;
        rec.EmplID = std::string("demo");
        rec.WorkType = std::int16_t{2};
        rec.WorkNo = 1001;
        rec.DataAreaID = std::int16_t{1};
        rec.WorkStart = Now();
        rec.WorkEnd = Now();
        rec.Remarks = TagOf(call);
        const bool reported = FFacade->PostWorkLogRec(rec).Stored();
        posts.push_back({call, plan, reported});
        break;
      }
      case TOp::FetchLog: {
        TLoginParams params;
        params.EmplID.SetValue(std::string("demo"), "=");
        TLoginList list;
        FFacade->FetchWorkLog(params, list);
        const std::size_t demoAfter = DemoClockings();
        const std::size_t n = list.Items().size();
        if (n != 0 && (n < demoBefore || n > demoAfter)) {
          fail(call,
               op,
               plan,
               fmt::format("{} clockings, not 0 nor {}..{}", n, demoBefore, demoAfter));
        }
        for (const TLoginRec& rec : list) {
          if (rec.EmplID.Value() != "demo") fail(call, op, plan, "a clocking of another employee");
        }
        if (fullExpected && n == 0) fail(call, op, plan, "no clockings without a fault");
        break;
      }
      case TOp::WorkTypes: {
        TWorkTypeList list;
        FFacade->FetchWorkTypes(TWorkTypeParams(), list);
        if (!(list.Items().empty() || list.Items() == types.Items()))
          fail(call, op, plan, "a part of the types");
        if (fullExpected && list.Items() != types.Items())
          fail(call, op, plan, "not every type without a fault");
        break;
      }
      case TOp::WorkHeaders: {
        TWorkHeaderList list;
        FFacade->FetchWorkHeaders(std::make_shared<TNrvMessages>(), TWorkHeaderParams(), list);
        if (!(list.Items().empty() || list.Items() == works.Items()))
          fail(call, op, plan, "a part of the works");
        if (fullExpected && list.Items() != works.Items())
          fail(call, op, plan, "not every work without a fault");
        break;
      }
      case TOp::SubGroups: {
        TWorkSubGroupList list;
        FFacade->FetchWorkSubGroups(groupParams, list);
        if (!(list.Items().empty() || list.Items() == groups.Items()))
          fail(call, op, plan, "a part of the groups");
        if (fullExpected && list.Items() != groups.Items())
          fail(call, op, plan, "not every group without a fault");
        break;
      }
      case TOp::AutoLogin: {
        TAutoLoginList list;
        FFacade->FetchAutoLogin(presetParams, list);
        if (!(list.Items().empty() || list.Items() == presets.Items()))
          fail(call, op, plan, "a part of the presets");
        if (fullExpected && list.Items() != presets.Items())
          fail(call, op, plan, "not every preset without a fault");
        break;
      }
      case TOp::Employee: {
        const std::optional<TEmployeeRec> employee = FFacade->GetEmployee("demo", 0);
        if (employee && employee->UserID.Value() != "demo")
          fail(call, op, plan, "another employee");
        if (fullExpected && !employee) fail(call, op, plan, "no employee without a fault");
        break;
      }
      case TOp::Logon: {
        std::string text;
        const bool ok = FFacade->Logon(DemoUser(), text);
        if (fullExpected && !ok) fail(call, op, plan, "the logon failed without a fault: " + text);
        if (ok != FFacade->GetAccesToken().IsValid())
          fail(call, op, plan, "the logon's outcome is not the token's");
        break;
      }
    }
    const auto took = TSteady::now() - start;
    const int requests = FTransport->Count();
    if (FTransport->Longest() > kTimeout + kMargin) {
      fail(call,
           op,
           plan,
           fmt::format("a request took {} ms",
                       std::chrono::duration_cast<std::chrono::milliseconds>(FTransport->Longest())
                           .count()));
    }
    if (took > std::max(1, requests) * kTimeout + kMargin) {
      fail(call,
           op,
           plan,
           fmt::format("the call took {} ms for {} request(s)",
                       std::chrono::duration_cast<std::chrono::milliseconds>(took).count(),
                       requests));
    }
  }
  FServer.ClearFaults();
  // A post delayed past its time-out before the store is stored when the delay ends.
  std::this_thread::sleep_for(700ms);

  const std::map<std::string, int> stored = StoredTags();
  const std::map<std::string, int> sent = SentTags();
  auto countOf = [](const std::map<std::string, int>& AMap, const std::string& ATag) {
    const auto it = AMap.find(ATag);
    return it == AMap.end() ? 0 : it->second;
  };
  int reportedStored = 0;
  for (const TPost& post : posts) {
    const std::string tag = TagOf(post.Call);
    const int s = countOf(stored, tag);
    const int n = countOf(sent, tag);
    const TFaultPlan& plan = post.Plan;
    reportedStored += post.Reported;
    auto check = [&](bool AOk, const std::string& AWhat) {
      if (!AOk)
        fail(post.Call,
             TOp::Post,
             plan,
             fmt::format("{} (reported {}, stored {}, sent {})",
                         AWhat,
                         post.Reported ? "stored" : "failed",
                         s,
                         n));
    };
    check(s <= 1, "stored more than once");
    if (post.Reported) check(s == 1, "reported as stored but not stored once");
    const bool sentTwice = plan.Kind == TKind::Token900;  // the one repeat after a new logon
    check(n == (sentTwice ? 2 : 1), sentTwice ? "not sent exactly twice" : "not sent exactly once");
    switch (plan.Kind) {
      case TKind::None:
      case TKind::ShortDelay:
        check(post.Reported && s == 1, "not stored once without a fault that loses it");
        break;
      case TKind::LongDelay:
        check(!post.Reported && s == 1, "a post past its time-out is not failed and stored once");
        break;
      case TKind::Hang:
      case TKind::Drop:
      case TKind::Status500:
        if (plan.When == TSimWhen::Before) {
          check(!post.Reported && s == 0, "a fault before the store is not failed and unstored");
        } else {
          check(s == 1, "a reply lost after the store is not stored once");
        }
        break;
      case TKind::Token900:
        if (plan.Times == 1) {
          check(post.Reported && s == 1, "the repeat after a new logon is not stored once");
        } else {
          check(!post.Reported && s == 0, "a refused repeat is not failed and unstored");
        }
        break;
    }
  }

  std::string mix;
  for (const auto& [kind, count] : faultCounts) mix += fmt::format(" {} {},", Name(kind), count);
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(TSteady::now() - runStart).count();
  std::printf("soak: %d calls (%zu posts, %d reported stored) in %llds, faults:%s seed %u\n",
              done,
              posts.size(),
              reportedStored,
              static_cast<long long>(seconds),
              mix.c_str(),
              seed);
  EXPECT_GE(done, std::min(calls, 200)) << "the machine is too slow for a meaningful soak";
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

}  // namespace
}  // namespace tidora
