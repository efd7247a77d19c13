#pragma once
// The fixture of the facade tests: the stand-in, a mock clock, short transport time-outs, the
// facade under test and the demo user's logon, with the ways a test makes the server refuse.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "facade/ProcessNrvMain.h"
#include "simulator/SimServer.h"
#include "tests/support/StandIn.h"

namespace tidora::test_support {

// A logon the server refuses.
inline const std::string kRefusedLogon =
    R"({"Response":{"ResponseCode":401,"ResponseMessage":"Unauthorized","Description":"Nei"}})";

using TPaths = std::vector<std::string>;

class TFacadeFixture : public TStandInTest {
 protected:
  // The facade, once the test's SetUp has registered the endpoints it needs.
  void MakeFacade() { FFacade = std::make_shared<TProcessNrvMain>(FServer.BaseURL()); }
  void TearDown() override {
    FFacade.reset();
    TStandInTest::TearDown();
  }

  // A fresh logon of the demo user; the log and the request record start empty after it.
  void LogOn() {
    FServer.ClearFaults();
    FServer.Tokens().SetErrorForm(TTokenErrorForm::Response);
    BeforeLogOn();
    std::string message;
    ASSERT_TRUE(FFacade->Logon(DemoUser(), message)) << message;
    FServer.ClearRequests();
    FLog->Clear();
  }
  // What a test resets with every fresh logon.
  virtual void BeforeLogOn() {}

  // The server rejects the active token; the terminal still holds it for valid.
  void RejectOnServer(TTokenErrorForm AForm) {
    FServer.Tokens().SetErrorForm(AForm);
    FServer.Tokens().ExpireNow(FFacade->GetAccesToken().GetValue());
  }
  // The token has run out on both sides.
  void Expire() { FClock->AdvanceSeconds(2 * 3600); }
  void RefuseLogons() { FServer.SetFault("Logon", TSimFault::Canned(kRefusedLogon)); }

  // A code 900 without its message answers ARun's first request at AEndpoint: the operation
  // must log on again and ask once more, and throw nothing.
  template <typename F>
  void ExpectRepeatAfterBare900(const std::string& AEndpoint, F&& ARun) {
    LogOn();
    FServer.SetFault(AEndpoint,
                     TSimFault::Canned(R"({"Response":{"ResponseCode":900}})").Repeat(1));
    EXPECT_NO_THROW(ARun());
    EXPECT_EQ(Paths(), (TPaths{AEndpoint, "Logon", AEndpoint}));
  }

  // The endpoints the stand-in was asked, in order.
  TPaths Paths() const {
    TPaths paths;
    for (const TSimRequest& request : FServer.Requests()) paths.push_back(request.Path);
    return paths;
  }

  std::shared_ptr<TMockClock> FClock = std::make_shared<TMockClock>();
  TScopedClock FScopedClock{FClock};
  TScopedTransportLimits FLimits{std::chrono::seconds(1), std::chrono::seconds(3)};
  std::shared_ptr<TProcessNrvMain> FFacade;
};

}  // namespace tidora::test_support
