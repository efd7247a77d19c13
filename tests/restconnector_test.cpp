#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/ReplyLimits.h"
#include "common/Logger.h"
#include "server/ApiWork.h"
#include "server/LogMask.h"
#include "server/ProcessBase.h"
#include "server/RestConnector.h"
#include "simulator/SimServer.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/StandIn.h"

namespace tidora {
namespace {

using namespace std::chrono_literals;
using test_support::TRecordingLogger;
using test_support::TStandInTest;

const std::string kFixedReply(TApiNorvaneRestConnector::kServiceUnavailableReply);
constexpr std::string_view kSendErrorPrefix =
    "ERROR: NorvaneRestConnector: SendDataToNorvane ERROR. URL: ";
constexpr std::string_view kProtocolErrorLine = "ERROR: RestRequest: HTTPProtocolError";

// Answers from a script and keeps what it was asked, for tests that need no sockets.
class TScriptedTransport final : public IHttpTransport {
 public:
  struct TCall {
    TRESTRequestMethod Method;
    std::string URL;
    THttpHeaders Headers;
    std::string Body;
    bool FreshConnection;
  };

  THttpReply Execute(const THttpRequest& ARequest) override {
    Calls.push_back({ARequest.Method,
                     ARequest.URL,
                     ARequest.Headers,
                     std::string(ARequest.Body),
                     ARequest.FreshConnection});
    if (ThrowOnExecute) throw std::runtime_error("transport broke");
    return Reply;
  }

  THttpReply Reply{200, "{}", ""};
  bool ThrowOnExecute = false;
  std::vector<TCall> Calls;
};

class TConnectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FLog = std::make_shared<TRecordingLogger>(/*ADebug=*/false);
    SetProcessLogger(FLog);
  }
  void TearDown() override { SetProcessLogger(nullptr); }

  std::unique_ptr<TApiNorvaneRestConnector> MakeConnector(IHttpTransportPtr ATransport,
                                                          std::string_view AServer) {
    auto connector = std::make_unique<TApiNorvaneRestConnector>(std::move(ATransport));
    connector->SetNorvaneServer(AServer);
    return connector;
  }

  std::shared_ptr<TRecordingLogger> FLog;
};

// ---- without sockets ---------------------------------------------------------------------------

TEST_F(TConnectorTest, ServerAddressAndEndpointGiveTheRequestURL) {
  struct Case {
    const char* Server;
    const char* Table;
    const char* BaseURL;
    const char* URL;
  };
  const Case kCases[] = {
      {"http://host:8090", "Logon", "http://host:8090/", "http://host:8090/Logon"},
      {"http://host:8090/", "Logon", "http://host:8090/", "http://host:8090/Logon"},
      {"localhost:8090", "Logon", "localhost:8090/", "http://localhost:8090/Logon"},
      {"localhost:8090/api/", "Logon", "localhost:8090/api/", "http://localhost:8090/api/Logon"},
      {"  https://host/nrv", "Employees", "  https://host/nrv/", "https://host/nrv/Employees"},
      {"HTTPS://host/", "Logon", "HTTPS://host/", "HTTPS://host/Logon"},
      {"http://host/", "", "http://host/", "http://host"},
      {"http://host/", "Commands/", "http://host/", "http://host/Commands"},
      {"", "Logon", "/", "http:///Logon"},
  };
  for (const auto& c : kCases) {
    auto transport = std::make_shared<TScriptedTransport>();
    auto connector = MakeConnector(transport, c.Server);
    EXPECT_EQ(connector->GetBaseURL(), c.BaseURL) << c.Server;
    connector->SendDataToNorvane(TRESTRequestMethod::rmGET, c.Table, "{}");
    ASSERT_EQ(transport->Calls.size(), 1u);
    EXPECT_EQ(transport->Calls[0].URL, c.URL) << c.Server << " + " << c.Table;
  }
}

TEST(RestConnectorUrl, TrimsOnlyTheWholeAddress) {
  // Blanks are trimmed around the joined address, not around the server address alone.
  EXPECT_EQ(BuildRequestURL("  http://h:1/", "Logon  "), "http://h:1/Logon");
  EXPECT_EQ(BuildRequestURL("\thttp://h:1/\n", ""), "http://h:1");
}

TEST(RestConnectorUrl, UserInfoIsStrippedForTheLog) {
  struct Case {
    const char* URL;
    const char* Logged;
  };
  const Case kCases[] = {
      {"http://bob:hunter2@host:8090/Logon", "http://host:8090/Logon"},
      {"https://bob@host/x", "https://host/x"},
      {"http://a:b@c@host/x?q=a@b", "http://host/x?q=a@b"},
      {"http://host/path@x", "http://host/path@x"},
      {"http://host", "http://host"},
  };
  for (const auto& c : kCases) EXPECT_EQ(StripUserInfo(c.URL), c.Logged) << c.URL;
}

TEST(RestConnectorWrites, WritesAreTheMethodOrThePostAndCommandEnvelopes) {
  struct Case {
    TRESTRequestMethod Method;
    const char* Body;
    bool Write;
  };
  const Case kCases[] = {
      {TRESTRequestMethod::rmPOST, "", true},
      {TRESTRequestMethod::rmPOST, R"({"Token":"","Request":{}})", true},
      {TRESTRequestMethod::rmPUT, "{}", true},
      {TRESTRequestMethod::rmDELETE, "{}", true},
      {TRESTRequestMethod::rmPATCH, "{}", true},
      {TRESTRequestMethod::rmGET,
       R"({"Token":"","Post":{"LoginRecords":{"Params":[],"Items":[]}}})",
       true},
      {TRESTRequestMethod::rmGET, R"( {"Token":"x","Command":{"Command":"Go","Params":[]}})", true},
      {TRESTRequestMethod::rmGET, R"({"\u0050ost":{}})", true},
      {TRESTRequestMethod::rmGET, R"({"Token":"","Request":{"Employees":{"Params":[]}}})", false},
      {TRESTRequestMethod::rmGET, R"({"Request":{"Post":{"Command":1}}})", false},
      {TRESTRequestMethod::rmGET, R"({"Token":"Post","List":["Command"]})", false},
      {TRESTRequestMethod::rmGET, R"({"Token":"a\"Post\":","Request":{}})", false},
      {TRESTRequestMethod::rmGET, R"(["Post"])", false},
      {TRESTRequestMethod::rmGET, "", false},
      {TRESTRequestMethod::rmGET, "Post", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsWriteRequest(c.Method, c.Body), c.Write)
        << RequestMethodName(c.Method) << " " << c.Body;
  }
}

TEST_F(TConnectorTest, StatusDecidesBetweenBodyAndFixedReply) {
  struct Case {
    THttpReply Reply;
    std::string Result;
    std::vector<std::string> Errors;  // whole lines, or the send-error prefix
    long Status;
  };
  const std::string body = R"({"Response":{"ResponseCode":404,"ResponseMessage":"Not found"}})";
  const std::string sendError = std::string(kSendErrorPrefix) + "http://h/X ErrorMessage: ";
  const Case kCases[] = {
      {{200, body, ""}, body, {}, 200},
      {{299, body, ""}, body, {}, 299},
      {{302, body, ""}, body, {std::string(kProtocolErrorLine)}, 302},
      {{404, body, ""}, body, {std::string(kProtocolErrorLine)}, 404},
      {{499, "", ""}, "", {std::string(kProtocolErrorLine)}, 499},
      {{500, body, ""}, kFixedReply, {sendError + "HTTP status 500"}, 500},
      {{503, body, ""}, kFixedReply, {sendError + "HTTP status 503"}, 503},
      {{0, "", "Couldn't connect to server"},
       kFixedReply,
       {sendError + "Couldn't connect to server"},
       0},
      {{0, "", ""}, kFixedReply, {sendError + "no HTTP status in the reply"}, 0},
  };
  for (const auto& c : kCases) {
    FLog->Clear();
    auto transport = std::make_shared<TScriptedTransport>();
    transport->Reply = c.Reply;
    auto connector = MakeConnector(transport, "http://h");
    EXPECT_EQ(connector->SendDataToNorvane(TRESTRequestMethod::rmGET, "X", "{}"), c.Result)
        << c.Reply.Status;
    EXPECT_EQ(FLog->Errors(), c.Errors) << c.Reply.Status;
    // Outside debug mode the connector writes nothing but its error lines.
    EXPECT_EQ(FLog->Texts(), c.Errors) << c.Reply.Status;
    EXPECT_EQ(connector->LastStatus(), c.Status);
  }
}

// Within one action, the first request that finds no server is the last one sent; a server
// that answers, even with an error status, is there. Outside an action every request is sent.
TEST_F(TConnectorTest, ActionSendsNothingMoreOnceARequestFoundNoServer) {
  struct Case {
    const char* What;
    THttpReply First;
    bool ThrowOnExecute;
    bool Unreachable;
  };
  const Case kCases[] = {
      {"refused", {0, "", "Couldn't connect to server"}, false, true},
      {"no status", {0, "", ""}, false, true},
      {"transport threw", {200, "{}", ""}, true, true},
      {"status 500", {500, "", ""}, false, false},
      {"status 404", {404, "{}", ""}, false, false},
      {"ok", {200, "{}", ""}, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.What);
    auto transport = std::make_shared<TScriptedTransport>();
    auto connector = MakeConnector(transport, "http://h");
    int told = 0;
    {
      TTransportAction action([&] { ++told; });
      EXPECT_EQ(TTransportAction::Current(), &action);
      transport->Reply = c.First;
      transport->ThrowOnExecute = c.ThrowOnExecute;
      connector->SendDataToNorvane(TRESTRequestMethod::rmGET, "A", "{}");
      transport->Reply = {200, "{}", ""};
      transport->ThrowOnExecute = false;
      // Another connector on the same thread belongs to the same action.
      auto other = MakeConnector(transport, "http://h");
      const std::string second = other->SendDataToNorvane(TRESTRequestMethod::rmGET, "B", "{}");
      EXPECT_EQ(action.Unreachable(), c.Unreachable);
      EXPECT_EQ(second, c.Unreachable ? kFixedReply : "{}");
      EXPECT_EQ(transport->Calls.size(), c.Unreachable ? 1u : 2u);
      EXPECT_EQ(action.Sent(), static_cast<int>(transport->Calls.size()));
      EXPECT_EQ(told, action.Sent());  // told before each request sent, and only then
    }
    EXPECT_EQ(TTransportAction::Current(), nullptr);
    connector->SendDataToNorvane(TRESTRequestMethod::rmGET, "C", "{}");
    EXPECT_EQ(transport->Calls.back().URL, "http://h/C");  // no action: sent again
  }
}

TEST_F(TConnectorTest, InnerActionReportsToTheActionAroundIt) {
  auto transport = std::make_shared<TScriptedTransport>();
  auto connector = MakeConnector(transport, "http://h");
  TTransportAction outer;
  {
    TTransportAction inner;
    transport->Reply = {0, "", "Operation timed out"};
    connector->SendDataToNorvane(TRESTRequestMethod::rmGET, "A", "{}");
    EXPECT_TRUE(inner.Unreachable());
    EXPECT_FALSE(outer.Unreachable());
  }
  EXPECT_TRUE(outer.Unreachable());
  EXPECT_EQ(outer.Sent(), 1);
  transport->Reply = {200, "{}", ""};
  EXPECT_EQ(connector->SendDataToNorvane(TRESTRequestMethod::rmGET, "B", "{}"), kFixedReply);
  EXPECT_EQ(transport->Calls.size(), 1u);
}

TEST_F(TConnectorTest, FixedReplyIsExactlyTheseBytes) {
  EXPECT_EQ(kFixedReply,
            "{\"Response\":{\"ResponseCode\":503,\"ResponseMessage\":\"Service Unavailable\","
            "\"Description\":\"Fekk ikki samband vi\xC3\xB0 servaran\"}}");
}

TEST_F(TConnectorTest, DebugLinesFrameTheCallAndCarryMaskedCopies) {
  FLog->SetDebugMode(true);
  auto transport = std::make_shared<TScriptedTransport>();
  transport->Reply = {200, R"({"Result":{"Logon":{"Items":[{"Token":"tok-9","Issued":5}]}}})", ""};
  auto connector = MakeConnector(transport, "http://h:1/");
  const std::string body =
      R"({"Request":{"Logon":{"Params":{"ClientKey":"CK","UserID":"anna","UserPassword":"pw-1"}}}})";
  const std::string result = connector->SendDataToNorvane(TRESTRequestMethod::rmGET, "Logon", body);
  EXPECT_EQ(result, transport->Reply.Body);  // only the logged copy is masked
  EXPECT_EQ(transport->Calls.at(0).Body, body);

  const std::vector<std::string> expected = {
      "SendDataToNorvane START",
      "SendDataToNorvane: http://h:1/Logon Data: "
      R"({"Request":{"Logon":{"Params":{"ClientKey":"CK","UserID":"anna","UserPassword":"*****"}}}})",
      R"(SendDataToNorvane REPLY: {"Result":{"Logon":{"Items":[{"Token":"*****","Issued":5}]}}})",
      "SendDataToNorvane END",
  };
  EXPECT_EQ(FLog->Texts(), expected);
  const auto lines = FLog->Lines();
  EXPECT_TRUE(lines.front().BenchMark);
  EXPECT_TRUE(lines.back().BenchMark);
  for (const auto& line : lines) EXPECT_EQ(line.Sender, "TApiNorvaneRestConnector");
}

TEST_F(TConnectorTest, FailureInDebugModeIsFramedToo) {
  FLog->SetDebugMode(true);
  auto transport = std::make_shared<TScriptedTransport>();
  transport->ThrowOnExecute = true;
  auto connector = MakeConnector(transport, "http://bob:hunter2@h:1/");
  EXPECT_EQ(connector->SendDataToNorvane(TRESTRequestMethod::rmPOST, "LoginRecords", "no json"),
            kFixedReply);
  EXPECT_EQ(transport->Calls.at(0).URL, "http://bob:hunter2@h:1/LoginRecords");
  const std::vector<std::string> expected = {
      "SendDataToNorvane START",
      "SendDataToNorvane: http://h:1/LoginRecords Data: *****",
      std::string(kSendErrorPrefix) + "http://h:1/LoginRecords ErrorMessage: transport broke",
      "SendDataToNorvane END",
  };
  EXPECT_EQ(FLog->Texts(), expected);
  EXPECT_EQ(FLog->AllText().find("hunter2"), std::string::npos);
}

TEST_F(TConnectorTest, SendsTheFixedHeadersAndMarksWritesFresh) {
  auto transport = std::make_shared<TScriptedTransport>();
  auto connector = MakeConnector(transport, "http://h/");
  connector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                               "Employees",
                               R"({"Token":"","Request":{}})");
  connector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                               "LoginRecords",
                               R"({"Token":"","Post":{}})");
  connector->SendDataToNorvane(TRESTRequestMethod::rmPOST, "SetDataArea", "");
  ASSERT_EQ(transport->Calls.size(), 3u);
  const THttpHeaders expected = {
      {"Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,"},
      {"Accept-Charset", "utf-8, *;q=0.8"},
      {"Header", "test"},
      {"Token", std::string(TApiNorvaneRestConnector::kTokenHeaderValue)},
      {"Content-Type", "application/json"},
  };
  EXPECT_EQ(transport->Calls[0].Headers, expected);
  EXPECT_EQ(transport->Calls[0].Method, TRESTRequestMethod::rmGET);
  EXPECT_FALSE(transport->Calls[0].FreshConnection);
  EXPECT_TRUE(transport->Calls[1].FreshConnection);
  EXPECT_TRUE(transport->Calls[2].FreshConnection);
}

TEST_F(TConnectorTest, NeverThrowsWhenTheLogCannotBeWritten) {
  auto failing = std::make_shared<TRecordingLogger>();
  failing->ThrowOn("", TRecordingLogger::TThrow::Always);
  SetProcessLogger(failing);
  auto transport = std::make_shared<TScriptedTransport>();
  auto connector = MakeConnector(transport, "http://h/");
  std::string result;
  EXPECT_NO_THROW(result = connector->SendDataToNorvane(TRESTRequestMethod::rmGET, "X", "{}"));
  // The debug line failed inside the guarded block: a failed log write is a failure.
  EXPECT_EQ(result, kFixedReply);
}

TEST_F(TConnectorTest, ProtocolErrorHandlersWriteTheirLines) {
  auto connector = MakeConnector(std::make_shared<TScriptedTransport>(), "http://h/");
  connector->RESTClient1HTTPProtocolError();
  connector->RESTRequest1HTTPProtocolError();
  const std::vector<std::string> expected = {"ERROR: RestClient: HTTPProtocolError",
                                             std::string(kProtocolErrorLine)};
  EXPECT_EQ(FLog->Errors(), expected);
}

class TProbeProcess final : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string Send() {
    return FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                             "Probe",
                                             R"({"Token":")" + FAccesToken.GetValue() + "\"}");
  }
  const ILoggerPtr& Logger() const { return FLogger; }
};

TEST_F(TConnectorTest, ProcessBaseKeepsItsOwnTokenCopyAndSharesTheConnector) {
  auto transport = std::make_shared<TScriptedTransport>();
  auto connector = MakeConnector(transport, "http://h/");
  TClientAccesToken token;
  token.SetValue("first");
  {
    TProbeProcess process(*connector, token);
    token.SetValue("changed by the caller");
    process.Send();
    TClientAccesToken renewed;
    renewed.SetValue("second");
    process.UpdateAccesToken(renewed);
    renewed.SetValue("changed again");
    process.Send();
    EXPECT_EQ(process.Logger(), FLog);
  }
  // The process is gone; the connector it used is not.
  connector->SendDataToNorvane(TRESTRequestMethod::rmGET, "After", "{}");
  ASSERT_EQ(transport->Calls.size(), 3u);
  EXPECT_EQ(transport->Calls[0].Body, R"({"Token":"first"})");
  EXPECT_EQ(transport->Calls[1].Body, R"({"Token":"second"})");
}

// ---- against the stand-in server ---------------------------------------------------------------

// A zlib stream (HTTP "deflate") built by hand with fixed Huffman codes, so a test can send a
// compressed reply without a compression library.
class TDeflateWriter {
 public:
  TDeflateWriter() {
    FOut = "\x78\x01";
    Bits(1, 1);  // the last block
    Bits(1, 2);  // fixed codes
  }
  void Literal(unsigned char AByte) {
    if (AByte < 144) {
      Code(0x30u + AByte, 8);
    } else {
      Code(0x190u + (AByte - 144u), 9);
    }
    Count(1, AByte);
  }
  // Repeats the previous byte 258 times: length code 285, distance code 0.
  void Repeat258(unsigned char APrevious) {
    Code(0xC0u + 5u, 8);
    Code(0, 5);
    Count(258, APrevious);
  }
  std::string Finish() {
    Code(0, 7);  // end of block
    if (FBitCount > 0) FOut.push_back(static_cast<char>(FBits & 0xFF));
    const std::uint32_t adler = static_cast<std::uint32_t>((FB << 16) | FA);
    for (int shift = 24; shift >= 0; shift -= 8) FOut.push_back(static_cast<char>(adler >> shift));
    return FOut;
  }

 private:
  void Bits(std::uint32_t AValue, int ACount) {
    FBits |= AValue << FBitCount;
    FBitCount += ACount;
    while (FBitCount >= 8) {
      FOut.push_back(static_cast<char>(FBits & 0xFF));
      FBits >>= 8;
      FBitCount -= 8;
    }
  }
  void Code(std::uint32_t ACode, int ALength) {  // Huffman codes go most significant bit first
    std::uint32_t reversed = 0;
    for (int i = 0; i < ALength; ++i) reversed = (reversed << 1) | ((ACode >> i) & 1u);
    Bits(reversed, ALength);
  }
  void Count(std::uint64_t ATimes, unsigned char AByte) {  // the Adler-32 of the plain bytes
    constexpr std::uint64_t kMod = 65521;
    const std::uint64_t n = ATimes % kMod;
    FB = (FB + n * FA + AByte * ((ATimes * (ATimes + 1) / 2) % kMod)) % kMod;
    FA = (FA + n * AByte) % kMod;
  }

  std::string FOut;
  std::uint32_t FBits = 0;
  int FBitCount = 0;
  std::uint64_t FA = 1, FB = 0;
};

TSimBodyStream StreamInPieces(std::string AData, std::size_t APiece) {
  auto data = std::make_shared<std::string>(std::move(AData));
  auto offset = std::make_shared<std::size_t>(0);
  return [data, offset, APiece] {
    const std::string piece = data->substr(*offset, APiece);
    *offset += piece.size();
    return piece;
  };
}

// The log keeps what the file logger writes outside debug mode.
class TConnectorWireTest : public TStandInTest {
 protected:
  TConnectorWireTest() : TStandInTest(/*ADebugLog=*/false) {}
  void SetUp() override {
    TStandInTest::SetUp();
    FServer.Handle("Echo", [](const TSimRequest& ARequest) {
      return TSimReply{200, R"({"Echo":)" + std::to_string(ARequest.Body.size()) + "}"};
    });
  }
  void TearDown() override {
    FConnector.reset();
    TStandInTest::TearDown();
  }

  std::string Send(TRESTRequestMethod AMethod, std::string_view ATable, std::string_view ABody) {
    return FConnector->SendDataToNorvane(AMethod, ATable, ABody);
  }
};

TEST_F(TConnectorWireTest, GetArrivesWithItsBodyAndTheFixedHeadersOnce) {
  const std::string body =
      R"({"Request":{"Logon":{"Params":{"ClientKey":"CK","UserID":"anna","UserPassword":"pw"}}}})";
  Send(TRESTRequestMethod::rmGET, "Logon", body);
  const auto requests = FServer.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const TSimRequest& r = requests[0];
  EXPECT_EQ(r.Method, "GET");
  EXPECT_EQ(r.Target, "/Logon");
  EXPECT_EQ(r.Body, body);
  EXPECT_EQ(r.Header("Content-Length"), std::to_string(body.size()));
  const std::pair<const char*, const char*> kFixed[] = {
      {"Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,"},
      {"Accept-Charset", "utf-8, *;q=0.8"},
      {"Header", "test"},
      {"Content-Type", "application/json"},
  };
  for (const auto& [name, value] : kFixed) {
    EXPECT_EQ(r.HeaderCount(name), 1u) << name;
    EXPECT_EQ(r.Header(name), value) << name;
  }
  EXPECT_EQ(r.HeaderCount("Token"), 1u);
  EXPECT_TRUE(std::regex_match(r.Header("Token").value_or(""), std::regex("[0-9]{4}")));
  // Nothing beyond the fixed ones and the transport's own framing headers, also for a body
  // large enough that libcurl would otherwise add "Expect: 100-continue".
  const std::string large =
      R"({"Token":"","Request":{"X":{"Params":[")" + std::string(2 * 1024 * 1024, 'p') + R"("]}}})";
  Send(TRESTRequestMethod::rmGET, "Logon", large);
  const auto both = FServer.Requests();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_TRUE(both[1].Body == large);
  for (const auto& request : both) {
    for (const auto& [name, value] : request.Headers) {
      EXPECT_TRUE(name == "Accept" || name == "Accept-Charset" || name == "Header" ||
                  name == "Token" || name == "Content-Type" || name == "Host" ||
                  name == "Content-Length" || name == "Accept-Encoding")
          << name << ": " << value;
    }
  }
}

TEST_F(TConnectorWireTest, ReadsReuseTheConnectionAndWritesOpenTheirOwn) {
  Send(TRESTRequestMethod::rmGET, "Echo", R"({"Token":"","Request":{}})");
  Send(TRESTRequestMethod::rmGET, "Echo", R"({"Token":"","Request":{}})");
  Send(TRESTRequestMethod::rmPOST, "Echo", R"({"Token":"","Request":{}})");
  Send(TRESTRequestMethod::rmGET, "Echo", R"({"Token":"","Post":{}})");
  Send(TRESTRequestMethod::rmGET, "Echo", R"({"Token":"","Command":{}})");
  const auto r = FServer.Requests();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_TRUE(r[1].Reused);
  EXPECT_EQ(r[1].Connection, r[0].Connection);
  for (std::size_t i = 2; i < 5; ++i) {
    EXPECT_FALSE(r[i].Reused) << i;
    EXPECT_GT(r[i].Connection, r[i - 1].Connection) << i;
  }
}

TEST_F(TConnectorWireTest, WriteDroppedAfterItWasStoredArrivesOnceAndFails) {
  struct Case {
    TRESTRequestMethod Method;
    const char* Body;
  };
  const Case kCases[] = {
      {TRESTRequestMethod::rmPOST, R"({"Token":"t","Request":{"SetDataArea":{"Params":[]}}})"},
      {TRESTRequestMethod::rmGET,
       R"({"Token":"t","Post":{"LoginRecords":{"Params":[],"Items":[]}}})"},
      {TRESTRequestMethod::rmGET, R"({"Token":"t","Command":{"Command":"X","Params":[]}})"},
  };
  for (const auto& c : kCases) {
    FServer.ClearRequests();
    FServer.ClearFaults();
    // A kept-alive connection is waiting: libcurl would resend on it after the drop.
    Send(TRESTRequestMethod::rmGET, "Echo", "{}");
    FServer.SetFault("Store", TSimFault::Drop(TSimWhen::After));
    EXPECT_EQ(Send(c.Method, "Store", c.Body), kFixedReply) << c.Body;
    EXPECT_EQ(FConnector->LastStatus(), 0);
    const auto stored = FServer.Requests("Store");
    ASSERT_EQ(stored.size(), 1u) << c.Body;
    EXPECT_TRUE(stored[0].Handled);
  }
}

TEST_F(TConnectorWireTest, FailuresGiveTheFixedReply) {
  TSimServer closed;
  const std::uint16_t closedPort = closed.Start();
  closed.Stop();

  FConnector->SetTransportLimits({500ms, 500ms, kMaxReplyBytes});
  struct Case {
    const char* Name;
    std::string Server;
    std::optional<TSimFault> Fault;
  };
  const Case kCases[] = {
      {"closed port", "127.0.0.1:" + std::to_string(closedPort), std::nullopt},
      {"500 with a body",
       FServer.BaseURL(),
       TSimFault::WithStatus(500, R"({"Response":{"ResponseCode":500}})")},
      {"500 after storing", FServer.BaseURL(), TSimFault::WithStatus(500, {}, TSimWhen::After)},
      {"hang", FServer.BaseURL(), TSimFault::Hang()},
      {"slower than the time-out", FServer.BaseURL(), TSimFault::Delayed(3s)},
      {"dropped before storing", FServer.BaseURL(), TSimFault::Drop()},
      {"scheme that is not http",
       "ftp://127.0.0.1:" + std::to_string(FServer.Port()) + "/",
       std::nullopt},
  };
  for (const auto& c : kCases) {
    FLog->Clear();
    FServer.ClearFaults();
    if (c.Fault) FServer.SetFault("Echo", *c.Fault);
    FConnector->SetNorvaneServer(c.Server);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Send(TRESTRequestMethod::rmGET, "Echo", "{}"), kFixedReply) << c.Name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << c.Name;
    const auto errors = FLog->Errors();
    ASSERT_EQ(errors.size(), 1u) << c.Name;
    EXPECT_EQ(errors[0].rfind(kSendErrorPrefix, 0), 0u) << c.Name << ": " << errors[0];
  }
  // The ftp case never reached the server.
  FServer.ClearRequests();
  Send(TRESTRequestMethod::rmGET, "Echo", "{}");
  EXPECT_EQ(FServer.Requests().size(), 0u);
}

TEST_F(TConnectorWireTest, ClientErrorBodyComesBackWithOneErrorLine) {
  const std::string body =
      R"({"Response":{"ResponseCode":404,"ResponseMessage":"Not found","Description":"x"}})";
  FServer.SetFault("Echo", TSimFault::WithStatus(404, body));
  EXPECT_EQ(Send(TRESTRequestMethod::rmGET, "Echo", "{}"), body);
  EXPECT_EQ(FConnector->LastStatus(), 404);
  EXPECT_EQ(FLog->Errors(), std::vector<std::string>{std::string(kProtocolErrorLine)});
}

TEST_F(TConnectorWireTest, DebugLogHoldsNoPasswordOrTokenThatTheServerReceived) {
  FLog->SetDebugMode(true);
  FServer.Handle("Logon", [](const TSimRequest&) {
    return TSimReply{
        200,
        R"({"Result":{"Logon":{"Items":[{"Token":"tok-4f9a2c","Issued":1,"Expire":2}]}}})"};
  });
  const std::string reply = Send(
      TRESTRequestMethod::rmGET,
      "Logon",
      R"({"Request":{"Logon":{"Params":{"ClientKey":"KEY-7","UserID":"anna","UserPassword":"pw-8d1e"}}}})");
  EXPECT_NE(reply.find("tok-4f9a2c"), std::string::npos);
  Send(TRESTRequestMethod::rmGET,
       "Echo",
       R"({"Token":"tok-4f9a2c","Request":{"Employees":{"Params":[{"Password":"pw-8d1e"}]}}})");

  const auto received = FServer.Requests();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_NE(received[0].Body.find("pw-8d1e"), std::string::npos);
  EXPECT_NE(received[1].Body.find("tok-4f9a2c"), std::string::npos);

  const std::string log = FLog->AllText();
  EXPECT_EQ(log.find("pw-8d1e"), std::string::npos) << log;
  EXPECT_EQ(log.find("tok-4f9a2c"), std::string::npos) << log;
  EXPECT_NE(log.find(R"("ClientKey":"KEY-7","UserID":"anna")"), std::string::npos) << log;
  EXPECT_NE(log.find(kLogMask), std::string::npos);
}

TEST_F(TConnectorWireTest, DeeplyNestedReplyIsReturnedAndLoggedAsTheMask) {
  FLog->SetDebugMode(true);
  const std::string nested = std::string(200000, '[') + std::string(200000, ']');
  FServer.SetFault("Echo", TSimFault::Canned(nested));
  const std::string reply = Send(TRESTRequestMethod::rmGET, "Echo", "{}");
  EXPECT_TRUE(reply == nested) << "a reply of " << reply.size() << " bytes";
  EXPECT_FALSE(ParseJson(reply).has_value());
  const auto texts = FLog->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "SendDataToNorvane REPLY: *****"), texts.end());
}

TEST_F(TConnectorWireTest, HundredMegabyteReplyIsRefused) {
  FServer.Handle("Big", [](const TSimRequest&) {
    TSimReply reply;
    auto sent = std::make_shared<int>(0);
    auto piece = std::make_shared<const std::string>(1024 * 1024, 'x');
    reply.Stream = [sent, piece] { return (*sent)++ < 100 ? *piece : std::string(); };
    return reply;
  });
  const std::string reply = Send(TRESTRequestMethod::rmGET, "Big", "{}");
  EXPECT_TRUE(reply == kFixedReply) << "a reply of " << reply.size() << " bytes";
  EXPECT_EQ(FConnector->LastStatus(), 0);
  const auto errors = FLog->Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("reply larger than 67108864 bytes"), std::string::npos) << errors[0];
}

// A reply past its endpoint's limits is a failure, as an oversized one is: one enormous name or
// one object of countless members would otherwise cost many times its size to decode. (What a
// parse builds of a list of tiny items is held by the reply's memory budget, as it is built.)
TEST_F(TConnectorTest, AReplyPastItsEndpointsLimitsGivesTheFixedReply) {
  const auto name = [](std::size_t ALength, char AChar = 'x') {
    return R"({"Result":{"MailTemplates":{"Items":[{"Body":")" + std::string(ALength, AChar) +
           R"("}]}}})";
  };
  // One clocking of many members: the JSON model would take seconds over 120,000 of them.
  const auto wide = [](std::size_t AMembers) {
    std::string text = R"({"Result":{"LoginRecords":{"Items":[{)";
    for (std::size_t i = 0; i < AMembers; ++i) {
      text.append(i == 0 ? "" : ",").append("\"k" + std::to_string(i) + "\":1");
    }
    return text + "}]}}}";
  };
  // Each reply is held to the limits the caller of its endpoint declares (BackOfficeReplyLimits),
  // or to the terminal's defaults when the caller says nothing (Declared false).
  struct TCase {
    const char* Endpoint;
    std::string Reply;
    bool Passes;
    bool Declared = true;
  };
  const TCase kCases[] = {
      {"LoginRecords", name(kMaxJsonStringBytes), true},
      {"LoginRecords", name(kMaxJsonStringBytes + 1), false},
      {"MailTemplates", name(kMaxJsonStringBytes + 1), true},
      {"MailTemplates", name(kMaxJsonStringBytes + 1), false, false},
      // Counted as read: each byte that is not UTF-8 is three of U+FFFD.
      {"LoginRecords", name(kMaxJsonStringBytes / 3 + 1, '\xFF'), false},
      {"LoginRecords", wide(kMaxJsonObjectMembers), true},
      {"LoginRecords", wide(kMaxJsonObjectMembers + 1), false},
      {"LoginRecords", wide(120'000), false},
  };
  for (const TCase& c : kCases) {
    FLog->Clear();
    auto transport = std::make_shared<TScriptedTransport>();
    transport->Reply = {200, c.Reply, ""};
    const TJsonLimits limits = c.Declared ? BackOfficeReplyLimits(c.Endpoint) : TJsonLimits{};
    const std::string reply =
        MakeConnector(transport, "http://h/")
            ->SendDataToNorvane(TRESTRequestMethod::rmGET, c.Endpoint, "{}", limits);
    EXPECT_EQ(reply == c.Reply, c.Passes)
        << c.Endpoint << " " << c.Reply.size() << " " << c.Declared;
    if (c.Passes) continue;
    EXPECT_EQ(reply, kFixedReply);
    ASSERT_EQ(FLog->Errors().size(), 1u);
    EXPECT_NE(FLog->Errors()[0].find("ErrorMessage: the reply holds "), std::string::npos)
        << FLog->Errors()[0];
  }
}

TEST(RestConnectorCharset, TheBodyIsReadByItsCharsetAndABadByteCostsItsCharacter) {
  struct TCase {
    const char* ContentType;
    std::string Body;
    std::optional<std::string> Text;
    std::size_t MaxBytes = kMaxReplyBytes;
  };
  const TCase kCases[] = {
      {"application/json; charset=ISO-8859-1", "J\xF3n \x80", "Jón \u20AC"},
      {"application/json;charset=\"Windows-1252\"", "\x93x\x94", "\u201Cx\u201D"},
      {"application/json; q=1; charset = latin1", "\xF0", "ð"},
      // Well-formed UTF-8 stays itself, whatever the header says.
      {"application/json; charset=ISO-8859-1", "Jón", "Jón"},
      {"application/json", "J\xF3n", "J\uFFFDn"},
      {"application/json; charset=utf-8",
       "a\xFF\xC3"
       "b\xED\xA0\x80",
       "a\uFFFD\uFFFDb\uFFFD\uFFFD\uFFFD"},
      {"application/json; charset=koi8-r", "\xE1", "\uFFFD"},
      {"", "\xE1", "\uFFFD"},
      // The text is held to the size limit, not the body.
      {"", "a\xFF", "a\uFFFD", 4},
      {"", "a\xFF", std::nullopt, 3},
      {"application/json; charset=ISO-8859-1", "\xE9\x80", "é€", 5},
      {"application/json; charset=ISO-8859-1", "\xE9\x80", std::nullopt, 4},
      {"", "abcd", "abcd", 4},
      {"", "abcd", std::nullopt, 3},
  };
  for (const TCase& c : kCases) {
    EXPECT_EQ(ReplyBodyAsUtf8(c.Body, c.ContentType, c.MaxBytes), c.Text)
        << c.ContentType << ": " << c.Body << " within " << c.MaxBytes;
  }
}

// A reply that keeps to the byte cap on the wire but not once read as UTF-8 is refused like an
// oversized one: a body of bytes that are not UTF-8 would otherwise take three times the cap.
TEST_F(TConnectorTest, TheByteCapHoldsForTheReplyOnceReadAsUtf8) {
  constexpr std::size_t kCap = 4096;
  const std::string head = R"({"Result":{"MailTemplates":{"Items":[{"Body":")";
  const std::string tail = R"("}]}}})";
  const std::size_t room = kCap - head.size() - tail.size();
  struct TCase {
    const char* ContentType;
    char Byte;
    std::string_view Letter;
    std::size_t Count;
    bool Passes;
  };
  const TCase kCases[] = {
      {"application/json", '\xFF', "\uFFFD", room / 3, true},
      {"application/json", '\xFF', "\uFFFD", room / 3 + 1, false},
      {"", '\x80', "\uFFFD", room / 3 + 1, false},
      {"application/json; charset=windows-1252", '\x80', "\u20AC", room / 3, true},
      {"application/json; charset=windows-1252", '\x80', "\u20AC", room / 3 + 1, false},
      {"application/json; charset=ISO-8859-1", '\xE9', "é", room / 2, true},
      {"application/json; charset=ISO-8859-1", '\xE9', "é", room / 2 + 1, false},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.ContentType << ", " << c.Count << " bytes");
    FLog->Clear();
    auto transport = std::make_shared<TScriptedTransport>();
    transport->Reply = {200, head + std::string(c.Count, c.Byte) + tail, "", c.ContentType};
    auto connector = MakeConnector(transport, "http://h/");
    connector->SetTransportLimits({kConnectTimeout, kTotalTimeout, kCap});
    const std::string reply =
        connector->SendDataToNorvane(TRESTRequestMethod::rmGET, "MailTemplates", "{}");
    if (c.Passes) {
      std::string text = head;
      for (std::size_t i = 0; i < c.Count; ++i) text.append(c.Letter);
      EXPECT_TRUE(reply == text + tail) << reply.size() << " bytes";
      EXPECT_LE(reply.size(), kCap);
      EXPECT_TRUE(FLog->Errors().empty());
      continue;
    }
    EXPECT_EQ(reply, kFixedReply);
    ASSERT_EQ(FLog->Errors().size(), 1u);
    EXPECT_NE(FLog->Errors()[0].find("reply larger than 4096 bytes once read as UTF-8"),
              std::string::npos)
        << FLog->Errors()[0];
  }
}

// A work list with one Latin-1 letter keeps every work type; a stray byte costs one letter.
TEST_F(TConnectorWireTest, ALatinOneReplyAndAStrayByteStillDecode) {
  const TApiWork codec;
  const std::string latin1 =
      "{\"Result\":{\"WorkTypes\":{\"Items\":[{\"ID\":1,\"Name\":\"Verkst\xF3\"},{\"ID\":2}]}}}";
  struct TCase {
    const char* ContentType;
    const char* Name;
  };
  const TCase kCases[] = {
      {"application/json; charset=ISO-8859-1", "Verkstó"},
      {"application/json", "Verkst\uFFFD"},
  };
  for (const TCase& c : kCases) {
    FServer.Handle("WorkTypes", [&latin1, &c](const TSimRequest&) {
      return TSimReply{200, latin1, c.ContentType};
    });
    TWorkTypeList types;
    EXPECT_TRUE(
        codec.ConvertJSONToWorkTypeList(Send(TRESTRequestMethod::rmGET, "WorkTypes", "{}"), types));
    ASSERT_EQ(types.Count(), 2) << c.ContentType;
    EXPECT_EQ(types.Items()[0].Name, c.Name);
    EXPECT_EQ(types.Items()[1].ID, 2);
  }
}

TEST_F(TConnectorWireTest, CompressedRepliesAreDecodedAndCountedDecoded) {
  const std::string json = R"({"Result":{"WorkTypes":{"Items":[{"ID":1}]}}})";
  TDeflateWriter small;
  for (const char c : json) small.Literal(static_cast<unsigned char>(c));
  FServer.Handle("Small", [compressed = small.Finish()](const TSimRequest&) {
    return TSimReply{200, compressed, "application/json", {{"Content-Encoding", "deflate"}}};
  });
  EXPECT_EQ(Send(TRESTRequestMethod::rmGET, "Small", "{}"), json);
  EXPECT_NE(FServer.Requests().at(0).Header("Accept-Encoding").value_or("").find("deflate"),
            std::string::npos);

  // About 650 KB on the wire that decode to 100 MiB.
  TDeflateWriter bomb;
  bomb.Literal('x');
  for (int i = 0; i < 100 * 1024 * 1024 / 258; ++i) bomb.Repeat258('x');
  std::string compressed = bomb.Finish();
  ASSERT_LT(compressed.size(), kMaxReplyBytes / 50);
  FServer.Handle("Bomb", [compressed](const TSimRequest&) {
    TSimReply reply;
    reply.Headers = {{"Content-Encoding", "deflate"}};
    reply.Stream = StreamInPieces(compressed, 64 * 1024);
    return reply;
  });
  FLog->Clear();
  const std::string reply = Send(TRESTRequestMethod::rmGET, "Bomb", "{}");
  EXPECT_TRUE(reply == kFixedReply) << "a reply of " << reply.size() << " bytes";
  const auto errors = FLog->Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("reply larger than"), std::string::npos) << errors[0];
}

TEST_F(TConnectorWireTest, AddressWithoutSchemeOrWithAPathReachesTheEndpoint) {
  const std::string port = std::to_string(FServer.Port());
  const std::pair<std::string, const char*> kCases[] = {
      {"localhost:" + port, "/Logon"},
      {"  127.0.0.1:" + port + "/", "/Logon"},
      {"http://127.0.0.1:" + port + "/nrv/api/", "/nrv/api/Logon"},
      {"http://user:secret@127.0.0.1:" + port + "/", "/Logon"},
  };
  for (const auto& [server, target] : kCases) {
    FServer.ClearRequests();
    FConnector->SetNorvaneServer(server);
    Send(TRESTRequestMethod::rmGET, "Logon", "{}");
    const auto requests = FServer.Requests();
    ASSERT_EQ(requests.size(), 1u) << server;
    EXPECT_EQ(requests[0].Target, target) << server;
  }
}

}  // namespace
}  // namespace tidora
