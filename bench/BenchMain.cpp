// Entry point of every benchmark executable: a temporary home folder (the settings and the log
// file of the code under measurement go there, never into the real user's), the process-wide
// libcurl set-up, the file logger with debug logging off, and after the run a summary of every
// ratio against its target.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <curl/curl.h>
#include <fmt/format.h>
#include <unistd.h>

#include "common/Logger.h"
#include "tests/support/TempHome.h"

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
      if (run.counters.count("ratio") != 0 || run.counters.count("peak_a_MB") != 0 ||
          run.counters.count("peak_MB") != 0 || run.counters.count("value_us") != 0)
        FFigures.push_back(run);
    }
  }

  // One line per figure: a ratio against its target, a value against its limit, the parses of
  // a call, the peak memory of two programs.
  void PrintSummary() const {
    if (FFigures.empty()) return;
    fmt::print("\n== ratios (medians of calls timed in pairs)\n");
    for (const Run& run : FFigures) {
      const auto has = [&run](const char* AName) { return run.counters.count(AName) != 0; };
      const auto counter = [&run](const char* AName) { return run.counters.at(AName).value; };
      std::string figure;
      std::string details;
      if (has("peak_MB")) {
        // A peak of memory against the reply's size and against a limit of its own.
        // With an allowance, the multiple holds for what the peak takes beyond it.
        const double ratio = counter("ratio");
        const double allowance = has("allowance_MB") ? counter("allowance_MB") : 0.0;
        const bool met =
            counter("peak_MB") <= allowance + counter("target") * counter("reply_MB") &&
            counter("peak_MB") <= counter("limit_MB");
        figure =
            fmt::format("{:6.2f}x  target <= {:.0f}x{} and <= {:.0f} MB  {}",
                        ratio,
                        counter("target"),
                        allowance > 0.0 ? fmt::format(" beyond the {:.1f} MB allowance", allowance)
                                        : std::string(),
                        counter("limit_MB"),
                        met ? "met" : "MISSED");
        details = fmt::format("peak {:.1f} MB for a reply of {:.2f} MB",
                              counter("peak_MB"),
                              counter("reply_MB"));
      } else if (has("ratio")) {
        const double ratio = counter("ratio");
        const double target = counter("target");
        figure = fmt::format("{:6.3f}  ", ratio);
        figure +=
            target > 0.0
                ? fmt::format("target <= {:.2f}  {}", target, ratio <= target ? "met" : "MISSED")
                : std::string("reported");
        details = fmt::format("{:.3f} us vs {:.3f} us, {} samples",
                              counter("a_us"),
                              counter("b_us"),
                              static_cast<long long>(counter("samples")));
        if (has("limit_us")) {
          const bool met = counter("a_us") <= counter("limit_us");
          figure += fmt::format("; {:.1f} ms, limit {:.0f} ms  {}",
                                counter("a_us") / 1e3,
                                counter("limit_us") / 1e3,
                                met ? "met" : "MISSED");
        }
      }
      if (has("value_us")) {
        const bool met = counter("value_us") <= counter("limit_us");
        figure = fmt::format("{:.2f} ms  limit {:.0f} ms  {}",
                             counter("value_us") / 1e3,
                             counter("limit_us") / 1e3,
                             met ? "met" : "MISSED");
        details = fmt::format("median {:.2f} ms, {} samples",
                              counter("median_us") / 1e3,
                              static_cast<long long>(counter("samples")));
      }
      if (has("parses")) {
        details += fmt::format(", {} ParseJson call(s), {} with debug logging",
                               counter("parses"),
                               counter("parses_debug"));
      }
      if (has("peak_a_MB")) {
        if (figure.empty()) figure = "reported";
        details += fmt::format("{}peak memory {:.1f} MB vs {:.1f} MB",
                               details.empty() ? "" : ", ",
                               counter("peak_a_MB"),
                               counter("peak_b_MB"));
      }
      fmt::print("{:<42} {:<50} {}   ({})\n",
                 run.benchmark_name(),
                 run.report_label,
                 figure,
                 details);
    }
  }

  bool Errors() const { return FErrors; }

 private:
  std::vector<Run> FFigures;
  bool FErrors = false;
};

}  // namespace

int main(int argc, char** argv) {
  const tidora::test_support::TTempHome home("tidora-bench");
  if (!home.Made()) return 2;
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
  return reporter.Errors() ? 1 : 0;
}
