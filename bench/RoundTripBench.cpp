// Round trips against the in-process stand-in server on loopback:
// - FetchWorkTypes through the facade against a bare libcurl GET of the same body (the same
//   token) on a reused handle with the connector's own options, call by call;
// - the whole clock-in road, driven through the application core (TProcessMain) as the window
//   drives it, against the sum of its bare round trips: the same requests, in the same order,
//   with the same bodies. The stand-in's data is reset after each side.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/ProcessMain.h"
#include "bench/BenchSupport.h"
#include "common/Settings.h"
#include "facade/ProcessNrvMain.h"
#include "server/ApiWork.h"
#include "server/RestConnector.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"
#include "tests/support/FakeWindow.h"

namespace tidora::bench {
namespace {

constexpr std::int64_t kRoundTripPairs = 2'000;
constexpr std::int64_t kRoadPairs = 300;
constexpr double kRoundTripTarget = 1.3;
constexpr const char* kUser = "demo";
constexpr const char* kPassword = "demo";

// The stand-in with the demo data, started once; Reset puts the data back as it was loaded.
struct TStandIn {
  TStandIn() {
    RegisterAllEndpoints(Server);
    std::string error;
    if (!LoadDataDir(Server, SimDemoDataDir(), error)) {
      std::fprintf(stderr, "the demo data did not load: %s\n", error.c_str());
      return;
    }
    Data = Server.WithData([](const TJSONValue& AData) { return AData; });
    ClientKey = Data.value("ClientKey", std::string());
    Server.Start();
  }
  void Reset() {
    Server.SetData(Data);
    Server.ClearRequests();
  }
  TSimServer Server;
  TJSONValue Data;
  std::string ClientKey;
};

TStandIn& StandIn() {
  static TStandIn standIn;
  return standIn;
}

// One request as the stand-in received it, ready to be sent again by the bare client.
struct TBareRequest {
  std::string Path;
  std::string URL;
  std::string Method;
  std::string Body;
  bool Fresh = false;  // the connector's rule: a write gets a connection of its own
};

TBareRequest BareRequestOf(const TSimRequest& ARequest, const std::string& ABaseURL) {
  TBareRequest bare;
  bare.Path = ARequest.Path;
  bare.URL = BuildRequestURL(ABaseURL, ARequest.Path);
  bare.Method = ARequest.Method;
  bare.Body = ARequest.Body;
  const TRESTRequestMethod method =
      ARequest.Method == "POST" ? TRESTRequestMethod::rmPOST : TRESTRequestMethod::rmGET;
  bare.Fresh = IsWriteRequest(method, ARequest.Body);
  return bare;
}

// ---- FetchWorkTypes through the facade against the bare GET ------------------------------------

void BM_FetchWorkTypesRoundTrip(benchmark::State& AState) {
  TStandIn& standIn = StandIn();
  standIn.Reset();
  TProcessNrvMain facade(standIn.Server.BaseURL());
  TUserRec user;
  user.UserID = kUser;
  user.Password = kPassword;
  user.ClientKey = standIn.ClientKey;
  std::string message;
  if (!facade.Logon(user, message)) {
    AState.SkipWithError("the logon was refused");
    return;
  }
  // The work types as the application asks for them.
  TWorkTypeParams params;
  params.Status.SetValue(std::int16_t{1}, "=");
  const auto viaFacade = [&] {
    TWorkTypeList list;
    if (!IsSuccessCode(facade.FetchWorkTypes(params, list).GetResponseCode()) || list.Empty())
      AState.SkipWithError("no work types");
    benchmark::DoNotOptimize(list);
  };

  // The body the facade sends, token included, goes out unchanged on the bare client.
  standIn.Server.ClearRequests();
  viaFacade();
  const std::vector<TSimRequest> sent = standIn.Server.Requests("WorkTypes");
  if (sent.size() != 1) {
    AState.SkipWithError("the facade did not send one WorkTypes request");
    return;
  }
  const TBareRequest request = BareRequestOf(sent.front(), standIn.Server.BaseURL());
  TBareCurl bare;
  bare.Prepare(request.URL, request.Method, request.Body, request.Fresh);
  const auto viaBare = [&] {
    if (bare.Perform() != 200) AState.SkipWithError("the bare GET failed");
    benchmark::DoNotOptimize(bare.Body());
  };
  viaBare();
  TWorkTypeList check;
  TWorkTypeList expected;
  TApiWork().ConvertJSONToWorkTypeList(bare.Body(), check);
  facade.FetchWorkTypes(params, expected);
  if (check.Items() != expected.Items()) AState.SkipWithError("the bare GET got another reply");
  standIn.Server.ClearRequests();

  TPairedTimer timer;
  std::int64_t pairs = 0;
  for (auto _ : AState) {
    timer.Pair(viaFacade, viaBare, [&] {
      // The stand-in keeps every request; an empty log keeps its work the same for each call.
      if (++pairs % 256 == 0) standIn.Server.ClearRequests();
    });
  }
  ReportRatio(AState, timer, {"facade FetchWorkTypes", "bare GET", kRoundTripTarget});
}
BENCHMARK(BM_FetchWorkTypesRoundTrip)->Iterations(kRoundTripPairs)->Unit(benchmark::kMicrosecond);

// ---- The clock-in road -------------------------------------------------------------------------

// A group number as the group list holds it; nothing for a text that is not a positive number.
std::optional<std::int32_t> ParseGroup(const std::string& AText) {
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), value);
  if (ec != std::errc() || end != AText.data() + AText.size() || value <= 0) return std::nullopt;
  return value;
}

using test_support::TFakeWindow;

// Log-in, start, work type 1, work 1001, its first main group and first sub group, commit.
// False at the first step that does not land where the road goes.
bool ClockIn(TFakeWindow& AWindow) {
  if (!AWindow.LogIn(kUser, kPassword) || AWindow.Shown() != &AWindow.TabHome) return false;

  AWindow.PressStart();
  if (AWindow.Shown() != &AWindow.TabWorkType) return false;

  const std::int32_t type = AWindow.lvWorkType.Find("Detail", "1");
  if (type < 0) return false;
  AWindow.PickWorkType(type);

  const std::int32_t work = AWindow.lvWorkNo.Find("WorkNo", "1001");
  if (work < 0) return false;
  AWindow.PickWork(work);
  if (AWindow.Shown() != &AWindow.TabWorkGroup) return false;

  for (int step = 0; step < 2; ++step) {  // the main group, then its sub group
    if (AWindow.lvWorkGroup.ItemCount() < 2) return false;
    if (!ParseGroup(AWindow.lvWorkGroup.Item(1).Value("WorkGroup"))) return false;
    AWindow.PickGroup(1);
  }
  if (AWindow.Shown() != &AWindow.TabCommitSelection) return false;

  return AWindow.PressCommit() && AWindow.Shown() == &AWindow.TabHome;
}

std::string RequestName(const TSimRequest& ARequest) {
  return ARequest.Path + (ARequest.Body.find("\"Post\"") != std::string::npos ? " post" : "");
}

void BM_ClockInRoad(benchmark::State& AState) {
  TStandIn& standIn = StandIn();
  standIn.Reset();
  TNorvaneServerInfo server;
  server.BaseURL = standIn.Server.BaseURL();
  server.ClientKey = standIn.ClientKey;
  const ISettingsPtr settings = GetSettings();
  settings->SetNorvaneServer(server);
  settings->SaveIniFile();

  TProcessMain main;
  TFakeWindow window;
  window.Create(main);
  const auto reset = [&] {
    window.Logout();
    standIn.Reset();
  };

  // The road once, to check it and to take its requests for the bare side.
  const std::size_t storedBefore =
      standIn.Server.WithData([](const TJSONValue& AData) { return AData["LoginRecords"].size(); });
  if (!ClockIn(window)) {
    AState.SkipWithError("the clock-in road did not reach the home page");
    return;
  }
  const std::size_t storedAfter =
      standIn.Server.WithData([](const TJSONValue& AData) { return AData["LoginRecords"].size(); });
  if (storedAfter != storedBefore + 1) {
    AState.SkipWithError("the clock-in road did not store one clocking");
    return;
  }
  std::vector<TBareRequest> road;
  std::vector<std::string> names;
  for (const TSimRequest& request : standIn.Server.Requests()) {
    road.push_back(BareRequestOf(request, standIn.Server.BaseURL()));
    names.push_back(RequestName(request));
  }
  reset();

  // The bare side once, to check it and to name each request with the size of its reply.
  TBareCurl bare;
  std::string listed;
  double replyBytes = 0;
  for (std::size_t i = 0; i < road.size(); ++i) {
    bare.Prepare(road[i].URL, road[i].Method, road[i].Body, road[i].Fresh);
    if (bare.Perform() != 200) {
      AState.SkipWithError("a bare round trip failed");
      return;
    }
    replyBytes += static_cast<double>(bare.Body().size());
    listed += fmt::format("{}{} ({} B)", i == 0 ? "" : ", ", names[i], bare.Body().size());
  }
  reset();

  const auto viaBare = [&] {
    for (const TBareRequest& request : road) {
      bare.Prepare(request.URL, request.Method, request.Body, request.Fresh);
      if (bare.Perform() != 200) AState.SkipWithError("a bare round trip failed");
    }
  };
  const auto viaApp = [&] {
    if (!ClockIn(window)) AState.SkipWithError("the clock-in road failed");
  };

  TPairedTimer timer;
  for (auto _ : AState) timer.Pair(viaApp, viaBare, reset);
  AState.counters["requests"] = static_cast<double>(road.size());
  AState.counters["reply_kB"] = replyBytes / 1e3;
  ReportRatio(AState, timer, {"clock-in road", "sum of bare round trips"});
  fmt::print("clock-in road, {} requests: {}\n", road.size(), listed);
}
BENCHMARK(BM_ClockInRoad)->Iterations(kRoadPairs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tidora::bench
