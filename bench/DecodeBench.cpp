// Decoding: the list decoders of the clocking and work codecs against nlohmann's bare parse of
// the same text, their growth from 1,000 to 50,000 items, and the process operations that
// fetch and decode the same replies through the connector (a canned transport, no socket),
// with the number of times each parses the reply.
//
// Each side of a ratio builds and frees what it makes (the bare parse its tree, the decoder
// its tree and its list), so both pay for their memory alike.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/BenchSupport.h"
#include "common/AccessToken.h"
#include "common/Json.h"
#include "common/Logger.h"
#include "common/Messages.h"
#include "server/ApiWork.h"
#include "server/ProcessNrvWork.h"
#include "server/RestConnector.h"

namespace tidora::bench {
namespace {

constexpr std::int32_t kClockings = 10'000;
constexpr std::int32_t kWorks = 5'000;
constexpr std::int32_t kGrowthSmall = 1'000;
constexpr std::int32_t kGrowthLarge = 50'000;
constexpr double kDecodeTarget = 1.5;
constexpr double kGrowthTarget = 1.5;

void BareParse(const std::string& AText) {
  TJSONValue value = TJSONValue::parse(AText);
  benchmark::DoNotOptimize(value);
}

void DecodeLogins(const TApiWork& ACodec,
                  const std::string& AText,
                  std::int32_t AExpected,
                  benchmark::State& AState) {
  TLoginList list;
  const TResponse response = ACodec.ConvertJsonToLoginList(AText, list);
  if (list.Count() != AExpected) AState.SkipWithError("the clocking decoder lost items");
  benchmark::DoNotOptimize(list);
}

void DecodeWorks(const TApiWork& ACodec,
                 const std::string& AText,
                 std::int32_t AExpected,
                 benchmark::State& AState) {
  TWorkHeaderList list;
  const TResponse response = ACodec.ConvertJsonToWorkHeaderList(AText, list);
  if (list.Count() != AExpected) AState.SkipWithError("the work decoder lost items");
  benchmark::DoNotOptimize(list);
}

// ---- codec decoder against the bare parse ------------------------------------------------------

void BM_DecodeLoginRecords(benchmark::State& AState) {
  const std::int32_t count = static_cast<std::int32_t>(AState.range(0));
  const std::string& text = LoginRecordsReply(count);
  const TApiWork codec;
  TPairedTimer timer;
  for (auto _ : AState) {
    timer.Pair([&] { DecodeLogins(codec, text, count, AState); }, [&] { BareParse(text); });
  }
  AState.counters["reply_MB"] = static_cast<double>(text.size()) / 1e6;
  ReportRatio(AState, timer, {"ConvertJsonToLoginList", "bare parse", kDecodeTarget});
}
BENCHMARK(BM_DecodeLoginRecords)->Arg(kClockings)->Unit(benchmark::kMillisecond);

void BM_DecodeWorkHeaders(benchmark::State& AState) {
  const std::int32_t count = static_cast<std::int32_t>(AState.range(0));
  const std::string& text = WorkHeadersReply(count);
  const TApiWork codec;
  TPairedTimer timer;
  for (auto _ : AState) {
    timer.Pair([&] { DecodeWorks(codec, text, count, AState); }, [&] { BareParse(text); });
  }
  AState.counters["reply_MB"] = static_cast<double>(text.size()) / 1e6;
  ReportRatio(AState, timer, {"ConvertJsonToWorkHeaderList", "bare parse", kDecodeTarget});
}
BENCHMARK(BM_DecodeWorkHeaders)->Arg(kWorks)->Unit(benchmark::kMillisecond);

// ---- linear growth: per-item time at 50,000 items against 1,000 --------------------------------
// The 50,000-clocking reply (the larger of the two) stays below the connector's reply cap.

void BM_GrowthLoginRecords(benchmark::State& AState) {
  const std::string& small = LoginRecordsReply(kGrowthSmall);
  const std::string& large = LoginRecordsReply(kGrowthLarge);
  if (large.size() >= kMaxReplyBytes)
    AState.SkipWithError("the reply is above the connector's cap");
  const TApiWork codec;
  TPairedTimer timer;
  for (auto _ : AState) {
    timer.Pair([&] { DecodeLogins(codec, large, kGrowthLarge, AState); },
               [&] { DecodeLogins(codec, small, kGrowthSmall, AState); });
  }
  AState.counters["reply_MB"] = static_cast<double>(large.size()) / 1e6;
  ReportRatio(AState,
              timer,
              {"50,000 clockings", "1,000 clockings", kGrowthTarget, kGrowthLarge, kGrowthSmall});
}
BENCHMARK(BM_GrowthLoginRecords)->Unit(benchmark::kMillisecond);

void BM_GrowthWorkHeaders(benchmark::State& AState) {
  const std::string& small = WorkHeadersReply(kGrowthSmall);
  const std::string& large = WorkHeadersReply(kGrowthLarge);
  if (large.size() >= kMaxReplyBytes)
    AState.SkipWithError("the reply is above the connector's cap");
  const TApiWork codec;
  TPairedTimer timer;
  for (auto _ : AState) {
    timer.Pair([&] { DecodeWorks(codec, large, kGrowthLarge, AState); },
               [&] { DecodeWorks(codec, small, kGrowthSmall, AState); });
  }
  AState.counters["reply_MB"] = static_cast<double>(large.size()) / 1e6;
  ReportRatio(AState,
              timer,
              {"50,000 works", "1,000 works", kGrowthTarget, kGrowthLarge, kGrowthSmall});
}
BENCHMARK(BM_GrowthWorkHeaders)->Unit(benchmark::kMillisecond);

// ---- process operations through the connector --------------------------------------------------

// A connector on a canned transport and a token for the process objects.
struct TCannedConnection {
  explicit TCannedConnection(const std::string& AReply)
      : Transport(std::make_shared<TCannedTransport>(AReply)), Connector(Transport) {
    Connector.SetNorvaneServer("http://127.0.0.1:1/");
    Token.SetValue("bench-token");
  }
  std::shared_ptr<TCannedTransport> Transport;
  TApiNorvaneRestConnector Connector;
  TClientAccesToken Token;
};

// Reply parses of one call of AOperation.
template <typename F>
double ParsesOfOneCall(F&& AOperation) {
  const std::size_t before = ParseJsonCalls();
  AOperation();
  return static_cast<double>(ParseJsonCalls() - before);
}

// The same with debug logging on, where the masked copies of the reply are logged too; the
// timed calls all run with it off.
template <typename F>
double ParsesOfOneDebugCall(F&& AOperation) {
  const ILoggerPtr logger = TLoggerFactory().GetLogger();
  logger->SetDebugMode(true);
  const double parses = ParsesOfOneCall(AOperation);
  logger->SetDebugMode(false);
  return parses;
}

void BM_FetchWorkLog(benchmark::State& AState) {
  const std::int32_t count = static_cast<std::int32_t>(AState.range(0));
  const std::string& text = LoginRecordsReply(count);
  TCannedConnection connection(text);
  const auto fetch = [&] {
    TProcessNrvWork process(connection.Connector, connection.Token);
    TLoginList list;
    TLoginParams params;
    params.EmplID.SetValue(std::string("demo"), "=");
    const TResponse response = process.FetchWorkLog(params, list);
    if (list.Count() != count) AState.SkipWithError("FetchWorkLog lost items");
    benchmark::DoNotOptimize(list);
  };
  const double parses = ParsesOfOneCall(fetch);
  const double debugParses = ParsesOfOneDebugCall(fetch);
  TPairedTimer timer;
  for (auto _ : AState) timer.Pair(fetch, [&] { BareParse(text); });
  AState.counters["parses"] = parses;
  AState.counters["parses_debug"] = debugParses;
  ReportRatio(AState, timer, {"FetchWorkLog", "bare parse"});
}
BENCHMARK(BM_FetchWorkLog)->Arg(kClockings)->Unit(benchmark::kMillisecond);

void BM_FetchWorkHeaders(benchmark::State& AState) {
  const std::int32_t count = static_cast<std::int32_t>(AState.range(0));
  const std::string& text = WorkHeadersReply(count);
  TCannedConnection connection(text);
  const auto fetch = [&] {
    TProcessNrvWork process(connection.Connector, connection.Token);
    TWorkHeaderList list;
    TWorkHeaderParams params;
    params.WorkStatus.SetValue(10, "=");
    const TResponse response = process.FetchWorkHeaders(params, list);
    if (list.Count() != count) AState.SkipWithError("FetchWorkHeaders lost items");
    benchmark::DoNotOptimize(list);
  };
  const double parses = ParsesOfOneCall(fetch);
  const double debugParses = ParsesOfOneDebugCall(fetch);
  TPairedTimer timer;
  for (auto _ : AState) timer.Pair(fetch, [&] { BareParse(text); });
  AState.counters["parses"] = parses;
  AState.counters["parses_debug"] = debugParses;
  ReportRatio(AState, timer, {"FetchWorkHeaders", "bare parse"});
}
BENCHMARK(BM_FetchWorkHeaders)->Arg(kWorks)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tidora::bench
