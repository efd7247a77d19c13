// Entry point of every benchmark executable: a temporary home folder (the settings and the log
// file of the code under measurement go there, never into the real user's), the process-wide
// libcurl set-up, the file logger with debug logging off, and after the run a summary of every
// ratio against its target.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <unistd.h>
#include <fmt/format.h>

#include "common/Logger.h"

namespace {

// The console output as usual, and every run that reports a ratio kept for the summary.
class TSummaryReporter final : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal: scripts/bench keeps the output in a file.
  TSummaryReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& AReport) override {
    ConsoleReporter::ReportRuns(AReport);
    for (const Run& run : AReport) {
      if (run.error_occurred) FErrors = true;
      if (run.counters.count("ratio") != 0) FRatios.push_back(run);
    }
  }

  void PrintSummary() const {
    if (FRatios.empty()) return;
    fmt::print("\n== ratios (medians of calls timed in pairs)\n");
    for (const Run& run : FRatios) {
      const auto counter = [&run](const char* AName) { return run.counters.at(AName).value; };
      const double ratio = counter("ratio");
      const double target = counter("target");
      const std::string verdict =
          target > 0.0 ? fmt::format("target <= {:.2f}  {}", target, ratio <= target ? "met" : "MISSED")
                       : std::string("reported");
      fmt::print("{:<42} {:<46} {:>6.3f}  {}   ({:.3f} us vs {:.3f} us, {} samples{})\n",
                 run.benchmark_name(), run.report_label, ratio, verdict, counter("a_us"),
                 counter("b_us"), static_cast<long long>(counter("samples")),
                 run.counters.count("parses") != 0
                     ? fmt::format(", {} ParseJson call(s), {} with debug logging", counter("parses"),
                                   counter("parses_debug"))
                     : std::string());
    }
  }

  bool Errors() const { return FErrors; }

 private:
  std::vector<Run> FRatios;
  bool FErrors = false;
};

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "tidora-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  const fs::path home = pattern;
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // The real file logger, as the terminal runs it: only errors and run information are written.
  tidora::TLoggerFactory().GetLogger()->SetDebugMode(false);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TSummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  benchmark::Shutdown();

  curl_global_cleanup();
  std::error_code ec;
  fs::remove_all(home, ec);
  return reporter.Errors() ? 1 : 0;
}
