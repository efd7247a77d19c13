#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/Clock.h"
#include "common/DateTime.h"
#include "server/RestConnector.h"
#include "simulator/Endpoints.h"
#include "simulator/Options.h"
#include "simulator/SimServer.h"
#include "tests/support/Files.h"

namespace tidora {
namespace {

using namespace std::chrono_literals;

// The stand-in is driven through the plain HTTP transport, so statuses, bodies and transport
// errors are seen as they are, without the connector's fixed reply in between.
class TSimServerTest : public ::testing::Test {
 protected:
  // The handler answers 201 and puts the request body in its reply, so a reply that came through
  // it can be told from a canned one with status 200.
  void SetUp() override {
    FServer.Start();
    FServer.Handle("Store", [](const TSimRequest& ARequest) {
      return TSimReply{201, "stored:" + ARequest.Body};
    });
    FTransport = MakeCurlTransport();
  }
  void TearDown() override { FServer.Stop(); }

  THttpRequest Request(std::string_view APath,
                       std::string_view ABody = "{}",
                       TRESTRequestMethod AMethod = TRESTRequestMethod::rmGET,
                       bool AFresh = true,
                       std::chrono::milliseconds ATimeout = 2s) const {
    THttpRequest request;
    request.Method = AMethod;
    request.URL = FServer.BaseURL() + std::string(APath);
    request.Headers = {{"Content-Type", "application/json"}};
    request.Body = ABody;
    request.FreshConnection = AFresh;
    request.Limits.TotalTimeout = ATimeout;
    return request;
  }
  THttpReply Call(std::string_view APath,
                  std::string_view ABody = "{}",
                  TRESTRequestMethod AMethod = TRESTRequestMethod::rmGET,
                  bool AFresh = true,
                  std::chrono::milliseconds ATimeout = 2s) {
    return FTransport->Execute(Request(APath, ABody, AMethod, AFresh, ATimeout));
  }
  // From a thread of its own: a transport serves one thread.
  THttpReply CallOnOwnTransport(std::string_view APath, std::string_view ABody) const {
    return MakeCurlTransport()->Execute(
        Request(APath, ABody, TRESTRequestMethod::rmPOST, true, 20s));
  }

  // GoogleTest builds a new fixture object for each test, so no handler, fault or logged request
  // carries over from one test to the next.
  TSimServer FServer;
  IHttpTransportPtr FTransport;
};

TEST_F(TSimServerTest, RoutesByPathAndRecordsEveryRequestInOrder) {
  const std::string big(300 * 1024, 'b');  // a GET body larger than one read
  const THttpReply stored = Call("Store", big);
  EXPECT_EQ(stored.Status, 201);
  EXPECT_EQ(stored.Body, "stored:" + big);

  // Nothing is registered under this path. The server still logs the request, marks it by its path
  // without the query string, and answers 404 with a JSON body that repeats the code.
  const THttpReply unknown = Call("Nowhere?x=1", "{\"a\":1}", TRESTRequestMethod::rmPOST);
  EXPECT_EQ(unknown.Status, 404);
  const auto body = ParseJson(unknown.Body);
  ASSERT_TRUE(body.has_value()) << unknown.Body;
  EXPECT_EQ((*body)["Response"]["ResponseCode"], 404);

  const auto log = FServer.Requests();
  // The size is asserted, not just expected, because the indexing below would be undefined on a
  // shorter log.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Method, "GET");
  EXPECT_EQ(log[0].Path, "Store");
  EXPECT_EQ(log[0].Body, big);
  EXPECT_TRUE(log[0].Handled);
  // The header was sent as "Content-Type"; finding it in lower case shows that the lookup does not
  // depend on the case used by the client.
  EXPECT_EQ(log[0].Header("content-type"), "application/json");
  EXPECT_EQ(log[1].Method, "POST");
  EXPECT_EQ(log[1].Path, "Nowhere");
  EXPECT_EQ(log[1].Target, "/Nowhere?x=1");
  EXPECT_EQ(log[1].Body, "{\"a\":1}");
  // Only the order of the sequence numbers matters here, not their values.
  EXPECT_LT(log[0].Sequence, log[1].Sequence);
  EXPECT_EQ(FServer.RequestCount("Store"), 1u);

  FServer.ClearRequests();
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(TSimServerTest, FaultVocabularyBeforeAndAfterTheHandler) {
  struct Case {
    const char* Name;
    TSimFault Fault;
    // Zero also decides the error check in the loop: a case with status 0 must report a transport
    // error, and one with any other status must report none.
    long Status;       // 0: no reply arrived
    const char* Body;  // nullptr: not checked
    bool Handled;
  };
  // A fault set before the handler replaces it, so Handled stays false, except for a delay, which
  // only postpones it. A fault set after lets the handler run and then changes part of its reply:
  // canned text keeps the handler's 201, while a 503 without a body of its own keeps "stored:{}".
  const Case kCases[] = {
      {"canned before", TSimFault::Canned("canned"), 200, "canned", false},
      {"canned after", TSimFault::Canned("canned", TSimWhen::After), 201, "canned", true},
      {"status before", TSimFault::WithStatus(500, "oops"), 500, "oops", false},
      {"status before, no body", TSimFault::WithStatus(502), 502, "", false},
      {"status after keeps the body",
       TSimFault::WithStatus(503, {}, TSimWhen::After),
       503,
       "stored:{}",
       true},
      {"not json before", TSimFault::NotJson(), 200, kSimNotJsonBody.data(), false},
      {"not json after", TSimFault::NotJson(TSimWhen::After), 201, kSimNotJsonBody.data(), true},
      {"drop before", TSimFault::Drop(), 0, nullptr, false},
      {"drop after", TSimFault::Drop(TSimWhen::After), 0, nullptr, true},
      {"hang before", TSimFault::Hang(), 0, nullptr, false},
      {"hang after", TSimFault::Hang(TSimWhen::After), 0, nullptr, true},
      {"delay before", TSimFault::Delayed(150ms), 201, "stored:{}", true},
      {"delay after", TSimFault::Delayed(150ms, TSimWhen::After), 201, "stored:{}", true},
  };
  for (const auto& c : kCases) {
    // Emptying the log for each case is what allows the check for exactly one entry below.
    FServer.ClearRequests();
    FServer.SetFault("Store", c.Fault);
    const auto start = std::chrono::steady_clock::now();
    // The 400 ms limit has to lie above the 150 ms delays, so that delayed replies still arrive,
    // and it is also what ends the hanging cases.
    const THttpReply reply = Call("Store", "{}", TRESTRequestMethod::rmGET, true, 400ms);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(reply.Status, c.Status) << c.Name;
    EXPECT_EQ(reply.Error.empty(), c.Status != 0) << c.Name << ": " << reply.Error;
    if (c.Body) {
      EXPECT_EQ(reply.Body, c.Body) << c.Name;
    }
    // Only a lower bound is checked, since a busy machine may add any amount of time to the delay.
    if (c.Fault.Delay > 0ms) {
      EXPECT_GE(elapsed, c.Fault.Delay) << c.Name;
    }
    const auto log = FServer.Requests();
    // Dropped and hanging requests are logged too, though the client never gets a reply.
    ASSERT_EQ(log.size(), 1u) << c.Name;
    EXPECT_EQ(log[0].Handled, c.Handled) << c.Name;
  }
}

TEST_F(TSimServerTest, FaultsCountTheirUsesAndTheEmptyPathCoversEveryEndpoint) {
  // Two uses give 500 twice; the third call finds the fault used up and reaches the handler.
  FServer.SetFault("Store", TSimFault::WithStatus(500).Repeat(2));
  EXPECT_EQ(Call("Store").Status, 500);
  EXPECT_EQ(Call("Store").Status, 500);
  EXPECT_EQ(Call("Store").Status, 201);

  // The fault under the empty path answers even for "Other", which has no handler. A fault set for
  // a path of its own takes precedence, and clearing that one uncovers the general fault again.
  FServer.SetFault("", TSimFault::Canned("everywhere"));
  FServer.SetFault("Store", TSimFault::Canned("own"));
  EXPECT_EQ(Call("Other").Body, "everywhere");
  EXPECT_EQ(Call("Store").Body, "own");
  FServer.ClearFault("Store");
  EXPECT_EQ(Call("Store").Body, "everywhere");
  FServer.ClearFaults();
  EXPECT_EQ(Call("Store").Status, 201);
}

// Why writes go on a fresh connection: a read dropped on a reused connection is sent again by
// libcurl without a word, so the server sees it twice.
TEST_F(TSimServerTest, DropOnAReusedConnectionMakesTheClientResend) {
  // The first request opens the connection, so the fault leaves it alone and keeps its single use
  // for the second. The log thus holds "one", then "two" dropped on the reused connection, then
  // "two" again on a new connection, which is handled.
  FServer.SetFault("Store", TSimFault::DropReused().Repeat(1));
  // Both calls must pass false for a fresh connection, or there would be no reused connection to
  // drop.
  EXPECT_EQ(Call("Store", "one", TRESTRequestMethod::rmGET, false).Status, 201);
  const THttpReply second = Call("Store", "two", TRESTRequestMethod::rmGET, false);
  EXPECT_EQ(second.Status, 201) << second.Error;
  const auto log = FServer.Requests();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_FALSE(log[0].Reused);
  EXPECT_TRUE(log[1].Reused);
  EXPECT_FALSE(log[1].Handled);
  EXPECT_EQ(log[1].Connection, log[0].Connection);
  EXPECT_EQ(log[2].Body, "two");
  EXPECT_FALSE(log[2].Reused);
  EXPECT_TRUE(log[2].Handled);
}

TEST_F(TSimServerTest, StreamedReplyArrivesWhole) {
  FServer.Handle("Stream", [](const TSimRequest&) {
    TSimReply reply;
    // The counter is held through a shared pointer because a lambda that is not mutable cannot
    // change an int captured by value; copies of the lambda also share the one count.
    auto left = std::make_shared<int>(3);
    // An empty string ends the stream. The count goes 3, 2, 1, giving "abc" three times, and the
    // fourth call returns the empty string.
    reply.Stream = [left] { return (*left)-- > 0 ? std::string("abc") : std::string(); };
    return reply;
  });
  const THttpReply reply = Call("Stream");
  EXPECT_EQ(reply.Status, 200);
  EXPECT_EQ(reply.Body, "abcabcabc");
}

TEST_F(TSimServerTest, StopEndsAHangingConnectionAndTheServerStartsAgain) {
  FServer.SetFault("Store", TSimFault::Hang());
  THttpReply reply;
  const auto start = std::chrono::steady_clock::now();
  // The call blocks, so it runs on its own thread. Its 20 s limit is well above the 10 s bound
  // checked below, so an early return must come from Stop and not from the client's own time-out.
  std::thread client([&] { reply = Call("Store", "{}", TRESTRequestMethod::rmGET, true, 20s); });
  // Stopping before the request has arrived would test a refused connection instead of a hanging
  // one.
  ASSERT_TRUE(FServer.WaitForRequests(1, 5s));
  FServer.Stop();
  // The thread writes to reply, so it must be joined before reply is read.
  client.join();
  EXPECT_FALSE(reply.Error.empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_FALSE(FServer.IsRunning());

  // "Store" is not registered again, yet it answers 201: handlers survive a stop and a start.
  FServer.Start();
  FServer.ClearFaults();
  EXPECT_EQ(Call("Store").Status, 201);
}

// A bare client socket: a half-sent request, or a connection that sends nothing.
class TRawClient {
 public:
  // Connects to the loopback address, with port and address in network byte order. A failed
  // connection does not throw; tests ask Connected() before they go on.
  explicit TRawClient(std::uint16_t APort) : FFd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(APort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FConnected = ::connect(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    timeval wait{10, 0};  // far beyond the limits the tests set
    ::setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~TRawClient() { ::close(FFd); }
  // The object owns its descriptor, and a copy would close the same number a second time.
  TRawClient(const TRawClient&) = delete;
  TRawClient& operator=(const TRawClient&) = delete;

  bool Connected() const { return FConnected; }
  bool Send(std::string_view AText) {
    return ::send(FFd, AText.data(), AText.size(), 0) == static_cast<ssize_t>(AText.size());
  }
  // True while the server keeps the connection and has sent nothing: asks without waiting.
  bool StillOpen() {
    char byte = 0;
    return ::recv(FFd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && errno == EAGAIN;
  }
  // True when the server closed the connection (end of stream or reset) before the wait ended.
  bool ClosedByServer() {
    char byte = 0;
    const ssize_t got = ::recv(FFd, &byte, 1, 0);
    return got == 0 || (got < 0 && errno == ECONNRESET);
  }

 private:
  int FFd;
  bool FConnected = false;
};

TEST_F(TSimServerTest, AHalfSentRequestAndAnIdleConnectionAreClosedAfterTheReadTimeOut) {
  TSimLimits limits;
  limits.ReadTimeout = 200ms;
  // The server is already running, so the limit is set before the sockets below are opened.
  FServer.SetLimits(limits);
  TRawClient halfSent(FServer.Port());
  ASSERT_TRUE(halfSent.Connected());
  // The header announces 10 body bytes and only 2 follow, so the request stays incomplete and must
  // not be logged.
  ASSERT_TRUE(halfSent.Send("GET /Store HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n{}"));
  TRawClient silent(FServer.Port());
  ASSERT_TRUE(silent.Connected());
  EXPECT_TRUE(halfSent.ClosedByServer());
  EXPECT_TRUE(silent.ClosedByServer());
  EXPECT_EQ(FServer.RequestCount("Store"), 0u);
  EXPECT_EQ(Call("Store").Status, 201) << "whole requests are still served";
}

TEST_F(TSimServerTest, AHalfSentHeadIsClosedAfterTheHeadTimeOutAndAnIdleConnectionIsNot) {
  TSimLimits limits;
  limits.HeadTimeout = 200ms;
  limits.ReadTimeout = 20s;
  FServer.SetLimits(limits);
  TRawClient idle(FServer.Port());
  TRawClient halfHead(FServer.Port());
  ASSERT_TRUE(halfHead.Send("GET /Store HTTP/1.1\r\nHost: x\r\n"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(halfHead.ClosedByServer());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "closed by the head's time-out";
  EXPECT_TRUE(idle.StillOpen()) << "an idle connection has the longer time";
  ASSERT_TRUE(idle.Send("GET /Store HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}"));
  EXPECT_TRUE(FServer.WaitForRequests(1, 5s));
}

// Slow clients cannot hold every place: a new connection takes the place of the one that has
// waited longest for its client. Only connections the server is answering keep theirs.
TEST_F(TSimServerTest, ASlowClientGivesUpItsPlaceAndABusyOneKeepsIt) {
  TSimLimits limits;
  limits.MaxConnections = 4;
  FServer.SetLimits(limits);
  std::vector<std::unique_ptr<TRawClient>> flood;
  const auto slowClient = [&] {
    flood.push_back(std::make_unique<TRawClient>(FServer.Port()));
    return flood.back()->Send("POST /Store HTTP/1.1\r\nHost: x\r\nContent-Len");
  };
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(slowClient());
    const THttpReply reply = Call("Store");
    EXPECT_EQ(reply.Status, 201) << "round " << round << ": " << reply.Error;
  }
  EXPECT_TRUE(flood.front()->ClosedByServer());
  EXPECT_EQ(FServer.RequestCount("Store"), 4u);

  flood.clear();
  FServer.SetFault("Hang", TSimFault::Hang());
  std::vector<std::unique_ptr<TRawClient>> busy;
  for (int i = 0; i < 4; ++i) {
    busy.push_back(std::make_unique<TRawClient>(FServer.Port()));
    ASSERT_TRUE(busy.back()->Send("GET /Hang HTTP/1.1\r\nHost: x\r\n\r\n"));
  }
  ASSERT_TRUE(FServer.WaitForRequests(8, 5s));
  for (int i = 0; i < 500 && FServer.OpenConnections() > 4; ++i) std::this_thread::sleep_for(10ms);
  TRawClient beyond(FServer.Port());
  EXPECT_TRUE(beyond.ClosedByServer());
  busy.pop_back();
  for (int i = 0; i < 500 && FServer.OpenConnections() > 3; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Call("Store").Status, 201) << "a freed place is taken again";
}

// The bound on a log-on's wait: generous enough for the sanitizer builds, far below what a
// parse on the connections' thread cost (seconds).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr auto kPromptly = 3s;
#else
constexpr auto kPromptly = 1s;
#endif

// A field of /proc/self/status, in KiB.
long ProcessKiB(const char* AField) {
  std::ifstream status("/proc/self/status");
  const std::string field = std::string(AField) + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  return 0;
}

std::string Repeated(std::string_view APiece, std::size_t ATimes) {
  std::string text;
  text.reserve(APiece.size() * ATimes);
  for (std::size_t i = 0; i < ATimes; ++i) text += APiece;
  return text;
}

TEST_F(TSimServerTest, HostileBodiesAreRefusedBeforeParsingWhileALogOnIsAnswered) {
  RegisterLogonEndpoints(FServer);
  std::string error;
  ASSERT_TRUE(LoadDataDir(FServer, SimDemoDataDir(), error)) << error;
  std::string wide = "{";
  for (int i = 0; i < 120'000; ++i) wide += fmt::format("{}\"k{}\":0", i ? "," : "", i);
  wide += "}";
  std::string wideRows = "[";
  for (int row = 0; row < 250; ++row) {
    wideRows += row ? ",{" : "{";
    // Long numbers, so that the tree keeps to the body's memory budget.
    for (int i = 0; i < 999; ++i) {
      wideRows += fmt::format("{}\"k{}\":1234567890123", i ? "," : "", i);
    }
    wideRows += "}";
  }
  wideRows += "]";
  struct Case {
    const char* Name;
    const char* Path;
    std::string Body;
    long Status;
    std::string Reason;  // the reply's "Description"; empty: answered by the handler
  };
  const std::string zeros = "[" + Repeated("0,", 1'000'000) + "0]";
  const Case kCases[] = {
      {"wide object", "Logon", wide, 400, "an object of more than 1000 members"},
      {"long list of zeros",
       "Logon",
       zeros,
       400,
       fmt::format("values that take more than {} bytes as a tree",
                   ReplyMemoryBudget(zeros.size()))},
      {"deep nesting", "Logon", std::string(100'000, '['), 400, "nested deeper than 256 levels"},
      {"huge string",
       "Logon",
       "{\"Remark\":\"" + std::string(2u << 20, 'x') + "\"}",
       400,
       "a string of more than 1048576 bytes"},
      {"oversized", "Store", std::string(9u << 20, ' '), 413, "a body of more than 8388608 bytes"},
      {"wide rows within the limits", "Logon", wideRows, 200, ""},
  };
  const std::string logon =
      R"({"Request":{"Logon":{"Params":{"ClientKey":"TIDORA-DEMO","UserID":"demo","UserPassword":"demo"}}}})";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    THttpReply hostile;
    std::thread client([&] { hostile = CallOnOwnTransport(c.Path, c.Body); });
    std::this_thread::sleep_for(20ms);
    const auto start = std::chrono::steady_clock::now();
    const THttpReply answered = Call("Logon", logon);
    const auto waited = std::chrono::steady_clock::now() - start;
    client.join();
    EXPECT_EQ(answered.Status, 200) << answered.Error;
    EXPECT_NE(answered.Body.find("\"Token\""), std::string::npos) << answered.Body;
    EXPECT_LT(waited, kPromptly);
    EXPECT_EQ(hostile.Status, c.Status) << hostile.Error;
    if (!c.Reason.empty()) {
      const auto body = ParseJson(hostile.Body);
      ASSERT_TRUE(body.has_value()) << hostile.Body;
      EXPECT_EQ((*body)["Response"]["Description"], c.Reason);
    }
  }
}

// Many clients that send large bodies at once: those that fit the budget are read and served,
// the others are told to try again before their bodies are read, and the process grows by no
// more than the budget, the request log and the workers' parses (the figure in the README).
TEST_F(TSimServerTest, BodiesHeldAtOnceKeepToTheirBudget) {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  FServer.Handle("Gate", [&](const TSimRequest&) {
    std::unique_lock lock(mutex);
    opened.wait_for(lock, 20s, [&] { return open; });
    return TSimReply{200, "{}"};
  });
  const auto openGate = [&] {
    std::lock_guard lock(mutex);
    open = true;
    opened.notify_all();
  };
  const std::string body(6u << 20, ' ');
  constexpr int kClients = 24;
  const std::size_t held = FServer.Limits().MaxBodyBytesInFlight / body.size();  // 10
  const long before = ProcessKiB("VmHWM");
  std::vector<THttpReply> replies(kClients);
  std::atomic<int> refused{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      replies[i] = CallOnOwnTransport("Gate", body);
      if (replies[i].Status == 503) ++refused;
    });
  }
  for (int i = 0; i < 1000 && refused < kClients - static_cast<int>(held); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  const THttpReply small = Call("Store");
  openGate();
  for (std::thread& client : clients) client.join();
  const long grown = ProcessKiB("VmHWM") - before;

  std::size_t served = 0;
  for (const THttpReply& reply : replies) {
    if (reply.Status == 200) {
      ++served;
      continue;
    }
    EXPECT_EQ(reply.Status, 503) << reply.Error;
    EXPECT_NE(reply.Body.find("try again"), std::string::npos) << reply.Body;
  }
  EXPECT_EQ(served, held);
  EXPECT_EQ(small.Status, 201) << "a small body takes no share of the budget";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // they keep freed memory
  EXPECT_LT(grown, 256 * 1024) << "KiB";
#else
  (void)grown;
#endif
}

TEST(SimRequestLog, KeepsTheNewestWithinItsLimits) {
  struct Case {
    const char* Name;
    std::size_t MaxRequests;
    std::size_t MaxBytes;
    std::size_t BodySize;
    std::size_t HeaderSize;           // of one header beside the client's own
    std::vector<std::uint64_t> Kept;  // sequence numbers, after five requests
  };
  const Case kCases[] = {
      {"by count", 3, 1u << 20, 10, 0, {3, 4, 5}},
      {"by bytes", 100, 25'000, 10'000, 0, {4, 5}},
      {"one larger than the limit stays alone", 100, 500, 1000, 0, {5}},
      {"heads count", 100, 25'000, 10, 7000, {3, 4, 5}},
  };
  const IHttpTransportPtr transport = MakeCurlTransport();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    TSimServer server;
    TSimLimits limits;
    limits.MaxLoggedRequests = c.MaxRequests;
    limits.MaxLoggedBytes = c.MaxBytes;
    server.SetLimits(limits);
    server.Start();
    const std::string body(c.BodySize, 'x');
    THttpRequest request;
    request.URL = server.BaseURL() + "Nowhere";
    request.Body = body;
    if (c.HeaderSize > 0) request.Headers = {{"X-Filler", std::string(c.HeaderSize, 'h')}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(transport->Execute(request).Status, 404);
    std::vector<std::uint64_t> kept;
    for (const TSimRequest& logged : server.Requests()) {
      kept.push_back(logged.Sequence);
      EXPECT_EQ(logged.Body.size(), c.BodySize);
    }
    EXPECT_EQ(kept, c.Kept);
  }
}

TEST(SimLike, PercentUnderscoreAndHostilePatterns) {
  struct Case {
    std::string Text;
    std::string Pattern;
    bool Matches;
  };
  // Matching respects case and covers the whole text, so "a_a" fails on "anna". Some literals are
  // split after their hex escapes because an escape takes in every hex digit that follows, and the
  // "a" of "ann" is one.
  const std::vector<Case> kCases = {
      {"anna", "an%", true},
      {"anna", "%nn%", true},
      {"anna", "a__a", true},
      {"anna", "a_a", false},
      {"anna", "anna%", true},
      {"anna", "%", true},
      {"", "%", true},
      {"", "", true},
      {"anna", "", false},
      {"anna", "Anna", false},
      {"abcbd", "a%b%d", true},
      {"abcbe", "a%b%d", false},
      {"J\xC3\xB3n", "J_n", true},  // "_" is one character, not one byte
      {"\xC3\xB0"
       "ann",
       "_ann",
       true},
      {"\xC3\xB0"
       "ann",
       "__ann",
       false},
      {"T\xC3\xB3rshavn", "%\xC3\xB3r%", true},
      // Patterns that a recursive matcher takes exponential time or stack depth over.
      {std::string(60, 'a'), std::string(1000, '%') + "b", false},
      {std::string(60, 'a'), std::string(2'000'000, '%'), true},
      {std::string(5000, 'a') + "b", std::string(5000, '%') + "ab", true},
  };
  for (const Case& c : kCases) {
    // Both strings are cut to 20 bytes, as the longest pattern would put two million characters
    // into a failure message.
    SCOPED_TRACE(c.Text.substr(0, 20) + " / " + c.Pattern.substr(0, 20));
    EXPECT_EQ(SqlLike(c.Text, c.Pattern), c.Matches);
  }
}

TEST(SimOptions, TheCommandLineChoosesTheTokenErrorForm) {
  struct Case {
    std::vector<std::string> Args;
    const char* Member;  // of the reply to an unknown token; nullptr: the line is refused
  };
  // The option takes exact names, so "multi" is refused, and so is the option without a value.
  // Without any option the form is "Response".
  const Case kCases[] = {
      {{}, "Response"},
      {{"--token-error", "Response"}, "Response"},
      {{"--token-error", "MultiResponse", "--port", "0"}, "MultiResponse"},
      {{"--token-error", "multi"}, nullptr},
      {{"--token-error"}, nullptr},
  };
  for (const Case& c : kCases) {
    // The empty list needs a label of its own, since back() on an empty vector is undefined.
    SCOPED_TRACE(c.Args.empty() ? std::string("no options") : c.Args.back());
    const TSimOptions options = ParseSimOptions(c.Args);
    if (c.Member == nullptr) {
      EXPECT_FALSE(options.Error.empty());
      continue;
    }
    ASSERT_EQ(options.Error, "");
    TSimServer server;
    RegisterAllEndpoints(server);
    std::string error;
    ASSERT_TRUE(ApplySimOptions(server, options, error)) << error;
    server.Start();
    THttpRequest request;
    request.URL = server.BaseURL() + "WorkTypes";
    // This token was never issued by the new server, so the endpoint answers with the token error
    // whose form is being tested.
    request.Body = R"({"Token":"not-issued","Request":{}})";
    const THttpReply reply = MakeCurlTransport()->Execute(request);
    const auto body = ParseJson(reply.Body);
    ASSERT_TRUE(body.has_value()) << reply.Body;
    EXPECT_TRUE(body->contains(c.Member)) << reply.Body;
    EXPECT_NE(reply.Body.find("900"), std::string::npos) << reply.Body;
  }
}

TEST(SimTokenStore, TokensLiveForTheirLifetimeOnTheServerClock) {
  auto clock = std::make_shared<TMockClock>(EncodeDateTime(2026, 12, 21, 10, 0, 0));
  // The mock clock is put in place before the store issues anything and stays until the end of the
  // test, so time moves only when the test advances it.
  TScopedClock scoped(clock);
  TTokenStore store(60s);
  const TSimToken token = store.Issue("anna");
  EXPECT_EQ(token.Issued, DateTimeToUnix(EncodeDateTime(2026, 12, 21, 10, 0, 0)));
  EXPECT_EQ(token.Expire, token.Issued + 60);
  EXPECT_EQ(token.UserID, "anna");
  EXPECT_EQ(token.Value.size(), 32u);
  EXPECT_NE(store.Issue("anna").Value, token.Value);

  EXPECT_EQ(store.Check(token.Value), TTokenCheck::Valid);
  // Issued at 10:00:00 with 60 s to live, the token expires at 10:01:00 and is still valid at that
  // second; one second later it is not.
  clock->AdvanceSeconds(60);
  EXPECT_EQ(store.Check(token.Value), TTokenCheck::Valid);  // the last second still counts
  clock->AdvanceSeconds(1);
  EXPECT_EQ(store.Check(token.Value), TTokenCheck::Expired);
  EXPECT_EQ(store.Check("no-such-token"), TTokenCheck::Unknown);
  EXPECT_EQ(store.Check(""), TTokenCheck::Unknown);

  // The new lifetime applies to the token issued next, which gets 5 s instead of 60.
  store.SetLifetime(5s);
  const TSimToken shortLived = store.Issue("bo");
  EXPECT_EQ(shortLived.Expire - shortLived.Issued, 5);
  store.ExpireNow(shortLived.Value);
  EXPECT_EQ(store.Check(shortLived.Value), TTokenCheck::Expired);
  // An expired token stays in the store with its user, which is how Check can tell Expired from
  // Unknown.
  ASSERT_TRUE(store.Find(shortLived.Value).has_value());
  EXPECT_EQ(store.Find(shortLived.Value)->UserID, "bo");

  EXPECT_EQ(store.GetErrorForm(), TTokenErrorForm::Response);
  store.SetErrorForm(TTokenErrorForm::MultiResponse);
  EXPECT_EQ(store.GetErrorForm(), TTokenErrorForm::MultiResponse);
}

TEST(SimData, LoadsAJsonObjectAndRefusesAnythingElse) {
  namespace fs = std::filesystem;
  const fs::path folder = test_support::FreshTestFolder("sim-tests");
  fs::create_directories(folder);
  const auto write = [&](const char* AName, const char* AText) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to the loader.
    std::ofstream(folder / AName) << AText;
    return (folder / AName).string();
  };
  TSimServer server;
  std::string error;
  EXPECT_TRUE(server.LoadData(write("good.json", R"({"Users":[{"UserID":"anna"}]})"), error));
  // The lambda's return type is deduced without a reference, so it returns a copy of the value and
  // not a reference into the server's data.
  EXPECT_EQ(server.WithData([](TJSONValue& AData) { return AData["Users"][0]["UserID"]; }), "anna");
  EXPECT_FALSE(server.LoadData(write("bad.json", "{\"Users\":"), error));
  EXPECT_NE(error.find("bad.json"), std::string::npos);
  // Valid JSON is not enough: the top level must be an object, so an array is refused like the
  // cut-off text before it and the absent file after it.
  EXPECT_FALSE(server.LoadData(write("array.json", "[]"), error));
  EXPECT_FALSE(server.LoadData((folder / "missing.json").string(), error));
  // A refused file leaves the data as it was.
  EXPECT_EQ(server.WithData([](TJSONValue& AData) { return AData.size(); }), 1u);
}

}  // namespace
}  // namespace tidora
