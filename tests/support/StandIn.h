#pragma once
// The stand-in server run in-process for a test: started on a loopback port, the recording
// logger installed as the process logger, and a connector pointed at the server.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "common/AccessToken.h"
#include "common/Logger.h"
#include "common/SharedTypes.h"
#include "server/RestConnector.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/Token.h"

namespace tidora::test_support {

// The demo data's own user, with the demo client key.
inline TUserRec DemoUser() {
  TUserRec user;
  user.UserID = "demo";
  user.Password = "demo";
  user.ClientKey = "TIDORA-DEMO";
  return user;
}

// Every connector made while this lives gets these time-outs (a facade makes its own
// connector, so a test cannot set them on it): a test of a hanging or dead server then ends in
// seconds. The limits in force before come back afterwards.
class TScopedTransportLimits {
 public:
  TScopedTransportLimits(std::chrono::milliseconds AConnect, std::chrono::milliseconds ATotal)
      : FSaved(TApiNorvaneRestConnector::DefaultTransportLimits()) {
    TTransportLimits limits;
    limits.ConnectTimeout = AConnect;
    limits.TotalTimeout = ATotal;
    TApiNorvaneRestConnector::SetDefaultTransportLimits(limits);
  }
  ~TScopedTransportLimits() { TApiNorvaneRestConnector::SetDefaultTransportLimits(FSaved); }
  TScopedTransportLimits(const TScopedTransportLimits&) = delete;
  TScopedTransportLimits& operator=(const TScopedTransportLimits&) = delete;

 private:
  TTransportLimits FSaved;
};

// The fixture of the tests against the stand-in. The server starts with no endpoints and no
// data: a test's own SetUp registers the endpoints it needs after this one's. The connector is
// made after the logger is installed, since a connector keeps the logger it was made with.
class TStandInTest : public ::testing::Test {
 protected:
  explicit TStandInTest(bool ADebugLog = true)
      : FLog(std::make_shared<TRecordingLogger>(ADebugLog)) {}

  void SetUp() override {
    SetProcessLogger(FLog);
    FServer.Start();
    FConnector = std::make_unique<TApiNorvaneRestConnector>();
    FConnector->SetNorvaneServer(FServer.BaseURL());
  }
  void TearDown() override {
    FServer.Stop();
    SetProcessLogger(nullptr);
  }

  // A token the stand-in accepts for AUserID, holding only its text.
  TClientAccesToken IssueToken(const std::string& AUserID = "demo") {
    return MakeToken(FServer.Tokens().Issue(AUserID).Value);
  }
  // The data the program's demo ships with, in place of what the server held.
  void LoadDemoData() {
    std::string error;
    ASSERT_TRUE(LoadDataDir(FServer, SimDemoDataDir(), error)) << error;
  }

  std::shared_ptr<TRecordingLogger> FLog;
  TSimServer FServer;
  std::unique_ptr<TApiNorvaneRestConnector> FConnector;
};

}  // namespace tidora::test_support
