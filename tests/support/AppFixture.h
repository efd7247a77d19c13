#pragma once
// The application core headless against the in-process stand-in server: the stand-in's data for
// the clocking workflow, and the fixture that starts the data module on it, with the fake window
// (tests/support/FakeWindow.h), a fixed clock and short time-outs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ProcessMain.h"
#include "common/Clock.h"
#include "common/Logger.h"
#include "common/Settings.h"
#include "facade/ProcessNrvMain.h"
#include "server/RestConnector.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"
#include "tests/support/FakeWindow.h"
#include "tests/support/Files.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/StandIn.h"

namespace tidora::test_support {

using TPaths = std::vector<std::string>;

// ---- A timer that records its states ----------------------------------------------------------

class TRecordingTimer final : public ITimer {
 public:
  // Only a reference is kept, so the vector must outlive the timer. The handler given to
  // SetOnTimer is dropped, so this timer never fires.
  explicit TRecordingTimer(std::vector<bool>& AStates) : FStates(AStates) {}
  // Repeated calls are recorded too: on, on, off leaves three entries, not two.
  void SetEnabled(bool AEnabled) override { FStates.push_back(AEnabled); }
  // The last entry is the current state, and an empty vector means disabled. Timers that share a
  // vector also share this answer.
  bool Enabled() const override { return !FStates.empty() && FStates.back(); }
  void SetInterval(std::int32_t AMs) override { FInterval = AMs; }
  std::int32_t Interval() const override { return FInterval; }
  void SetOnTimer(std::function<void()>) override {}

 private:
  std::vector<bool>& FStates;
  std::int32_t FInterval = 0;
};

// ---- The stand-in's data ----------------------------------------------------------------------

inline std::int64_t Unix(int AY, int AM, int AD, int AH, int AN = 0, int AS = 0) {
  return DateTimeToUnix(EncodeDateTime(AY, AM, AD, AH, AN, AS));
}

// Parsed anew on each call, so a test may change its copy. Tests lean on the odd rows: type 4 is
// the only one with Status 0, work 2003 the only one with WorkStatus 20, and user "tor" has no
// employee row. Only work 1001 has groups; 102 is a main group without subgroups, and 1001 is also
// the ID of a subgroup.
inline TJSONValue FixtureData() {
  return TJSONValue::parse(R"({
 "ClientKey": "TIDORA-TEST",
 "Users": [{"UserID": "eva", "Password": "eva1", "Name": "Eva"},
           {"UserID": "tor", "Password": "tor1", "Name": "Tór"}],
 "Employees": [{"ID": 11, "EmplID": "eva", "Name": "Eva", "Surname": "Dam", "DataAreaID": 1}],
 "WorkTypes": [{"ID": 1, "Name": "Verkætlan", "Status": 1, "DataAreaID": 1},
               {"ID": 2, "Name": "Tænasta", "Status": 1, "DataAreaID": 1},
               {"ID": 3, "Name": "Innanhýsis", "Status": 1, "DataAreaID": 1},
               {"ID": 10, "Name": "Eftirlit", "Status": 1, "DataAreaID": 1},
               {"ID": 4, "Name": "Gamalt", "Status": 0, "DataAreaID": 1}],
 "WorkHeaders": [
  {"ID": 1001, "WorkName": "Nýbygging", "Description": "Nýbygging í Gøtu", "WorkTypeID": 1, "WorkStatus": 10, "DataAreaID": 1, "CustomerID": 7, "_CustomerName": "Smiðjan", "_CustomerAccountNo": "10001"},
  {"ID": 2001, "WorkName": "Tænasta A", "Description": "Lýsing A", "WorkTypeID": 2, "WorkStatus": 10, "DataAreaID": 1, "_CustomerName": "Null", "_CustomerAccountNo": "0"},
  {"ID": 2002, "WorkName": "Tænasta B", "Description": "", "WorkTypeID": 2, "WorkStatus": 10, "DataAreaID": 1, "_CustomerName": "Tvey null", "_CustomerAccountNo": "00"},
  {"ID": 2003, "WorkName": "Liðugt", "WorkTypeID": 2, "WorkStatus": 20, "DataAreaID": 1},
  {"ID": 3001, "WorkName": "Rudding", "Description": "Rudda goymsluna", "WorkTypeID": 3, "WorkStatus": 10, "DataAreaID": 1},
  {"ID": 10001, "WorkName": "Eftirlit", "Description": "Árligt eftirlit", "WorkTypeID": 10, "WorkStatus": 10, "DataAreaID": 1}
 ],
 "WorkSubGroups": [
  {"ID": 100, "ParentGroupID": 0, "WorkType": 1, "WorkNo": 1001, "Name": "Grund", "Description": "Grundarbeiði", "DataAreaID": 1},
  {"ID": 101, "ParentGroupID": 0, "WorkType": 1, "WorkNo": 1001, "Name": "Uppsetan", "Description": "Uppsetan", "DataAreaID": 1},
  {"ID": 102, "ParentGroupID": 0, "WorkType": 1, "WorkNo": 1001, "Name": "Innrætting", "Description": "Innrætting", "DataAreaID": 1},
  {"ID": 1000, "ParentGroupID": 100, "WorkType": 1, "WorkNo": 1001, "Name": "Grevstur", "Description": "Grevstur og planering", "DataAreaID": 1},
  {"ID": 1001, "ParentGroupID": 100, "WorkType": 1, "WorkNo": 1001, "Name": "Støyping", "Description": "Støyping av sokli", "DataAreaID": 1},
  {"ID": 1010, "ParentGroupID": 101, "WorkType": 1, "WorkNo": 1001, "Name": "Veggir", "Description": "Veggir", "DataAreaID": 1}
 ],
 "LoginRecords": [],
 "AutoLogon": []
})");
}

// A clocking in one line, for comparing what the server holds with what was meant: work type,
// work, the groups "main/sub" when it has them, start and end in Unix seconds (or "open"),
// the remark.
inline std::string ClockingText(int AType,
                                int AWork,
                                const std::string& AGroups,
                                std::int64_t AStart,
                                std::optional<std::int64_t> AEnd,
                                const std::string& ARemarks) {
  // Type 1, work 1001, groups "100/1000", start 50, end 90 and remark "x" give "1/1001 100/1000
  // 50..90 x". The space before the remark is written even when the remark is empty, so an
  // expected text typed by hand must end in a space, as in "2/2001 50..open ".
  return std::to_string(AType) + "/" + std::to_string(AWork) +
         (AGroups.empty() ? "" : " " + AGroups) + " " + std::to_string(AStart) + ".." +
         (AEnd ? std::to_string(AEnd.value()) : std::string("open")) + " " + ARemarks;
}

// ---- The fixture -------------------------------------------------------------------------------

class TAppClockTest : public TStandInTest {
 protected:
  TAppClockTest() : TStandInTest(/*ADebugLog=*/false) {}

  void SetUp() override {
    TStandInTest::SetUp();
    RegisterAllEndpoints(FServer);
    FServer.SetData(FixtureData());

    FFolder = FreshTestFolder("app-tests");
    FSettings = std::make_shared<TSettings>(TSettingsFolders::Below(FFolder.string()));
    TNorvaneServerInfo server;
    server.BaseURL = FServer.BaseURL();
    // Must equal the ClientKey in FixtureData; change both together.
    server.ClientKey = "TIDORA-TEST";
    FSettings->SetNorvaneServer(server);
    FSettings->SaveIniFile();
    SetProcessSettings(FSettings);
  }
  void TearDown() override {
    FMain.reset();
    SetProcessSettings(nullptr);
    TStandInTest::TearDown();
  }

  // The data module and the window, in the start-up order.
  void Start(bool ARecordTimer = true) {
    // Without recording, the factory stays empty and is passed on like that, so FTimerStates gets
    // no entries.
    TTimerFactory timers;
    if (ARecordTimer) timers = [this] { return std::make_unique<TRecordingTimer>(FTimerStates); };
    FMain = std::make_unique<TProcessMain>(timers);
    FWindow.Create(*FMain);
  }
  void StartLoggedOn(const std::string& AUser = "eva", const std::string& APassword = "eva1") {
    Start();
    // A failed assertion leaves only this helper: the calling test runs on, with the request log
    // not cleared.
    ASSERT_TRUE(FWindow.LogIn(AUser, APassword));
    FServer.ClearRequests();
  }
  // Changes the shared settings object, so call it before Start if the start-up is to see the
  // user.
  void SaveUser(const std::string& AUser, const std::string& APassword) {
    TUserRec user;
    user.UserID = AUser;
    user.Password = APassword;
    FSettings->SetSavedUser(user);
  }

  // The requests since the last ClearRequests: the endpoint, and " post" for a post.
  TPaths Paths() const {
    TPaths paths;
    // The quoted key is searched for as plain text, so a body that is not valid JSON does no harm
    // here, whereas PostedClockings and Condition parse the body and would throw.
    for (const TSimRequest& request : FServer.Requests())
      paths.push_back(request.Path +
                      (request.Body.find("\"Post\"") != std::string::npos ? " post" : ""));
    return paths;
  }
  // The one item of each clocking post, in order.
  std::vector<TJSONValue> PostedClockings() const {
    // Reads what was sent, not what was stored, so a post answered with a fault is listed too.
    // Fetches go to the same endpoint and are skipped for lack of a "Post" key.
    std::vector<TJSONValue> items;
    for (const TSimRequest& request : FServer.Requests("LoginRecords")) {
      const TJSONValue body = TJSONValue::parse(request.Body);
      if (body.contains("Post")) items.push_back(body["Post"]["LoginRecords"]["Items"][0]);
    }
    return items;
  }
  // The request's condition objects, by key.
  static TJSONValue Condition(const TSimRequest& ARequest,
                              std::string_view AName,
                              std::string_view AKey) {
    // The first matching object is returned, or a null value if no object has the key. The request
    // itself must have the named section with its "Params", because a lookup in a const value does
    // not add a missing key.
    const TJSONValue body = TJSONValue::parse(ARequest.Body);
    for (const TJSONValue& param : body["Request"][std::string(AName)]["Params"])
      if (param.contains(std::string(AKey))) return param;
    return TJSONValue();
  }
  // The clockings of AEmplID on the server, each as ClockingText writes it, sorted.
  std::vector<std::string> StoredClockingTexts(const std::string& AEmplID = "eva") {
    std::vector<std::string> rows;
    for (const TJSONValue& row : StoredClockings()) {
      if (row.value("EmplID", std::string()) != AEmplID) continue;
      // A row without WorkEnd counts as open, just like one that holds UnixNullDate.
      const std::int64_t end = row.value("WorkEnd", UnixNullDate);
      std::string groups;
      // One group is enough to write the pair, with 0 for the absent one: MainGroup 100 alone
      // gives "100/0".
      if (row.contains("MainGroup") || row.contains("Subgroup"))
        groups = std::to_string(row.value("MainGroup", 0)) + "/" +
                 std::to_string(row.value("Subgroup", 0));
      rows.push_back(ClockingText(row.value("WorkType", 0),
                                  row.value("WorkNo", 0),
                                  groups,
                                  row.value("WorkStart", std::int64_t{0}),
                                  end == UnixNullDate ? std::nullopt : std::optional(end),
                                  row.value("Remarks", std::string())));
    }
    // The order is that of the text, not of time or number: "10/10001 ..." comes before "2/2001
    // ...". Expected lists must follow it.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  TJSONValue StoredClockings() {
    // The lambda returns by value, so the caller gets a copy that later posts do not alter.
    return FServer.WithData([](TJSONValue& AData) { return AData["LoginRecords"]; });
  }
  void AddClocking(TJSONValue ARow) {
    // Goes straight into the data, past the endpoint, so it leaves no request in the log.
    FServer.WithData([&](TJSONValue& AData) { AData["LoginRecords"].push_back(std::move(ARow)); });
  }
  // Eva's open clocking on work 2001, begun an hour before the test's start.
  void AddOpenClocking(const std::string& ARemarks = "") {
    // The ID is fixed, so a second call adds another row with ID 5. StoredClockingTexts shows the
    // row as open.
    TJSONValue row = {{"ID", 5},
                      {"EmplID", "eva"},
                      {"WorkType", 2},
                      {"WorkNo", 2001},
                      {"WorkName", "Tænasta A"},
                      {"CustomerName_", "Null"},
                      {"WorkStart", Unix(2026, 12, 21, 7)},
                      {"WorkEnd", UnixNullDate},
                      {"DataAreaID", 1}};
    if (!ARemarks.empty()) row["Remarks"] = ARemarks;
    AddClocking(std::move(row));
  }
  void FailNextPosts(int ATimes = 1) {
    // The fault belongs to the endpoint, not to posts alone: a fetch of clockings in between uses
    // up one of the ATimes.
    FServer.SetFault("LoginRecords", TSimFault::WithStatus(503).Repeat(ATimes));
  }
  std::string IniText() const {
    // Reads the file on disk, so a setting changed only in memory does not show.
    return test_support::ReadBytes(FSettings->GetIniFilePathAndName());
  }

  std::shared_ptr<TMockClock> FClock =
      std::make_shared<TMockClock>(EncodeDateTime(2026, 12, 21, 8, 0, 0));
  // Must stay below FClock: members are initialised in the order of declaration, and this one
  // takes that pointer.
  TScopedClock FScopedClock{FClock};
  // Short time-outs for every connector made while the test runs.
  test_support::TScopedTransportLimits FLimits{std::chrono::seconds(1), std::chrono::seconds(3)};
  std::filesystem::path FFolder;
  std::shared_ptr<TSettings> FSettings;
  // Stands before FMain so that it is destroyed after it, since the recording timers hold a
  // reference to it.
  std::vector<bool> FTimerStates;
  std::unique_ptr<TProcessMain> FMain;
  TFakeWindow FWindow;
};

}  // namespace tidora::test_support
