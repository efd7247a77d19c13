// The work list's search box filtering 5,000 works, in the real window on Qt's offscreen
// platform against the in-process stand-in: each of 200 keystrokes (digits of work numbers,
// letters beyond ASCII, backspaces) is timed from the key event until a synchronous repaint
// of the window returns. In between, the event loop runs once, so the list's deferred layout
// and the repaint requests the keystroke caused are part of the time, as they are of what the
// user sees.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/ProcessMain.h"
#include "bench/BenchSupport.h"
#include "bench/ViewDriver.h"
#include "common/Settings.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"
#include "view/StartUp.h"
#include "view/ViewBase.h"

namespace tidora::bench {
namespace {

constexpr std::int32_t kWorks = 5'000;
constexpr std::size_t kKeystrokes = 200;
// CI's smoke run (TIDORA_BENCH_SMOKE=1) types only a few keys: it checks that the benchmark
// runs, not what it measures.
constexpr std::size_t kSmokeKeystrokes = 8;

std::size_t KeystrokeCount() {
  const char* smoke = std::getenv("TIDORA_BENCH_SMOKE");
  return smoke != nullptr && std::string(smoke) == "1" ? kSmokeKeystrokes : kKeystrokes;
}
constexpr double kFrameMs = 16.0;

QApplication& Application() {
  static QApplication* application = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "tidora_bench_search";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);  // kept to the end of the process
    app->setAutoSipEnabled(false);
    return app;
  }();
  return *application;
}

// The demo data with its works replaced by kWorks works of type 2, all for the demo user, in
// pages of 1,000.
TJSONValue DataWithWorks(TSimServer& AServer) {
  TJSONValue data = AServer.WithData([](const TJSONValue& AData) { return AData; });
  TJSONValue works = TJSONValue::parse(WorkHeadersReply(kWorks))["Result"]["WorkHeaders"]["Items"];
  for (TJSONValue& work : works) {
    work["WorkTypeID"] = 2;
    work.erase("EndDate");
  }
  data["WorkHeaders"] = std::move(works);
  data["WorkCatalogueOptions"]["WorkHeadersPageSize"] = 1000;
  return data;
}

// The keys: a work number typed and taken back, a word with a letter beyond ASCII, and so on.
std::vector<QString> Keystrokes(std::size_t ACount) {
  std::vector<QString> keys;  // an empty entry is a backspace
  for (int round = 0; keys.size() < ACount; ++round) {
    const QString word =
        round % 3 == 2 ? QString::fromUtf8("Tæn") : QString::number(1001 + (round * 397) % kWorks);
    for (const QChar c : word) keys.emplace_back(c);
    for (qsizetype i = 0; i < word.size(); ++i) keys.emplace_back();
  }
  keys.resize(ACount);
  return keys;
}

void BM_WorkSearchKeystroke(benchmark::State& AState) {
  QApplication& application = Application();
  TSimServer server;
  RegisterAllEndpoints(server);
  std::string error;
  if (!LoadDataDir(server, SimDemoDataDir(), error)) {
    AState.SkipWithError(error.c_str());
    return;
  }
  server.SetData(DataWithWorks(server));
  server.Start();

  // A settings file of its own with the demo user saved: the window logs on as it opens.
  const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "search";
  auto settings = std::make_shared<TSettings>(TSettingsFolders::Below(folder.string()));
  TNorvaneServerInfo address;
  address.BaseURL = server.BaseURL();
  address.ClientKey = server.WithData(
      [](const TJSONValue& AData) { return AData.value("ClientKey", std::string()); });
  settings->SetNorvaneServer(address);
  TUserRec user;
  user.UserID = "demo";
  user.Password = "demo";
  settings->SetSavedUser(user);
  settings->SaveIniFile();
  SetProcessSettings(settings);

  std::vector<double> samples;
  {
    TProcessMain main;
    TFormTidora form(main, nullptr);
    TViewBase viewBase;
    ShowTerminal(form);
    if (!QTest::qWaitForWindowExposed(&form)) AState.SkipWithError("the window was not shown");
    Settle(form);
    if (PageOf(form) != "TabHome" || !ToWorkList(form, "Tænasta") ||
        form.lvWorkNo->ItemCount() != kWorks + 1 || form.FWorkNoSearchBox == nullptr) {
      AState.SkipWithError("the work list of 5,000 works was not reached");
    } else {
      TSearchBox& box = *form.FWorkNoSearchBox;
      box.setFocus(Qt::OtherFocusReason);
      Settle(form);
      const std::vector<QString> keys = Keystrokes(KeystrokeCount());
      QString expected;  // what the keys leave in the box
      for (const QString& key : keys) {
        if (key.isEmpty()) {
          expected.chop(1);
        } else {
          expected += key;
        }
      }
      for (auto _ : AState) {
        for (const QString& key : keys) {
          samples.push_back(TimeCall([&] {
            if (key.isEmpty()) {
              QTest::keyClick(&box, Qt::Key_Backspace);
            } else {
              QTest::keyClicks(&box, key);
            }
            QApplication::processEvents();
            form.repaint();
          }));
        }
        if (box.text() != expected) AState.SkipWithError("the keys did not reach the search box");
      }
    }
  }
  application.processEvents();
  SetProcessSettings(nullptr);
  server.Stop();

  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  const std::size_t rank =
      static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(samples.size())));
  AState.counters["value_us"] = samples[std::max<std::size_t>(rank, 1) - 1] * 1e6;
  AState.counters["median_us"] = TPairedTimer::Median(samples) * 1e6;
  AState.counters["limit_us"] = kFrameMs * 1e3;
  AState.counters["samples"] = static_cast<double>(samples.size());
  AState.SetLabel("search box, 5,000 works: key to repaint, 95th percentile");
}
BENCHMARK(BM_WorkSearchKeystroke)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tidora::bench
