// The connector's safety options, each checked by what a server would see if it were switched
// off: a redirect that is not followed, a certificate that is not trusted, a scheme that is
// not http.

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include "server/RestConnector.h"
#include "simulator/SimServer.h"
#include "tests/support/Files.h"
#include "tests/support/StandIn.h"

namespace tidora {
namespace {

using namespace std::chrono_literals;
using test_support::TStandInTest;

const std::string kFixedReply(TApiNorvaneRestConnector::kServiceUnavailableReply);
constexpr std::string_view kSendErrorPrefix =
    "ERROR: NorvaneRestConnector: SendDataToNorvane ERROR. URL: ";
constexpr std::string_view kLogonBody =
    R"({"Token":"tok-5e1f","Request":{"Logon":{"Params":{"UserID":"anna","UserPassword":"pw-77c3"}}}})";

class TTransportSafetyTest : public TStandInTest {
 protected:
  TTransportSafetyTest() : TStandInTest(/*ADebugLog=*/false) {}
  void SetUp() override {
    TStandInTest::SetUp();
    FConnector->SetTransportLimits({1s, 2s, kMaxReplyBytes});
  }

  std::string SendLogon() {
    return FConnector->SendDataToNorvane(TRESTRequestMethod::rmGET, "Logon", kLogonBody);
  }
  // The one error line of the last call.
  std::string SendError() {
    const auto errors = FLog->Errors();
    EXPECT_EQ(errors.size(), 1u);
    return errors.empty() ? std::string() : errors.back();
  }
};

// A 307 keeps the method and the body: followed, it would hand the password and the token to
// whatever host the reply names.
TEST_F(TTransportSafetyTest, ARedirectIsNotFollowed) {
  TSimServer elsewhere;
  elsewhere.Start();
  const std::string body = R"({"Response":{"ResponseCode":307,"ResponseMessage":"moved"}})";
  FServer.Handle("Logon", [&elsewhere, body](const TSimRequest&) {
    return TSimReply{307, body, "application/json", {{"Location", elsewhere.BaseURL() + "Logon"}}};
  });

  EXPECT_EQ(SendLogon(), body);
  EXPECT_EQ(FConnector->LastStatus(), 307);
  EXPECT_EQ(FServer.RequestCount("Logon"), 1u);
  EXPECT_TRUE(elsewhere.Requests().empty());
}

// A self-signed certificate for 127.0.0.1 and localhost (a test key, valid for a century).
// The host name matches, so only the peer verification can refuse it.
constexpr std::string_view kSelfSignedCert = R"(-----BEGIN CERTIFICATE-----
MIIBmzCCAUGgAwIBAgIURDFhzZb1wQ6dsvkBpIEB1IaSobgwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIyNzAxMDU1NFoYDzIxMjYxMjAz
MDEwNTU0WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATfTuZSwSNvIXsIRkdDRQzGpOWq+fEB+wUIHOox8mDxiUnKGa1fAeX4
l3TYPAjihnQC+0JlIkrFy0EVINBNe3D5o28wbTAdBgNVHQ4EFgQUbe0ufqP8KOXZ
6UClRvyCemvTV3QwHwYDVR0jBBgwFoAUbe0ufqP8KOXZ6UClRvyCemvTV3QwDwYD
VR0TAQH/BAUwAwEB/zAaBgNVHREEEzARhwR/AAABgglsb2NhbGhvc3QwCgYIKoZI
zj0EAwIDSAAwRQIhALowAd4490/6kNduldWvtwcCl0rXnWrAD+cn6DjH1AfcAiB5
M0mPHevYZ9c/e3vg8v7zn4o0qYYIXcySHq0w9h9C9g==
-----END CERTIFICATE-----
)";
constexpr std::string_view kSelfSignedKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgQe5Jc+w1JzmUK2Nh
TUL3CgJ++1nWFJjL8gIWX002q7qhRANCAATfTuZSwSNvIXsIRkdDRQzGpOWq+fEB
+wUIHOox8mDxiUnKGa1fAeX4l3TYPAjihnQC+0JlIkrFy0EVINBNe3D5
-----END PRIVATE KEY-----
)";

// An https server on loopback that answers every request with a small JSON reply, and counts
// the requests that came through a completed handshake.
class TSelfSignedServer {
 public:
  TSelfSignedServer() : FContext(boost::asio::ssl::context::tls_server), FAcceptor(FIo) {
    FContext.use_certificate_chain(
        boost::asio::buffer(kSelfSignedCert.data(), kSelfSignedCert.size()));
    FContext.use_private_key(boost::asio::buffer(kSelfSignedKey.data(), kSelfSignedKey.size()),
                             boost::asio::ssl::context::pem);
    const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), 0);
    FAcceptor.open(endpoint.protocol());
    FAcceptor.bind(endpoint);
    FAcceptor.listen();
    FPort = FAcceptor.local_endpoint().port();
    FThread = std::thread([this] { Serve(); });
  }
  ~TSelfSignedServer() {
    // A blocking accept does not wake when the acceptor is closed: a connection of our own
    // wakes it.
    FStop = true;
    boost::system::error_code ignored;
    boost::asio::ip::tcp::socket wake(FIo);
    wake.connect({boost::asio::ip::make_address("127.0.0.1"), FPort}, ignored);
    FThread.join();
  }
  TSelfSignedServer(const TSelfSignedServer&) = delete;
  TSelfSignedServer& operator=(const TSelfSignedServer&) = delete;

  std::string BaseURL() const { return "https://127.0.0.1:" + std::to_string(FPort) + "/"; }
  int Handshakes() const { return FHandshakes; }

 private:
  void Serve() {
    while (!FStop) {
      boost::system::error_code error;
      boost::asio::ssl::stream<boost::asio::ip::tcp::socket> stream(FIo, FContext);
      FAcceptor.accept(stream.lowest_layer(), error);
      if (error || FStop) return;
      stream.handshake(boost::asio::ssl::stream_base::server, error);
      if (error) continue;  // the client refused the certificate
      ++FHandshakes;
      char buffer[4096];
      stream.read_some(boost::asio::buffer(buffer), error);
      const std::string reply =
          "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
          "Connection: close\r\n\r\n{}";
      boost::asio::write(stream, boost::asio::buffer(reply), error);
      stream.shutdown(error);
    }
  }

  boost::asio::io_context FIo;
  boost::asio::ssl::context FContext;
  boost::asio::ip::tcp::acceptor FAcceptor;
  std::uint16_t FPort = 0;
  std::atomic<bool> FStop{false};
  std::atomic<int> FHandshakes{0};
  std::thread FThread;
};

TEST_F(TTransportSafetyTest, AnUntrustedCertificateIsRefused) {
  TSelfSignedServer tls;
  FConnector->SetNorvaneServer(tls.BaseURL());
  EXPECT_EQ(SendLogon(), kFixedReply);
  const std::string error = SendError();
  EXPECT_EQ(error.rfind(std::string(kSendErrorPrefix) + tls.BaseURL() + "Logon ErrorMessage: ", 0),
            0u)
      << error;
  EXPECT_NE(error.find("certificate"), std::string::npos) << error;
  EXPECT_EQ(tls.Handshakes(), 0);
}

// A listening socket that accepts nothing: poll tells whether a client connected.
class TSilentListener {
 public:
  TSilentListener() : FAcceptor(FIo) {
    const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), 0);
    FAcceptor.open(endpoint.protocol());
    FAcceptor.bind(endpoint);
    FAcceptor.listen();
  }
  std::uint16_t Port() const { return FAcceptor.local_endpoint().port(); }
  bool SomeoneConnected() {
    pollfd fd{FAcceptor.native_handle(), POLLIN, 0};
    return ::poll(&fd, 1, 200) > 0;
  }

 private:
  boost::asio::io_context FIo;
  boost::asio::ip::tcp::acceptor FAcceptor;
};

// Only http and https: an ftp address is refused before any connection is made, and a file
// address never reads the file (which here holds a reply that would otherwise pass).
TEST_F(TTransportSafetyTest, OtherSchemesAreRefusedBeforeAnyConnection) {
  TSilentListener listener;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tidora-file-scheme-" + std::to_string(::getpid()));
  test_support::WriteBytes(dir / "Logon", R"({"Response":{"ResponseCode":200}})");
  const std::string cases[] = {
      "ftp://127.0.0.1:" + std::to_string(listener.Port()) + "/",
      "file://" + dir.string() + "/",
  };
  for (const std::string& address : cases) {
    FLog->Clear();
    FConnector->SetNorvaneServer(address);
    EXPECT_EQ(SendLogon(), kFixedReply) << address;
    EXPECT_NE(SendError().find("Unsupported protocol"), std::string::npos) << FLog->AllText();
  }
  EXPECT_FALSE(listener.SomeoneConnected());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tidora
