// Start-up of the terminal program against a program that shows one empty window of the same
// size (EmptyWindow.cpp), both started here as child processes on Qt's offscreen platform and
// ended by the same first-paint hook (FirstPaintHook.cpp). A start is timed from just before
// the child is spawned until it has exited after its first paint; both children get the same
// environment, fonts cache included, and the caches are warm (one start of each first).
// - no saved user: the login page's first paint;
// - a saved user: the home page's first paint, after the three requests of the saved login to
//   the in-process stand-in;
// - peak memory (the children's maximum resident set): the terminal after walking the clock-in
//   road through its window, and the empty window.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "bench/BenchSupport.h"
#include "common/Settings.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"

extern char** environ;

namespace tidora::bench {
namespace {

namespace fs = std::filesystem;

constexpr double kStartupTarget = 1.5;
constexpr double kStartupLimitMs = 250.0;
constexpr const char* kUser = "demo";
constexpr const char* kPassword = "demo";

struct TChildRun {
  double Seconds = 0.0;
  double PeakMB = 0.0;  // the maximum resident set
  int ExitCode = -1;
  std::string Output;  // its standard output
};

// Qt wants its runtime folder private.
fs::path RuntimeFolder() {
  static const fs::path folder = [] {
    const fs::path path = fs::path(std::getenv("HOME")) / "runtime";
    fs::create_directories(path);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
    return path;
  }();
  return folder;
}

// A home folder for the children, with the XDG folders below it. The fonts cache and the
// runtime folder are shared.
std::vector<std::string> ChildEnvironment(const fs::path& AHome, const char* AHook) {
  const fs::path cache = fs::path(std::getenv("HOME")) / ".cache";
  std::vector<std::string> env;
  const std::array<std::string, 7> own = {
      "HOME=" + AHome.string(),
      "XDG_CONFIG_HOME=" + (AHome / ".config").string(),
      "XDG_DATA_HOME=" + (AHome / ".local/share").string(),
      "XDG_CACHE_HOME=" + cache.string(),
      "XDG_RUNTIME_DIR=" + RuntimeFolder().string(),
      "QT_QPA_PLATFORM=offscreen",
      std::string("TIDORA_BENCH_HOOK=") + AHook,
  };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    bool replaced = false;
    for (const std::string& mine : own)
      if (entry.substr(0, entry.find('=') + 1) ==
          std::string_view(mine).substr(0, mine.find('=') + 1))
        replaced = true;
    if (!replaced) env.emplace_back(entry);
  }
  env.insert(env.end(), own.begin(), own.end());
  return env;
}

// Runs AProgram to its end; its standard error goes nowhere (Qt's notes about the offscreen
// platform).
TChildRun RunChild(const std::string& AProgram, const std::vector<std::string>& AEnv) {
  TChildRun run;
  int out[2];
  if (::pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = {const_cast<char*>(AProgram.c_str()), nullptr};
  std::vector<char*> envp;
  for (const std::string& entry : AEnv) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, AProgram.c_str(), &actions, nullptr, argv.data(), envp.data());
  ::close(out[1]);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ::close(out[0]);
    return run;
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.PeakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::array<char, 512> buffer{};
  ssize_t n = 0;
  while ((n = ::read(out[0], buffer.data(), buffer.size())) > 0)
    run.Output.append(buffer.data(), static_cast<std::size_t>(n));
  ::close(out[0]);
  while (!run.Output.empty() && run.Output.back() == '\n') run.Output.pop_back();
  return run;
}

// The stand-in with the demo data, started once.
struct TStandIn {
  TStandIn() {
    RegisterAllEndpoints(Server);
    std::string error;
    if (!LoadDataDir(Server, SimDemoDataDir(), error)) return;
    Data = Server.WithData([](const TJSONValue& AData) { return AData; });
    Server.Start();
    Loaded = true;
  }
  void Reset() {
    Server.SetData(Data);
    Server.ClearRequests();
  }
  TSimServer Server;
  TJSONValue Data;
  bool Loaded = false;
};

TStandIn& StandIn() {
  static TStandIn standIn;
  return standIn;
}

// The two homes: one without a settings file (no saved user) and one whose settings file holds
// the stand-in's address and the demo user, written where the terminal (named "tidora") reads
// it.
fs::path LoginHome() {
  static const fs::path home = [] {
    const fs::path path = fs::path(std::getenv("HOME")) / "login";
    fs::create_directories(path);
    return path;
  }();
  return home;
}

fs::path SavedUserHome() {
  static const fs::path home = [] {
    const fs::path path = fs::path(std::getenv("HOME")) / "saved";
    TSettingsFolders folders;
    folders.DocumentPath = (path / ".config").string();
    folders.IniFilePath = (path / ".config" / "tidora").string();
    folders.LogFilePath = (path / "Documents" / "NorvaneTablet" / "Log").string();
    folders.KeyFolder = (path / ".local" / "share" / "Tidora").string();
    TSettings settings(folders);
    TNorvaneServerInfo server;
    server.BaseURL = StandIn().Server.BaseURL();
    server.ClientKey = StandIn().Data.value("ClientKey", std::string());
    settings.SetNorvaneServer(server);
    TUserRec user;
    user.UserID = kUser;
    user.Password = kPassword;
    settings.SetSavedUser(user);
    settings.SaveIniFile();
    return path;
  }();
  return home;
}

std::string ExpectedFirstPaint(const char* APage) {
  return fmt::format("first-paint {} ", APage);
}

bool Starts(const TChildRun& ARun, const std::string& APrefix) {
  return ARun.ExitCode == 0 && ARun.Output.rfind(APrefix, 0) == 0;
}

std::string SizeOf(const TChildRun& ARun) {
  return ARun.Output.substr(ARun.Output.rfind(' ') + 1);
}

// ---- no saved user: the login page -------------------------------------------------------------

void BM_StartupLoginPage(benchmark::State& AState) {
  const auto terminalEnv = ChildEnvironment(LoginHome(), "first-paint");
  const auto windowEnv = ChildEnvironment(LoginHome(), "first-paint");
  // Warm caches, and both first paints checked: the login page, and windows of one size.
  const TChildRun terminal = RunChild(TIDORA_BENCH_TERMINAL, terminalEnv);
  const TChildRun window = RunChild(TIDORA_BENCH_EMPTY_WINDOW, windowEnv);
  if (!Starts(terminal, ExpectedFirstPaint("TabLogin")) ||
      !Starts(window, ExpectedFirstPaint("window"))) {
    AState.SkipWithError(
        fmt::format("unexpected first paint: \"{}\", \"{}\"", terminal.Output, window.Output)
            .c_str());
    return;
  }
  if (SizeOf(terminal) != SizeOf(window)) {
    AState.SkipWithError(
        fmt::format("the windows differ: {} and {}", SizeOf(terminal), SizeOf(window)).c_str());
    return;
  }
  std::vector<double> terminalPeak;
  std::vector<double> windowPeak;
  TPairedTimer timer;
  for (auto _ : AState) {
    TChildRun a;
    TChildRun b;
    timer.Pair([&] { a = RunChild(TIDORA_BENCH_TERMINAL, terminalEnv); },
               [&] { b = RunChild(TIDORA_BENCH_EMPTY_WINDOW, windowEnv); });
    if (!Starts(a, ExpectedFirstPaint("TabLogin")) || !Starts(b, ExpectedFirstPaint("window")))
      AState.SkipWithError("a start did not reach its first paint");
    terminalPeak.push_back(a.PeakMB);
    windowPeak.push_back(b.PeakMB);
  }
  AState.counters["peak_a_MB"] = TPairedTimer::Median(terminalPeak);
  AState.counters["peak_b_MB"] = TPairedTimer::Median(windowPeak);
  ReportRatio(AState, timer, {"terminal to the login page", "empty window", kStartupTarget});
  AState.counters["limit_us"] = kStartupLimitMs * 1e3;
  AState.SetLabel(fmt::format("terminal to the login page / empty window {}", SizeOf(terminal)));
}
BENCHMARK(BM_StartupLoginPage)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- a saved user: the home page, three requests to the stand-in ---------------------------

void BM_StartupHomePage(benchmark::State& AState) {
  TStandIn& standIn = StandIn();
  if (!standIn.Loaded) {
    AState.SkipWithError("the demo data did not load");
    return;
  }
  const auto terminalEnv = ChildEnvironment(SavedUserHome(), "first-paint");
  const auto windowEnv = ChildEnvironment(SavedUserHome(), "first-paint");
  const auto requestsOfOneStart = [&] {
    std::string paths;
    for (const TSimRequest& request : standIn.Server.Requests())
      paths += (paths.empty() ? "" : ", ") + request.Path;
    return paths;
  };
  standIn.Reset();
  const TChildRun terminal = RunChild(TIDORA_BENCH_TERMINAL, terminalEnv);
  const std::string requests = requestsOfOneStart();
  RunChild(TIDORA_BENCH_EMPTY_WINDOW, windowEnv);
  if (!Starts(terminal, ExpectedFirstPaint("TabHome")) ||
      requests != "Logon, Employees, LoginRecords") {
    AState.SkipWithError(
        fmt::format("unexpected start: \"{}\" after {}", terminal.Output, requests).c_str());
    return;
  }
  standIn.Reset();
  TPairedTimer timer;
  for (auto _ : AState) {
    TChildRun a;
    timer.Pair([&] { a = RunChild(TIDORA_BENCH_TERMINAL, terminalEnv); },
               [&] { RunChild(TIDORA_BENCH_EMPTY_WINDOW, windowEnv); },
               [&] {
                 if (standIn.Server.Requests().size() > 3)
                   AState.SkipWithError("a start sent more than three requests");
                 standIn.Reset();
               });
    if (!Starts(a, ExpectedFirstPaint("TabHome")))
      AState.SkipWithError("a start did not reach the home page");
  }
  ReportRatio(AState, timer, {"terminal to the home page (3 requests)", "empty window"});
}
BENCHMARK(BM_StartupHomePage)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---- peak memory after the clock-in road -------------------------------------------------------

void BM_PeakMemoryAfterClockIn(benchmark::State& AState) {
  TStandIn& standIn = StandIn();
  if (!standIn.Loaded) {
    AState.SkipWithError("the demo data did not load");
    return;
  }
  const auto roadEnv = ChildEnvironment(SavedUserHome(), "clock-in");
  const auto windowEnv = ChildEnvironment(LoginHome(), "first-paint");
  std::vector<double> terminalPeak;
  std::vector<double> windowPeak;
  for (auto _ : AState) {
    standIn.Reset();
    const TChildRun road = RunChild(TIDORA_BENCH_TERMINAL, roadEnv);
    const TChildRun window = RunChild(TIDORA_BENCH_EMPTY_WINDOW, windowEnv);
    if (road.ExitCode != 0 || road.Output != "clock-in TabHome") {
      AState.SkipWithError(fmt::format("the clock-in road failed: \"{}\"", road.Output).c_str());
      break;
    }
    terminalPeak.push_back(road.PeakMB);
    windowPeak.push_back(window.PeakMB);
  }
  AState.counters["peak_a_MB"] = TPairedTimer::Median(terminalPeak);
  AState.counters["peak_b_MB"] = TPairedTimer::Median(windowPeak);
  AState.SetLabel("terminal after the clock-in road / empty window");
}
BENCHMARK(BM_PeakMemoryAfterClockIn)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tidora::bench
