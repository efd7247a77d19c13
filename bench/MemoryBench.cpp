// Memory: the peak resident memory of fetching and decoding the largest reply the connector
// accepts, for each hostile shape (tiny items by the thousand, one enormous string), against
// the reply's own size. Measured through the process operation over a canned transport, so
// the transport's copy, the parsed tree and the records all count.
//
// The peak is the kernel's high-water mark (VmHWM), reset before each call (clear_refs "5"),
// less the resident size at that moment. Freed memory is handed back first (malloc_trim) and
// large blocks are always mapped afresh (a fixed mmap threshold), so a call cannot hide in
// pages the previous one left resident.
//
// CI's smoke run (TIDORA_BENCH_SMOKE=1) uses small replies: it checks that the benchmark runs.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "backoffice/ProcessNrvCustomers.h"
#include "backoffice/ProcessNrvMail.h"
#include "bench/BenchSupport.h"
#include "common/AccessToken.h"
#include "common/Json.h"
#include "entity/Logins.h"
#include "server/CodecSupport.h"
#include "server/ProcessNrvLogon.h"
#include "server/ProcessNrvWork.h"
#include "server/RestConnector.h"

namespace tidora::bench {
namespace {

constexpr double kRatioTarget = 10.0;
constexpr double kPeakLimitMB = 500.0;

bool Smoke() {
  return std::getenv("TIDORA_BENCH_SMOKE") != nullptr;
}

long StatusKiB(const char* AField) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string field = std::string(AField) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  return 0;
}

// The bytes by which the resident size rose above its level at the start of ACall.
template <typename F>
double PeakBytes(F&& ACall) {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = StatusKiB("VmRSS");
  ACall();
  return static_cast<double>(StatusKiB("VmHWM") - before) * 1024.0;
}

std::string ListReply(std::size_t ACount,
                      const char* AItem,
                      std::string_view AList = "LoginRecords") {
  std::string text = R"({"Result":{")" + std::string(AList) + R"(":{"Items":[)";
  text.reserve(text.size() + ACount * (std::char_traits<char>::length(AItem) + 1) + 4);
  for (std::size_t i = 0; i < ACount; ++i) text.append(i == 0 ? "" : ",").append(AItem);
  return text + "]}}}";
}

std::string StringReply(std::string_view AList,
                        std::string_view AKey,
                        std::size_t ALength,
                        char AChar = 'x') {
  return R"({"Result":{")" + std::string(AList) + R"(":{"Items":[{")" + std::string(AKey) +
         R"(":")" + std::string(ALength, AChar) + R"("}]}}})";
}

void Report(benchmark::State& AState, double APeak, std::size_t ASize, double AAllowance = 0.0) {
  if (AAllowance > 0.0) AState.counters["allowance_MB"] = AAllowance / 1e6;
  AState.counters["peak_MB"] = APeak / 1e6;
  AState.counters["reply_MB"] = static_cast<double>(ASize) / 1e6;
  AState.counters["ratio"] = APeak / static_cast<double>(ASize);
  AState.counters["target"] = kRatioTarget;
  AState.counters["limit_MB"] = kPeakLimitMB;
}

// The peak of AFetch (given a connector that answers AReply) over the state's calls.
// AAllowance: the memory any reply may take whatever its size, beyond which the multiple holds:
// the allowance of the reply's memory budget.
// AContentType: the reply's Content-Type header.
template <typename F>
void MeasureFetch(benchmark::State& AState,
                  const std::string& AReply,
                  F&& AFetch,
                  double AAllowance = static_cast<double>(kReplyMemoryAllowanceBytes),
                  const std::string& AContentType = {}) {
  double peak = 0.0;
  for (auto _ : AState) {
    TApiNorvaneRestConnector connector(std::make_shared<TCannedTransport>(AReply, AContentType));
    peak = std::max(peak, PeakBytes([&] { AFetch(connector); }));
  }
  Report(AState, peak, AReply.size(), AAllowance);
}

// The clocking list of an employee, as the home page fetches it.
void FetchLoginRecords(TApiNorvaneRestConnector& AConnector) {
  TProcessNrvWork process(AConnector, TClientAccesToken());
  TLoginList list;
  const TResponse response = process.FetchWorkLog(TLoginParams(), list);
  benchmark::DoNotOptimize(response);
}

// A quarter of a million tiny items: what they cost grows with their count, held by the reply's
// memory budget wherever the parse keeps them.
const std::size_t kItems = Smoke() ? 10'000 : 250'000;
constexpr std::int32_t kRealClockings = 7'800;  // of 31 items each

// Blank items: the decoder skips them, and the list parse never makes tree nodes of them.
void BM_ManyEmptyObjects(benchmark::State& AState) {
  static const std::string reply = ListReply(kItems, "{}");
  MeasureFetch(AState, reply, FetchLoginRecords);
}

void BM_ManyZeros(benchmark::State& AState) {
  static const std::string reply = ListReply(kItems, "0");
  MeasureFetch(AState, reply, FetchLoginRecords);
}

void BM_ManyEmptyLists(benchmark::State& AState) {
  static const std::string reply = ListReply(kItems, "[]");
  MeasureFetch(AState, reply, FetchLoginRecords);
}

// The smallest items that are clockings: each one would be a record of about 700 bytes. So many
// are far more than the reply's budget: the reply is refused when the records reach it.
void BM_ManyOneKeyClockings(benchmark::State& AState) {
  static const std::string reply = ListReply(kItems / 2, R"({"ID":1})");
  MeasureFetch(AState, reply, FetchLoginRecords);
}

// The largest reply of them that is read: as many as the budget's allowance for any reply.
void BM_OneKeyClockingsWithinTheAllowance(benchmark::State& AState) {
  static const std::size_t count =
      Smoke() ? 1'000 : kReplyMemoryAllowanceBytes / sizeof(TLoginRec) - 1;
  static const std::string reply = ListReply(count, R"({"ID":1})");
  MeasureFetch(AState, reply, FetchLoginRecords);
}

// Real clockings, every key set.
void BM_RealClockings(benchmark::State& AState) {
  const std::string& reply = LoginRecordsReply(Smoke() ? 500 : kRealClockings);
  MeasureFetch(AState, reply, FetchLoginRecords);
}

// Values in a member beside the list that no reader looks at: the tree beside the rows takes
// from the same budget.
void BM_ZerosBesideTheList(benchmark::State& AState) {
  static const std::string reply = [] {
    std::string text = R"({"Result":{"LoginRecords":{"Items":[{"ID":1}]},"X":[)";
    for (std::size_t i = 0; i + 8 < kItems; ++i) text += i == 0 ? "0" : ",0";
    return text + "]}}";
  }();
  MeasureFetch(AState, reply, FetchLoginRecords);
}

void BM_OneKeyObjectsBesideTheList(benchmark::State& AState) {
  static const std::string reply = [] {
    std::string text = R"({"Result":{"LoginRecords":{"Items":[{"ID":1}]},"X":[)";
    for (std::size_t i = 0; i + 8 < kItems / 2; ++i) text += i == 0 ? R"({"a":0})" : R"(,{"a":0})";
    return text + "]}}";
  }();
  MeasureFetch(AState, reply, FetchLoginRecords);
}

// The lists read from a tree, which stop at the first item that is not an object: the employee
// fetch of the log-on.
void FetchEmployee(TApiNorvaneRestConnector& AConnector) {
  TProcessNrvLogon process(AConnector, TClientAccesToken());
  benchmark::DoNotOptimize(process.GetEmployee(TEmployeeParams()));
}

void BM_EmployeesManyZeros(benchmark::State& AState) {
  static const std::string reply = ListReply(kItems, "0", "Employees");
  MeasureFetch(AState, reply, FetchEmployee);
}

void BM_EmployeesManyEmptyObjects(benchmark::State& AState) {
  static const std::string reply = ListReply(kItems, "{}", "Employees");
  MeasureFetch(AState, reply, FetchEmployee);
}

void BM_EmployeesManyOneKey(benchmark::State& AState) {
  static const std::string reply = ListReply(kItems / 2, R"({"ID":1})", "Employees");
  MeasureFetch(AState, reply, FetchEmployee);
}

// The largest reply of them that is read: as many as the budget's allowance for any reply.
void BM_EmployeesOneKeyWithinTheAllowance(benchmark::State& AState) {
  static const std::string reply =
      ListReply(Smoke() ? 1'000 : kReplyMemoryAllowanceBytes / sizeof(TEmployeeRec) - 1,
                R"({"ID":1})",
                "Employees");
  MeasureFetch(AState, reply, FetchEmployee);
}

void BM_OneHugeName(benchmark::State& AState) {
  static const std::string reply =
      StringReply("LoginRecords", "EmployeeName", Smoke() ? 64 * 1024 : kMaxJsonStringBytes);
  MeasureFetch(AState, reply, FetchLoginRecords);
}

void FetchMailTemplates(TApiNorvaneRestConnector& AConnector) {
  TProcessNrvMail process(AConnector, TClientAccesToken());
  TMailTemplateList list;
  const TResponse response = process.GetMailTemplates(TMailTemplateParams(), list);
  benchmark::DoNotOptimize(response);
}

// The endpoints of mail bodies take strings as long as the byte cap.
const std::size_t kMailBodyBytes = Smoke() ? 64 * 1024 : kMaxReplyBytes - 100;

void BM_OneHugeMailBody(benchmark::State& AState) {
  static const std::string reply = StringReply("MailTemplates", "Body", kMailBodyBytes);
  MeasureFetch(AState, reply, FetchMailTemplates);
}

// Bytes that are not UTF-8 take three each once read: U+FFFD, or "€" for 0x80 in windows-1252.
// The largest such body the cap takes once read, and one the wire's cap takes but not the text's.
void BM_MailBodyOfBytesThatAreNotUtf8(benchmark::State& AState) {
  static const std::string reply = StringReply("MailTemplates", "Body", kMailBodyBytes / 3, '\xFF');
  MeasureFetch(AState, reply, FetchMailTemplates);
}

// One escape does not send the body through the lexer.
void BM_MailBodyOfBytesThatAreNotUtf8AndAnEscape(benchmark::State& AState) {
  static const std::string reply = [] {
    std::string text = StringReply("MailTemplates", "Body", kMailBodyBytes / 3 - 1, '\xFF');
    return text.insert(text.rfind('"'), "\\n");
  }();
  MeasureFetch(AState, reply, FetchMailTemplates);
}

void BM_MailBodyOfWindows1252Euros(benchmark::State& AState) {
  static const std::string reply = StringReply("MailTemplates", "Body", kMailBodyBytes / 3, '\x80');
  MeasureFetch(AState,
               reply,
               FetchMailTemplates,
               static_cast<double>(kReplyMemoryAllowanceBytes),
               "application/json; charset=windows-1252");
}

// An invoice is read from the whole tree, not as a list: its texts go through the lexer.
void BM_InvoiceTextOfBytesThatAreNotUtf8(benchmark::State& AState) {
  static const std::string reply =
      StringReply("SalesInvoice", "CustName", kMailBodyBytes / 3, '\xFF');
  MeasureFetch(AState, reply, [](TApiNorvaneRestConnector& AConnector) {
    TProcessNrvCustomers process(AConnector, TClientAccesToken());
    TCustInvoiceParams params;
    params.InvoiceID.SetValue(1, "=");
    TCustInvoice invoice;
    benchmark::DoNotOptimize(process.GetInvoice(params, invoice));
  });
}

void BM_MailBodyOfBytesThatAreNotUtf8PastTheCap(benchmark::State& AState) {
  static const std::string reply = StringReply("MailTemplates", "Body", kMailBodyBytes, '\xFF');
  MeasureFetch(AState, reply, FetchMailTemplates);
}

BENCHMARK(BM_ManyEmptyObjects)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyZeros)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyEmptyLists)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyOneKeyClockings)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneKeyClockingsWithinTheAllowance)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealClockings)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZerosBesideTheList)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneKeyObjectsBesideTheList)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmployeesManyZeros)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmployeesManyEmptyObjects)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmployeesManyOneKey)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmployeesOneKeyWithinTheAllowance)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneHugeName)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneHugeMailBody)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MailBodyOfBytesThatAreNotUtf8)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MailBodyOfBytesThatAreNotUtf8AndAnEscape)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MailBodyOfWindows1252Euros)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceTextOfBytesThatAreNotUtf8)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MailBodyOfBytesThatAreNotUtf8PastTheCap)->Iterations(3)->Unit(benchmark::kMillisecond);

// Fixed so that large blocks are mapped and unmapped each time, never kept in the heap.
const int kFixedMmapThreshold = mallopt(M_MMAP_THRESHOLD, 128 * 1024);

}  // namespace
}  // namespace tidora::bench
