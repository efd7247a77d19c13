#pragma once
// What the benchmarks share: a timer of two operations run alternately, the reply texts of the
// decoding benchmarks (written by the codecs' server half), a transport that answers one text,
// and the count of reply parses.
//
// Every figure is a ratio of two medians measured in the same loop, call by call, because the
// machines these run on are shared and noisy: a slow spell then falls on both sides alike.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/RestConnector.h"

namespace tidora::bench {

// Wall time of one call, in seconds.
template <typename F>
double TimeCall(F&& ACall) {
  const auto start = std::chrono::steady_clock::now();
  std::forward<F>(ACall)();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times two operations alternately, one pair per call of Pair, and keeps every duration. The
// side that goes first changes each pair, so neither always finds the other's warm caches.
class TPairedTimer {
 public:
  template <typename FA, typename FB>
  void Pair(FA&& AFirst, FB&& ASecond) {
    Pair(AFirst, ASecond, [] {});
  }
  // AAfterEach runs, untimed, after each of the two sides (a reset of the server's data).
  template <typename FA, typename FB, typename FR>
  void Pair(FA&& AFirst, FB&& ASecond, FR&& AAfterEach) {
    if (FFirstLeads) {
      FA_.push_back(TimeCall(AFirst));
      AAfterEach();
      FB_.push_back(TimeCall(ASecond));
      AAfterEach();
    } else {
      FB_.push_back(TimeCall(ASecond));
      AAfterEach();
      FA_.push_back(TimeCall(AFirst));
      AAfterEach();
    }
    FFirstLeads = !FFirstLeads;
  }
  std::size_t Samples() const { return FA_.size(); }
  double MedianA() const { return Median(FA_); }
  double MedianB() const { return Median(FB_); }

  static double Median(std::vector<double> AValues);

 private:
  std::vector<double> FA_;
  std::vector<double> FB_;
  bool FFirstLeads = true;
};

// What a paired benchmark reports: the two medians (per item when AItemsA / AItemsB are above
// 1), their ratio A / B and the target it is held against (0: reported only). The summary
// that BenchMain prints after the run reads these counters.
struct TRatioReport {
  std::string_view NameA;  // "codec", "facade", ...
  std::string_view NameB;  // "bare parse", "bare GET", ...
  double Target = 0.0;     // the ratio must stay at or below this; 0 for none
  double ItemsA = 1.0;
  double ItemsB = 1.0;
};
void ReportRatio(benchmark::State& AState, const TPairedTimer& ATimer, const TRatioReport& AReport);

// ---- Reply texts -------------------------------------------------------------------------------

// A "LoginRecords" reply of ACount clockings, as the server half writes it: several employees,
// works and groups, Faroese names, some remarks, a few open clockings. Made once per count.
const std::string& LoginRecordsReply(std::int32_t ACount);
// A "WorkHeaders" page of ACount works with "LastRecord" -1 (the last page), as the server
// half writes it. Made once per count.
const std::string& WorkHeadersReply(std::int32_t ACount);

// ---- A transport that answers one text ---------------------------------------------------------

// Answers every request with status 200, AContentType and a copy of the text it was given (a
// transport hands its caller a string of its own, as the libcurl one does), so a process
// operation can be measured without a socket.
class TCannedTransport final : public IHttpTransport {
 public:
  explicit TCannedTransport(const std::string& ABody, std::string AContentType = {})
      : FBody(ABody), FContentType(std::move(AContentType)) {}
  THttpReply Execute(const THttpRequest& ARequest) override;
  std::size_t Requests() const { return FRequests; }

 private:
  const std::string& FBody;
  std::string FContentType;
  std::size_t FRequests = 0;
};

// ---- A bare libcurl client -------------------------------------------------------------------

// One easy handle, reused for every request, with the connector's own options (headers,
// encodings, time-outs, size cap, protocols, no redirects, no signals, a body with every
// method, a fresh connection for a write) and nothing else: no envelope, no decoding, no log.
class TBareCurl {
 public:
  TBareCurl();
  ~TBareCurl();
  TBareCurl(const TBareCurl&) = delete;
  TBareCurl& operator=(const TBareCurl&) = delete;

  // Sets the request that Perform sends until the next Prepare. ABody must outlive it.
  void Prepare(const std::string& AURL,
               const std::string& AMethod,
               const std::string& ABody,
               bool AFreshConnection);
  // Sends it and keeps the reply body; the HTTP status, 0 on a transport failure.
  long Perform();
  const std::string& Body() const { return FBody; }

 private:
  void* FCurl;     // CURL*
  void* FHeaders;  // curl_slist*
  std::string FBody;
};

}  // namespace tidora::bench
