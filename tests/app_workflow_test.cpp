// The application core headless against the in-process stand-in server: log-in and the saved
// login, the settings operations, the page flow with its session guard, and the clocking
// workflow with the exact requests each step sends. A plain fake stands in for the window.
// Every suite name holds "Clock", so the file also runs far from UTC.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "server/ApiNrvBase.h"
#include "tests/support/AppFixture.h"

namespace tidora {
namespace {

using namespace std::chrono_literals;
using test_support::FixtureData;
using test_support::TAppClockTest;
using test_support::TPaths;
using test_support::Unix;

// ---- Start-up, log-in, settings
// ------------------------------------------------------------------

TEST_F(TAppClockTest, StartWithoutSavedUserSendsNothingAndStaysOnTheLoginPage) {
  // Start builds the core on settings that hold no user here. The empty request list is the point:
  // a logon without credentials would already show up in it.
  Start();
  EXPECT_TRUE(FServer.Requests().empty());
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  EXPECT_FALSE(FMain->CheckIfSavedLogin());
  // The timer exists from the start but is switched off. Other tests see it switched on only for
  // the shortcut that clocks a single work, where a tick picks the first work of the list, so a
  // running timer here would act on a list nobody loaded.
  EXPECT_FALSE(FMain->Timer().Enabled());
  EXPECT_EQ(FMain->Timer().Interval(), 1);
}

TEST_F(TAppClockTest, TypedCredentialsLogOnFetchTheEmployeeAndShowTheHomePage) {
  Start();
  ASSERT_TRUE(FWindow.LogIn("eva", "eva1"));
  // The whole sequence is compared, so an extra, missing or reordered request fails the test. The
  // last path is the home page's reading of the open clocking, which settles Home.State below.
  EXPECT_EQ(Paths(), (TPaths{"Logon", "Employees", "LoginRecords"}));
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
  EXPECT_EQ(FMain->ActiveUser().Name.Value(), "Eva");
  EXPECT_TRUE(FMain->SessionValid());
  EXPECT_EQ(FWindow.Home.State, TOpenLoginState::None);
  // The employee is asked for by user name alone.
  const TSimRequest employees = FServer.Requests("Employees").at(0);
  // Condition looks up the filter on one field in the request's body. A field that is not filtered
  // on comes back as JSON null, which is how the next check shows that no ID was sent.
  EXPECT_EQ(Condition(employees, "Employees", "EmplID")["EmplID"], "eva");
  EXPECT_TRUE(Condition(employees, "Employees", "ID").is_null());
}

TEST_F(TAppClockTest, SavedUserIsReplayedAtStart) {
  // The user has to be in the settings before Start, as the replay happens during start-up and
  // nothing is typed afterwards.
  SaveUser("eva", "eva1");
  Start();
  EXPECT_EQ(Paths(), (TPaths{"Logon", "Employees", "LoginRecords"}));
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
  // The file holds the password in a protected form only, so finding it readable in the logon body
  // shows that it was turned back before sending.
  EXPECT_NE(FServer.Requests("Logon").at(0).Body.find("\"eva1\""), std::string::npos);
  EXPECT_FALSE(FMain->SessionEnded());
}

TEST_F(TAppClockTest, SavedUserWithoutPasswordSendsNothing) {
  // A user name without a password still counts as a saved login, yet there is nothing to log on
  // with. Start therefore stays on the login page, and an explicit Login with an empty password
  // answers false before any request is made.
  SaveUser("eva", "");
  Start();
  EXPECT_TRUE(FMain->CheckIfSavedLogin());
  EXPECT_TRUE(FServer.Requests().empty());
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  EXPECT_FALSE(FMain->Login("eva", "", false, false));
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(TAppClockTest, EmptyPasswordSendsTheSavedPasswordWithAnyUserName) {
  SaveUser("", "eva1");  // a default password, no saved user
  Start();
  // An empty password falls back to the saved one whatever the user name is. For "tor" that gives
  // a request with a password that does not fit, which the server refuses; the same call for "eva"
  // at the end succeeds with the same saved password.
  EXPECT_FALSE(FMain->Login("tor", "", false, false));
  const std::vector<TSimRequest> logons = FServer.Requests("Logon");
  ASSERT_EQ(logons.size(), 1u);
  const std::string body = logons[0].Body;
  EXPECT_NE(body.find("\"tor\""), std::string::npos);
  EXPECT_NE(body.find("\"eva1\""), std::string::npos);
  EXPECT_TRUE(FMain->Login("eva", "", false, false));
}

TEST_F(TAppClockTest, SaveLoginWritesTheFileBeforeTheLogonAlsoWhenItFails) {
  Start();
  // The settings file is copied from inside the server's handler, at the moment the logon arrives.
  // That proves the order, save first and then log on, which a look at the file after Login
  // returned could not show.
  std::string atLogon;
  FServer.Handle("Logon", [&](const TSimRequest&) {
    atLogon = IniText();
    return TSimReply{200, EncodeJSONReply(401, "Skeivt loyniorð", 0)};
  });
  EXPECT_FALSE(FMain->Login("tor", "wrong", false, true));
  EXPECT_NE(atLogon.find("tor"), std::string::npos);
  EXPECT_EQ(atLogon.find("wrong"), std::string::npos);  // the password is stored protected
  // The refused logon does not undo the save: the user name stays in the settings and is offered
  // again at the next start.
  EXPECT_EQ(FSettings->GetSavedUser().UserID, "tor");
  EXPECT_TRUE(FMain->CheckIfSavedLogin());
}

// A start on a settings file that cannot be read must not look like a fresh terminal with no
// server address: the window is told, once, and the log says why.
TEST_F(TAppClockTest, ASettingsFileThatCannotBeReadIsToldOnceAndLogged) {
  const std::string file = FSettings->GetIniFilePathAndName();
  // A FIFO takes the place of the settings file. It exists but is not a regular file, so it is
  // rejected for root too, where taking away read permission would have no effect.
  std::filesystem::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  // The settings object is built anew so that it meets the FIFO, and it becomes the process-wide
  // one before Start. The object made earlier by the fixture had seen the ordinary file.
  FSettings = std::make_shared<TSettings>(TSettingsFolders::Below(FFolder.string()));
  SetProcessSettings(FSettings);
  Start();
  // TakeNotice hands the text over and clears it, so the second call answers an empty string. A
  // caller has to keep what it took, as it cannot ask again.
  EXPECT_EQ(FMain->TakeNotice(), std::string(kSettingsUnreadableText) + "\n" + file);
  EXPECT_EQ(FMain->TakeNotice(), "");
  EXPECT_EQ(
      FLog->Texts({"TSettings", TLogMsgType::MsgError}),
      std::vector<std::string>{"The settings file " + file +
                               " could not be read (not a regular file); it is not replaced"});
}

// Every log-on with "save" on failed while the file could not be written, so no one could clock.
TEST_F(TAppClockTest, ALoginThatCannotBeSavedStillLogsOnAndIsToldOnce) {
  Start();
  // A file where the key folder belongs: the password cannot be protected, so nothing is saved.
  test_support::WriteBytes(TSettingsFolders::Below(FFolder.string()).KeyFolder, "not a folder");
  const std::string before = IniText();
  // Two attempts separate the two channels: the window is told at the first failure only, while
  // the log gets an entry for each. The logon itself must succeed both times, with the session
  // valid and the employee fetched.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_TRUE(FMain->Login("eva", "eva1", false, true));
    EXPECT_TRUE(FMain->SessionValid());
    EXPECT_EQ(FMain->ActiveUser().Name.Value(), "Eva");
    EXPECT_EQ(FMain->TakeNotice(), attempt == 0 ? std::string(kSettingsNotSavedText) : "");
  }
  // The failed save leaves the file exactly as it was, with no half-written login in it.
  EXPECT_EQ(IniText(), before);
  const auto errors =
      FLog->Texts({"TProcessMain", TLogMsgType::MsgError, "The login was not saved: "});
  EXPECT_EQ(errors.size(), 2u) << "each failure is logged";
}

TEST_F(TAppClockTest, FailedEmployeeFetchLeavesAnEmptyActiveUser) {
  StartLoggedOn("eva", "eva1");
  EXPECT_EQ(FMain->ActiveUser().Name.Value(), "Eva");
  // The logon of "tor" succeeds although the employee query finds no row. The active user must
  // then be emptied: keeping Eva's record would show, and clock for, the wrong person.
  ASSERT_TRUE(FWindow.LogIn("tor", "tor1"));  // tor has no employee row
  EXPECT_FALSE(FMain->ActiveUser().Name.HasValue());
  EXPECT_FALSE(FMain->ActiveUser().ID.HasValue());
  // A failed logon keeps the employee of the last successful one.
  EXPECT_FALSE(FMain->Login("eva", "wrong", false, false));
  EXPECT_FALSE(FMain->ActiveUser().Name.HasValue());
}

TEST_F(TAppClockTest, ClearSavedLoginKeepsUnsavedAddressEdits) {
  SaveUser("eva", "eva1");
  Start();
  FMain->NrvSettings().BaseURL = "http://elsewhere.invalid/";
  FMain->ClearSavedLogin();
  EXPECT_FALSE(FMain->CheckIfSavedLogin());
  EXPECT_EQ(IniText().find("elsewhere"), std::string::npos);
  EXPECT_EQ(FMain->LoadIniFile(), FServer.BaseURL());
}

TEST_F(TAppClockTest, SaveIniFileStoresTheServerRecordAndRefreshBaseURLRedirects) {
  Start();
  FMain->NrvSettings().BaseURL = "http://127.0.0.1:1/";
  FMain->NrvSettings().ClientKey = "TIDORA-TEST";
  FMain->SaveIniFile();
  EXPECT_EQ(FMain->LoadIniFile(), "http://127.0.0.1:1/");
  EXPECT_EQ(FSettings->GetNorvaneServer().BaseURL, "http://127.0.0.1:1/");
  // The connection keeps its address until it is refreshed.
  EXPECT_TRUE(FWindow.LogIn("eva", "eva1"));
  FMain->RefreshBaseURL("http://127.0.0.1:1/");
  FServer.ClearRequests();
  EXPECT_FALSE(FMain->Login("eva", "eva1", false, false));
  EXPECT_TRUE(FServer.Requests().empty());
}

// ---- The open clocking --------------------------------------------------------------------------

TEST_F(TAppClockTest, OpenClockingQueryAsksForTheEmptyEndAndFillsTheCurrentClocking) {
  AddOpenClocking("Fyrst");
  Start();
  ASSERT_TRUE(FWindow.LogIn("eva", "eva1"));
  const TSimRequest query = FServer.Requests("LoginRecords").at(0);
  const TJSONValue start = Condition(query, "LoginRecords", "WorkStart");
  const TJSONValue end = Condition(query, "LoginRecords", "WorkEnd");
  // An empty date travels as UnixNullDate, not as a missing field. Open therefore means a start
  // beyond UnixNullDate + 1 together with an end equal to UnixNullDate; a filter for a missing end
  // would match no such row.
  EXPECT_EQ(start["WorkStart"], UnixNullDate + 1);
  EXPECT_EQ(start["SQLOperator"], ">");
  EXPECT_EQ(end["WorkEnd"], UnixNullDate);
  EXPECT_EQ(end["SQLOperator"], "=");
  EXPECT_EQ(Condition(query, "LoginRecords", "EmplID")["EmplID"], "eva");

  EXPECT_EQ(FWindow.Home.State, TOpenLoginState::Open);
  EXPECT_EQ(FWindow.Home.LoginRec.ID.Value(), 5);
  // The reading fills two places that have to agree: the state handed to the home page and the
  // core's current clocking, which the start button, a switch and a remark then work on.
  EXPECT_EQ(FMain->LoginRec().ID.Value(), 5);
  EXPECT_EQ(FMain->LoginRec().Remarks.Value(), "Fyrst");
  EXPECT_EQ(FMain->LastOpenLoginState(), TOpenLoginState::Open);
}

TEST_F(TAppClockTest, OpenClockingIsUnknownUnlessTheServerListedRowsOrAnEmptyList) {
  struct Case {
    const char* Name;
    TSimFault Fault;
    TOpenLoginState Expected;
  };
  // Only a successful reply with an empty list under the right name means that nothing is open.
  // Everything else is Unknown, because taking a failed reading for None would let the start
  // button open a second clocking beside the one on the server.
  const Case cases[] = {
      {"empty list",
       TSimFault::Canned(R"({"Result":{"LoginRecords":{"Items":[]}}})"),
       TOpenLoginState::None},
      {"connector 503", TSimFault::WithStatus(503), TOpenLoginState::Unknown},
      {"an empty list with HTTP 404",
       TSimFault::WithStatus(404, std::string(R"({"Result":{"LoginRecords":{"Items":[]}}})")),
       TOpenLoginState::Unknown},
      {"dropped", TSimFault::Drop(), TOpenLoginState::Unknown},
      {"not JSON", TSimFault::NotJson(), TOpenLoginState::Unknown},
      {"token 900",
       TSimFault::Canned(R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})"),
       TOpenLoginState::Unknown},
      {"other list",
       TSimFault::Canned(R"({"Result":{"Other":{"Items":[]}}})"),
       TOpenLoginState::Unknown},
      {"rows that all fail to decode",
       TSimFault::Canned(R"({"Result":{"LoginRecords":{"Items":[{"ID":"x"},{"WorkNo":[]}]}}})"),
       TOpenLoginState::Unknown},
  };
  StartLoggedOn();
  AddOpenClocking();  // there, but never read: the state comes from the reply
  for (const Case& c : cases) {
    FServer.SetFault("LoginRecords", c.Fault);
    FWindow.RefreshHome();
    EXPECT_EQ(FWindow.Home.State, c.Expected) << c.Name;
    // An unknown reading leaves no current clocking behind, so no later step can post on the
    // strength of an old record.
    EXPECT_FALSE(FMain->LoginRec().ID.HasValue()) << c.Name;
    FServer.ClearFaults();
  }
  // Refused by the facade: the token ran out and the logon is refused.
  const std::size_t queries = FServer.RequestCount("LoginRecords");
  // Two hours outlast the token, so the next reading needs a new logon, and that one is refused.
  // The unchanged count of clocking queries shows that the read was given up before it was sent;
  // the state is Unknown all the same.
  FClock->AdvanceSeconds(2 * 3600);
  FServer.SetFault("Logon", TSimFault::WithStatus(503));
  FWindow.RefreshHome();
  EXPECT_EQ(FWindow.Home.State, TOpenLoginState::Unknown);
  EXPECT_EQ(FServer.RequestCount("LoginRecords"), queries);
}

TEST_F(TAppClockTest, DeadServerMakesTheOpenClockingUnknownUntilARefreshReachesItAgain) {
  StartLoggedOn();
  EXPECT_EQ(FWindow.Home.State, TOpenLoginState::None);
  FServer.SetFault("", TSimFault::Drop());
  FWindow.RefreshHome();
  // Unknown describes the last reading alone and does not stick. The next refresh that gets
  // through replaces it, here with Open for a clocking added in the meantime.
  EXPECT_EQ(FMain->LastOpenLoginState(), TOpenLoginState::Unknown);
  FServer.ClearFaults();
  AddOpenClocking();
  FWindow.RefreshHome();
  EXPECT_EQ(FMain->LastOpenLoginState(), TOpenLoginState::Open);
}

// ---- Start button ------------------------------------------------------------------------------

TEST_F(TAppClockTest, StartEndsTheOpenClockingAndLeavesTheTerminalOnTheLoginPage) {
  AddOpenClocking();
  StartLoggedOn();
  ASSERT_EQ(FWindow.Home.State, TOpenLoginState::Open);
  FClock->AdvanceMinutes(30);
  // With a clocking open the start button means end: it posts the record under its ID 5 instead of
  // walking the selection pages. The fixture's clock stands at 08:00, so half an hour later gives
  // the end 08:30 checked below.
  FWindow.PressStart();
  EXPECT_EQ(Paths(), (TPaths{"LoginRecords post", "WorkTypes"}));
  const std::vector<TJSONValue> posts = PostedClockings();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0]["ID"], 5);
  EXPECT_EQ(posts[0]["WorkEnd"], Unix(2026, 12, 21, 8, 30));
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  EXPECT_TRUE(FMain->SessionEnded());
  // After a stored end both the current and the last clocking are cleared. An end left in either
  // could be carried into the next employee's clocking on this shared terminal.
  EXPECT_FALSE(FMain->LoginRec().ID.HasValue());
  EXPECT_FALSE(FMain->LastLoginRec().WorkEnd.HasValue());

  // Back, and settings then back, stay on the login page while the token is still valid.
  FServer.ClearRequests();
  // The token would still let requests through, as the check further down confirms. What keeps the
  // terminal on the login page is SessionEnded, so page changes must look at that flag and not at
  // the token alone.
  FWindow.Back();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  FWindow.OpenSettings();
  FWindow.Back();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  EXPECT_TRUE(FMain->NrvProcess().GetAccesToken().IsValid());
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(TAppClockTest, LogoutEndsTheSessionAndTheNextLogonOpensIt) {
  StartLoggedOn();
  FWindow.Logout();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  FWindow.OpenSettings();
  FWindow.Back();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  // GetTab is the guard itself: asked for the work-type page after a log-out, it answers the login
  // page instead, and it does so without a request.
  EXPECT_EQ(FMain->GetTab(&FWindow.TabWorkType, &FWindow.TabHome), &FWindow.TabLogin);
  EXPECT_TRUE(FServer.Requests().empty());
  ASSERT_TRUE(FWindow.LogIn("eva", "eva1"));
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
  EXPECT_FALSE(FMain->SessionEnded());
}

TEST_F(TAppClockTest, BackOnTheHomePage) {
  // No saved user: the login page, and the session ends.
  StartLoggedOn();
  FWindow.Back();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  EXPECT_TRUE(FMain->SessionEnded());
  // A saved user: the home page stays, also after a commit led there.
  SaveUser("eva", "eva1");
  ASSERT_TRUE(FWindow.LogIn("eva", "eva1"));
  FWindow.Back();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
  FWindow.PressStart();
  FWindow.PickWorkType(2);  // Tænasta
  FWindow.PickWork(1);
  ASSERT_EQ(FWindow.Shown(), &FWindow.TabCommitSelection);
  // The commit is part of the case: the home page is now reached from the commit page, and back
  // must neither return there, where the finished selection could be pressed again, nor log the
  // saved user out.
  ASSERT_TRUE(FWindow.PressCommit());
  ASSERT_EQ(FWindow.Shown(), &FWindow.TabHome);
  FWindow.Back();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
}

TEST_F(TAppClockTest, StartWalksWorkTypeWorkAndCommitsTheStart) {
  StartLoggedOn();
  FWindow.PressStart();
  // The work-type page's handler loads the work types, and the start button once more.
  EXPECT_EQ(Paths(), (TPaths{"AutoLogon", "WorkTypes", "WorkTypes"}));
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabWorkType);
  const TSimRequest types = FServer.Requests("WorkTypes").at(0);
  EXPECT_EQ(Condition(types, "WorkTypes", "Status")["Status"], 1);
  // Lowest ID first, below the header; the inactive type is not asked for.
  const auto& typeItems = FWindow.lvWorkType.Content.Items;
  // The header and four active types, with the IDs 1, 2, 3 and 10. The header takes index 0, so
  // the first type is item 1, which is also the one selected.
  ASSERT_EQ(typeItems.size(), 5u);
  EXPECT_EQ(typeItems[0].Purpose, TListItemPurpose::Header);
  EXPECT_EQ(typeItems[0].Text, "Arbeiðsslag");
  EXPECT_EQ(typeItems[1].Text, "Verkætlan");
  EXPECT_EQ(typeItems[1].Detail, "1");
  EXPECT_EQ(typeItems[4].Detail, "10");
  EXPECT_EQ(FWindow.lvWorkType.Content.SelectedIndex, 1);
  EXPECT_TRUE(FWindow.lvWorkType.Content.CentredText);

  FServer.ClearRequests();
  FWindow.PickWorkType(2);
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabWork);
  EXPECT_EQ(Paths(), (TPaths{"WorkHeaders"}));
  const TSimRequest works = FServer.Requests("WorkHeaders").at(0);
  // The server does the filtering: the chosen type, the status and the employee all go into the
  // query, so the terminal receives only works this employee may clock on.
  EXPECT_EQ(Condition(works, "WorkHeaders", "WorkTypeID")["WorkTypeID"], 2);
  EXPECT_EQ(Condition(works, "WorkHeaders", "WorkStatus")["WorkStatus"], 10);
  EXPECT_EQ(Condition(works, "WorkHeaders", "WorkGroupEmployee")["WorkGroupEmployee"], "eva");
  const auto& workItems = FWindow.lvWorkNo.Content.Items;
  ASSERT_EQ(workItems.size(), 3u);
  EXPECT_EQ(workItems[0].Text, "Vel arbeiði");
  // Account "0" shows no customer, "00" does; work type "2" carries its description.
  EXPECT_EQ(workItems[1].Value("WorkNoAndName"), "2001: Tænasta A");
  EXPECT_EQ(workItems[1].Value("CustomerID"), "");
  EXPECT_EQ(workItems[1].Value("CustomerInfoHeader"), "");
  EXPECT_EQ(workItems[1].Value("RemarksHeader"), "Viðmerking");
  EXPECT_EQ(workItems[1].Value("Remarks"), "Lýsing A");
  EXPECT_EQ(workItems[2].Value("CustomerID"), "00: Tvey null");
  EXPECT_EQ(workItems[2].Value("CustomerInfoHeader"), "Kundi");
  EXPECT_EQ(workItems[2].Value("RemarksHeader"), "");
  EXPECT_EQ(workItems[2].Height, 90);

  FServer.ClearRequests();
  // Three minutes pass between the start button and the choice. The posted start is 08:03, so the
  // moment is not taken when the start button opens the selection pages.
  FClock->AdvanceMinutes(3);
  FWindow.PickWork(2);
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabCommitSelection);
  // Picking a work of this type needs no fetch: the record is put together from the lists already
  // loaded, names included.
  EXPECT_TRUE(FServer.Requests().empty());
  const TLoginRec selected = FMain->LoginRec();
  EXPECT_EQ(selected.EmplID.Value(), "eva");
  EXPECT_EQ(selected.WorkType.Value(), 2);
  EXPECT_EQ(selected.WorkTypeName_.Value(), "Tænasta");
  EXPECT_EQ(selected.WorkNo.Value(), 2002);
  EXPECT_EQ(selected.WorkName_.Value(), "Tænasta B");

  ASSERT_TRUE(FWindow.PressCommit());
  EXPECT_EQ(Paths(), (TPaths{"LoginRecords post", "LoginRecords"}));
  const std::vector<TJSONValue> posts = PostedClockings();
  ASSERT_EQ(posts.size(), 1u);
  // A post without an ID makes a new clocking, one with an ID changes the stored row. The start
  // therefore carries neither an ID nor an end.
  EXPECT_FALSE(posts[0].contains("ID"));
  EXPECT_EQ(posts[0]["WorkStart"], Unix(2026, 12, 21, 8, 3));
  EXPECT_EQ(posts[0]["WorkNo"], 2002);
  EXPECT_FALSE(posts[0].contains("WorkEnd"));
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
  EXPECT_EQ(FWindow.Home.State, TOpenLoginState::Open);
  EXPECT_EQ(FWindow.Home.LoginRec.WorkNo.Value(), 2002);
}

TEST_F(TAppClockTest, WorkListShowsDescriptionsOnlyBelowWorkTypeThree) {
  StartLoggedOn();
  FWindow.PressStart();
  struct Case {
    std::int32_t TypeIndex;
    const char* RemarksHeader;
  };
  // Item 3 is the type with ID 3 and shows no description, item 4 has ID 10 and shows one.
  // Comparing the IDs as numbers against three would hide the second too, so a change of that
  // comparison to numbers fails here.
  for (const Case c : {Case{3, ""}, Case{4, "Viðmerking"}}) {  // "3" and "10"
    FWindow.PickWorkType(c.TypeIndex);
    ASSERT_EQ(FWindow.lvWorkNo.ItemCount(), 2) << c.TypeIndex;
    EXPECT_EQ(FWindow.lvWorkNo.Item(1).Value("RemarksHeader"), c.RemarksHeader) << c.TypeIndex;
    // Back returns to the work-type page, from which the next case makes its pick.
    FWindow.Back();
  }
}

TEST_F(TAppClockTest, DuplicateWorkTypeIdKeepsTheFirstRowAndLogsTheOther) {
  FServer.WithData([](TJSONValue& AData) {
    // The added row repeats ID 2 behind the original one. The list keeps its five items and item 2
    // keeps the first row's name, so a bad row on the server cannot rename a type; the log entry
    // is the only trace of it.
    AData["WorkTypes"].push_back(
        {{"ID", 2}, {"Name", "Tvífalt"}, {"Status", 1}, {"DataAreaID", 1}});
  });
  StartLoggedOn();
  FWindow.PressStart();
  EXPECT_EQ(FWindow.lvWorkType.ItemCount(), 5);
  EXPECT_EQ(FWindow.lvWorkType.Item(2).Text, "Tænasta");
  EXPECT_FALSE(FLog->Texts({.Sender = "TProcessLogin"}).empty());
}

// ---- Work switch -------------------------------------------------------------------------------

TEST_F(TAppClockTest, SwitchPostsTheEndedClockingFirstAndTheNewOneASecondLater) {
  AddOpenClocking();
  StartLoggedOn();
  FClock->AdvanceMinutes(10);  // T = 08:10
  FWindow.SwitchWork();
  ASSERT_TRUE(FMain->LoginRec().CustomerName_.HasValue());  // kept over the switch
  // The preset is asked for but not offered on a switch.
  EXPECT_EQ(Paths(), (TPaths{"AutoLogon", "WorkTypes", "WorkTypes"}));
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabWorkType);
  EXPECT_TRUE(FMain->SwitchWorkActive());
  FClock->AdvanceMinutes(2);  // the choice takes its time
  // The pick replaces the work but must also drop the names that came with the old one. Until then
  // the record is still the open clocking, which is why the customer name was there right after
  // the switch.
  FWindow.PickWorkType(2);
  FWindow.PickWork(2);
  EXPECT_FALSE(FMain->LoginRec().CustomerName_.HasValue());  // the old work's names are gone
  ASSERT_TRUE(FWindow.PressCommit());
  EXPECT_EQ(Paths(),
            (TPaths{"AutoLogon",
                    "WorkTypes",
                    "WorkTypes",
                    "WorkHeaders",
                    "LoginRecords post",
                    "LoginRecords post",
                    "LoginRecords"}));
  const std::vector<TJSONValue> posts = PostedClockings();
  ASSERT_EQ(posts.size(), 2u);
  // Both moments come from the tap on switch at 08:10, not from the commit at 08:12: the old
  // clocking ends at 08:10:00 and the new one starts at 08:10:01. The end is posted first, so the
  // server does not hold two open clockings in between.
  EXPECT_EQ(posts[0]["ID"], 5);
  EXPECT_EQ(posts[0]["WorkEnd"], Unix(2026, 12, 21, 8, 10));
  EXPECT_FALSE(posts[1].contains("ID"));
  EXPECT_EQ(posts[1]["WorkStart"], Unix(2026, 12, 21, 8, 10, 1));
  EXPECT_EQ(posts[1]["EmplID"], "eva");
  EXPECT_FALSE(FMain->SwitchWorkActive());
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
  EXPECT_EQ(FWindow.Home.LoginRec.WorkNo.Value(), 2002);
}

TEST_F(TAppClockTest, SwitchWithoutOpenClockingDoesNothing) {
  StartLoggedOn();
  // Null means that no page follows, so the window stays where it is. Without an open clocking
  // there is nothing to end, and the switch flag must stay off or a later commit would be treated
  // as the second half of a switch.
  EXPECT_EQ(FMain->SwitchWork(&FWindow.TabHome, &FWindow.TabWorkType), nullptr);
  EXPECT_TRUE(FServer.Requests().empty());
  EXPECT_FALSE(FMain->SwitchWorkActive());
}

TEST_F(TAppClockTest, AbandonedSwitchIsDroppedAndALaterEndTakesItsOwnTime) {
  AddOpenClocking();
  StartLoggedOn();
  FWindow.SwitchWork();
  ASSERT_EQ(FWindow.Shown(), &FWindow.TabWorkType);
  FWindow.Back();  // the home page reads the open clocking again
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
  EXPECT_FALSE(FMain->SwitchWorkActive());
  // The cache holds the ended clocking of a switch until it is posted. Going back has to empty it
  // and restore the open clocking with ID 5, otherwise the next post would carry an end the
  // employee gave up.
  EXPECT_TRUE(FMain->ProcessLogin().LoginCache().empty());
  EXPECT_EQ(FMain->LoginRec().ID.Value(), 5);
  FServer.ClearRequests();
  FClock->AdvanceMinutes(20);
  FWindow.PressStart();
  EXPECT_EQ(Paths(), (TPaths{"LoginRecords post", "WorkTypes"}));
  const std::vector<TJSONValue> posts = PostedClockings();
  ASSERT_EQ(posts.size(), 1u);
  // The end is 08:20, the moment of this press. Had the dropped switch left its end behind, 08:00
  // would be posted here.
  EXPECT_EQ(posts[0]["WorkEnd"], Unix(2026, 12, 21, 8, 20));
}

// ---- Preset and shortcuts ----------------------------------------------------------------------

TEST_F(TAppClockTest, ValidPresetGoesStraightToTheCommitPageAndBackEndsTheSession) {
  // The preset names a type and a work that needs no groups, so it is complete and skips the three
  // selection pages.
  FServer.WithData([](TJSONValue& AData) {
    AData["AutoLogon"].push_back(
        {{"EmplID", "eva"}, {"WorkType", 2}, {"WorkNo", 2001}, {"DataAreaID", 1}});
  });
  StartLoggedOn();
  FWindow.PressStart();
  EXPECT_EQ(Paths(), (TPaths{"AutoLogon"}));
  EXPECT_EQ(Condition(FServer.Requests("AutoLogon").at(0), "AutoLogon", "EmplID")["EmplID"], "eva");
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabCommitSelection);
  const TLoginRec rec = FMain->LoginRec();
  EXPECT_EQ(rec.EmplID.Value(), "eva");
  EXPECT_EQ(rec.WorkType.Value(), 2);
  EXPECT_EQ(rec.WorkNo.Value(), 2001);
  EXPECT_FALSE(rec.MainGroup.HasValue());
  // The work-type list was not fetched on this road, so the record has the type's number but no
  // name; code that shows the selection must cope with the missing text.
  EXPECT_FALSE(rec.WorkTypeName_.HasValue());
  // Back from the preset's commit page is the login page, and it stays so.
  FWindow.Back();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  FWindow.Back();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  FWindow.OpenSettings();
  FWindow.Back();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  EXPECT_EQ(Paths(), (TPaths{"AutoLogon"}));
}

TEST_F(TAppClockTest, IncompletePresetWalksTheSelectionPages) {
  FServer.WithData([](TJSONValue& AData) {
    // The main group is given but no sub group. Such a preset cannot be committed as it stands, so
    // it is ignored and the employee chooses from the work-type page.
    AData["AutoLogon"].push_back({{"EmplID", "eva"},
                                  {"WorkType", 1},
                                  {"WorkNo", 1001},
                                  {"MainGroup", 100},
                                  {"DataAreaID", 1}});
  });
  StartLoggedOn();
  FWindow.PressStart();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabWorkType);
  EXPECT_EQ(Paths(), (TPaths{"AutoLogon", "WorkTypes", "WorkTypes"}));
}

TEST_F(TAppClockTest, OneWorkTypeShowsItsWorksAndCommitsNothing) {
  // The replaced table leaves a single type, which is then taken without a tap. Type 2 still has
  // two works, shown below the header as three items, so the road stops there and leaves the
  // choice to the employee.
  FServer.WithData([](TJSONValue& AData) {
    AData["WorkTypes"] =
        TJSONValue::parse(R"([{"ID": 2, "Name": "Tænasta", "Status": 1, "DataAreaID": 1}])");
  });
  StartLoggedOn();
  FWindow.PressStart();
  EXPECT_EQ(Paths(), (TPaths{"AutoLogon", "WorkTypes", "WorkTypes", "WorkHeaders"}));
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabWork);
  EXPECT_EQ(FWindow.lvWorkNo.ItemCount(), 3);
  EXPECT_EQ(FMain->LoginRec().WorkType.Value(), 2);
  EXPECT_TRUE(FTimerStates.size() == 1u && !FTimerStates[0]);  // only switched off at creation
}

TEST_F(TAppClockTest, OneWorkOfTypeThreeIsClockedAtOnce) {
  // The single type left here has a single work, so there is nothing to choose at either step, and
  // the timer takes the work in place of a tap.
  FServer.WithData([](TJSONValue& AData) {
    AData["WorkTypes"] =
        TJSONValue::parse(R"([{"ID": 3, "Name": "Innanhýsis", "Status": 1, "DataAreaID": 1}])");
  });
  StartLoggedOn();
  FWindow.PressStart();
  EXPECT_EQ(Paths(),
            (TPaths{"AutoLogon",
                    "WorkTypes",
                    "WorkTypes",
                    "WorkHeaders",
                    "LoginRecords post",
                    "WorkTypes"}));
  const std::vector<TJSONValue> posts = PostedClockings();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0]["WorkType"], 3);
  EXPECT_EQ(posts[0]["WorkNo"], 3001);
  EXPECT_EQ(posts[0]["EmplID"], "eva");
  EXPECT_EQ(posts[0]["WorkStart"], Unix(2026, 12, 21, 8));
  // This shortcut ends on the login page with the session over, unlike a commit pressed on the
  // commit page, which leads to the home page.
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  EXPECT_TRUE(FMain->SessionEnded());
  // Off at creation, on when the one work is listed, off again once it was taken. If the last step
  // were missing, the timer could take the same work a second time.
  EXPECT_EQ(FTimerStates, (std::vector<bool>{false, true, false}));
  FServer.ClearRequests();
  FWindow.Back();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  EXPECT_TRUE(FServer.Requests().empty());
}

TEST_F(TAppClockTest, TimerPicksTheFirstWorkOfTheList) {
  Start(false);
  ASSERT_TRUE(FWindow.LogIn("eva", "eva1"));
  FWindow.PressStart();
  FWindow.PickWorkType(1);
  FServer.ClearRequests();
  // The core hands out its timer by the interface. The cast reaches Fire, which stands for one
  // tick, so the test decides when it happens and waits for nothing.
  auto* timer = dynamic_cast<TManualTimer*>(&FMain->Timer());
  ASSERT_NE(timer, nullptr);
  timer->SetEnabled(true);
  timer->Fire();
  // The tick has to switch the timer off itself. It then acts like a tap on the first work: 1001
  // is worked on in groups, so the group page follows and its list is the one request sent.
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(FMain->LoginRec().WorkNo.Value(), 1001);
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabWorkGroup);
  EXPECT_EQ(Paths(), (TPaths{"WorkSubGroups"}));
}

// Stands for the drawn parts of one list item. It answers the customer text and writes each change
// down in order, so a test compares the complete list of changes and also sees when there were
// none.
class TFakeItemObjects final : public IListItemObjects {
 public:
  explicit TFakeItemObjects(std::string ACustomer) : FCustomer(std::move(ACustomer)) {}
  std::string Text(std::string_view AObject) const override {
    return AObject == "CustomerID" ? FCustomer : std::string();
  }
  void SetVisible(std::string_view AObject, bool AVisible) override {
    Changes.push_back(std::string(AObject) + (AVisible ? " shown" : " hidden"));
  }
  void SetTop(std::string_view AObject, double ATop) override {
    // The position is cut to a whole number, so that the recorded text can be compared exactly and
    // does not depend on how a double is printed.
    Changes.push_back(std::string(AObject) + " at " + std::to_string(static_cast<int>(ATop)));
  }
  std::vector<std::string> Changes;

 private:
  std::string FCustomer;
};

TEST_F(TAppClockTest, WorkItemWithAShortCustomerTextMovesItsRemarkUp) {
  Start();
  const std::vector<std::string> moved{"CustomerInfoHeader hidden",
                                       "RemarksHeader at 27",
                                       "Remarks at 27"};
  struct Case {
    const char* Customer;
    bool Moves;
  };
  // Characters, not bytes: "ÁÓÚ" is three.
  for (const Case c :
       {Case{"", true}, Case{"ÁÓÚ", true}, Case{"1: A", false}, Case{"10001: Smiðjan", false}}) {
    TFakeItemObjects item(c.Customer);
    // The boundary lies between three and four characters: "ÁÓÚ" still moves the remark, "1: A"
    // does not. In UTF-8 the first takes six bytes, so counting bytes would put it on the wrong
    // side.
    FMain->OnLoginListUpdateObjects(item);
    EXPECT_EQ(item.Changes, c.Moves ? moved : std::vector<std::string>{}) << c.Customer;
  }
}

// ---- Work groups -------------------------------------------------------------------------------

TEST_F(TAppClockTest, GroupsMainThenSubThenCommitAndTheRePickAfterBack) {
  StartLoggedOn();
  FWindow.PressStart();
  FWindow.PickWorkType(1);  // Verkætlan
  FServer.ClearRequests();
  FWindow.PickWork(1);
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabWorkGroup);
  // Bound by reference on purpose: every later check on items sees the list as the latest pick or
  // back left it. A copy would go on showing the main groups.
  const auto& items = FWindow.lvWorkGroup.Content.Items;
  // Main groups in the reverse of the order they were stored in.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Text, "Vel arbeiðsbólk");
  EXPECT_EQ(items[1].Value("WorkGroupName"), "102: Innrætting");
  EXPECT_EQ(items[3].Value("WorkGroup"), "100");
  EXPECT_EQ(items[3].Value("RemarksHeader"), "Lýsing");
  EXPECT_EQ(items[3].Value("WorkInfoHeader"), "Bólkur");

  // The same list shows main groups and sub groups in turn, so an index means what was loaded
  // last. With 102, 101 and 100 listed in that order, item 3 is main group 100.
  FWindow.PickGroup(3);  // main group 100: its two sub groups, padded to three items
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabWorkGroup);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].Value("WorkGroup"), "1001");
  EXPECT_EQ(items[2].Value("WorkGroup"), "1000");
  // Group 100 has two sub groups; the third item is filler of height 1 with an empty group number,
  // so code that walks the items must not take it for a group.
  EXPECT_EQ(items[3].Height, 1);
  EXPECT_EQ(items[3].Value("WorkGroup"), "");
  EXPECT_EQ(FMain->LoginRec().MainGroup.Value(), 100);

  FWindow.PickGroup(2);  // sub group 1000
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabCommitSelection);
  EXPECT_EQ(FMain->LoginRec().Subgroup.Value(), 1000);
  EXPECT_EQ(FMain->LoginRec().SubgroupName_.Value(), "Grevstur");

  FWindow.Back();  // the group page, which will reload on the next back
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabWorkGroup);
  // The first back only uncovers the sub groups again. This second one loads the main groups and
  // clears both picks from the record.
  FWindow.Back();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabWorkGroup);
  EXPECT_EQ(items.size(), 4u);
  EXPECT_EQ(items[3].Value("WorkGroup"), "100");
  EXPECT_FALSE(FMain->LoginRec().MainGroup.HasValue());
  EXPECT_FALSE(FMain->LoginRec().Subgroup.HasValue());

  // The core tells a main group from a sub group by what the record already holds. If back had
  // left main group 100 in it, this pick of 101 would be stored as a sub group of 100.
  FWindow.PickGroup(2);  // main group 101 is a main group again
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabWorkGroup);
  EXPECT_EQ(FMain->LoginRec().MainGroup.Value(), 101);
  EXPECT_FALSE(FMain->LoginRec().Subgroup.HasValue());
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].Value("WorkGroup"), "1010");

  const std::vector<TSimRequest> groups = FServer.Requests("WorkSubGroups");
  ASSERT_EQ(groups.size(), 4u);
  // The parent asked for by each request in turn: none for the main groups, 100 after the first
  // pick, none again after the second back, 101 after the last pick. That there are only four
  // shows that returning from the commit page fetched nothing.
  const std::optional<int> parents[] = {std::nullopt, 100, std::nullopt, 101};
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const TJSONValue parent = Condition(groups[i], "WorkSubGroups", "ParentGroupID");
    if (parents[i]) {
      EXPECT_EQ(parent["ParentGroupID"], parents[i].value()) << i;
    } else {
      EXPECT_TRUE(parent.is_null()) << i;
    }
    EXPECT_EQ(Condition(groups[i], "WorkSubGroups", "WorkNo")["WorkNo"], 1001) << i;
    EXPECT_EQ(Condition(groups[i], "WorkSubGroups", "WorkGroupEmployee")["WorkGroupEmployee"],
              "eva")
        << i;
  }
  EXPECT_EQ(Paths().size(), 4u);  // nothing but the group lists

  // This time the commit page was not visited since the pick, so back leaves the groups altogether
  // and does not reload the main groups first.
  FWindow.Back();  // the work page once more
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabWork);
}

// ---- Failed posts ------------------------------------------------------------------------------

// The window disables the start button then, but the core does not rely on it.
TEST_F(TAppClockTest, StartIsRefusedWhileTheLastReadingOfTheOpenClockingWasUnknown) {
  FServer.WithData([](TJSONValue& AData) {
    // A complete preset is the sharpest case: without the refusal a single press would lead
    // straight to a commit page, as the last lines show once the reading has succeeded.
    AData["AutoLogon"].push_back(
        {{"EmplID", "eva"}, {"WorkType", 2}, {"WorkNo", 2001}, {"DataAreaID", 1}});
  });
  StartLoggedOn();
  FServer.SetFault("LoginRecords", TSimFault::Drop());
  FWindow.RefreshHome();
  ASSERT_EQ(FMain->LastOpenLoginState(), TOpenLoginState::Unknown);
  FServer.ClearFaults();
  FServer.ClearRequests();
  // Called on the core directly, so a button disabled by the window cannot hide a missing check.
  // Null together with PostFailed false means refused, not failed: no post was tried and nothing
  // is waiting for a retry.
  EXPECT_EQ(FMain->StartWorkSchedule(&FWindow.TabHome, &FWindow.TabCommitSelection, false),
            nullptr);
  EXPECT_FALSE(FMain->PostFailed());
  EXPECT_TRUE(FServer.Requests().empty());
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
  // Nothing was put together that a commit could post.
  EXPECT_FALSE(FWindow.PressCommit());
  EXPECT_TRUE(FServer.Requests().empty());

  FWindow.RefreshHome();
  FWindow.PressStart();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabCommitSelection);
}

TEST_F(TAppClockTest, CommitActsOnlyOnTheSelectionOrThePressThatIsPending) {
  StartLoggedOn();
  FWindow.PressStart();
  FWindow.PickWorkType(2);
  FWindow.PickWork(1);
  ASSERT_TRUE(FWindow.PressCommit());
  ASSERT_EQ(FWindow.Home.State, TOpenLoginState::Open);
  // A second tap after the stored one would end the clocking just started.
  FServer.ClearRequests();
  FClock->AdvanceMinutes(1);
  // False here does not mean that a post failed, which is why PostFailed is checked beside it. The
  // finished selection is used up by the stored commit, and the record now holds the open
  // clocking, which this press must not touch.
  EXPECT_FALSE(FWindow.PressCommit());
  EXPECT_FALSE(FMain->PostFailed());
  EXPECT_TRUE(FServer.Requests().empty());

  // A commit page the home page's reading has replaced since commits nothing either.
  FWindow.SwitchWork();
  FWindow.PickWorkType(2);
  FWindow.PickWork(2);
  // The reading replaces the record the switch was building with the open clocking from the
  // server. A commit has to notice that its selection is gone, or it would post the open clocking
  // as if it had been chosen.
  FWindow.RefreshHome();
  FServer.ClearRequests();
  EXPECT_FALSE(FWindow.PressCommit());
  EXPECT_TRUE(FServer.Requests().empty());
}

// A press that failed is dropped when the employee picks another work: the new choice is
// posted with the moment of its own press.
TEST_F(TAppClockTest, AnotherWorkPickedAfterAFailedStartTakesItsOwnMoment) {
  StartLoggedOn();
  FWindow.PressStart();
  FWindow.PickWorkType(2);
  FWindow.PickWork(1);
  // The canned reply takes the place of storing, so the failed press leaves no row. The one
  // clocking found at the end comes from the second press alone.
  FServer.SetFault("LoginRecords", TSimFault::Canned(R"({"Response":{"ResponseCode":409}})"));
  ASSERT_FALSE(FWindow.PressCommit());
  FServer.ClearFaults();
  FWindow.Back();  // the work page
  ASSERT_EQ(FWindow.Shown(), &FWindow.TabWork);
  FClock->AdvanceMinutes(4);
  FWindow.PickWork(2);
  ASSERT_TRUE(FWindow.PressCommit());
  const std::vector<TJSONValue> posts = PostedClockings();
  EXPECT_EQ(posts.back()["WorkNo"], 2002);
  // 08:04 is the moment of the new choice. Pressing commit again on the old choice would have kept
  // 08:00, the time of the press that failed.
  EXPECT_EQ(posts.back()["WorkStart"], Unix(2026, 12, 21, 8, 4));
  ASSERT_EQ(StoredClockings().size(), 1u);
  EXPECT_EQ(StoredClockings()[0]["WorkStart"], Unix(2026, 12, 21, 8, 4));
}

// The home page reads the open clocking again after an end that failed: the failed press is
// gone, and the next press ends the work at its own moment.
TEST_F(TAppClockTest, FailedEndThenAReadingOfTheHomePageEndsAtTheNextPress) {
  AddOpenClocking();
  StartLoggedOn();
  // The drop is limited to one request: it hits the end's post, and the home page's reading right
  // after it gets through.
  FServer.SetFault("LoginRecords", TSimFault::Drop().Repeat(1));
  FWindow.PressStart();
  ASSERT_TRUE(FMain->PostFailed());
  FWindow.RefreshHome();
  ASSERT_EQ(FWindow.Home.State, TOpenLoginState::Open);
  FClock->AdvanceMinutes(7);
  FWindow.PressStart();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  ASSERT_EQ(StoredClockings().size(), 1u);
  // The end is 08:07 because the reading in between dropped the press of 08:00. A second press
  // without such a reading keeps the first moment instead.
  EXPECT_EQ(StoredClockings()[0]["WorkEnd"], Unix(2026, 12, 21, 8, 7));
}

// A remark or a switch while the end waits would post that end, the switch at its own moment:
// both are refused, the end stays for the start button, and each reaches the server once with
// the employee's times.
TEST_F(TAppClockTest, RemarkAndSwitchAreRefusedWhileAnEndIsPendingAndTheEndKeepsItsMoment) {
  AddOpenClocking("Fyrst");
  StartLoggedOn();
  // The connection drops after the post was handled, so the server already holds the end while the
  // terminal must assume it does not. This is the hardest case for a remark or a switch, as the
  // clocking may in fact be closed.
  FServer.SetFault("LoginRecords", TSimFault::Drop(TSimWhen::After).Repeat(1));
  FWindow.PressStart();
  ASSERT_TRUE(FMain->PostFailed());
  ASSERT_TRUE(FMain->EndPending());
  FServer.ClearRequests();
  FClock->AdvanceMinutes(2);
  EXPECT_FALSE(FMain->SaveRemark("Fyrst Nýtt"));
  // A refusal leaves PostFailed false, so the window does not report a failed post for something
  // that was not sent. EndPending is what remembers the waiting end.
  EXPECT_FALSE(FMain->PostFailed());
  EXPECT_EQ(FMain->SwitchWork(&FWindow.TabHome, &FWindow.TabWorkType), nullptr);
  EXPECT_FALSE(FMain->PostFailed());
  EXPECT_FALSE(FMain->SwitchWorkActive());
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
  EXPECT_TRUE(FServer.Requests().empty());
  EXPECT_EQ(FMain->LoginRec().Remarks.Value(), "Fyrst");
  // The retry posts the same row with the end of the first press, 08:00, although the clock shows
  // 08:02. Writing the same end over row 5 changes nothing, so the lost reply does no harm.
  FWindow.PressStart();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  EXPECT_FALSE(FMain->EndPending());
  ASSERT_EQ(StoredClockings().size(), 1u);
  EXPECT_EQ(StoredClockings()[0]["WorkEnd"], Unix(2026, 12, 21, 8));
  EXPECT_EQ(StoredClockings()[0]["Remarks"], "Fyrst");
}

TEST_F(TAppClockTest, FailedStartIsKeptAndTheRetryPostsItOnceWithTheFirstPressTime) {
  StartLoggedOn();
  FWindow.PressStart();
  FWindow.PickWorkType(2);
  FWindow.PickWork(1);
  FServer.ClearRequests();
  FailNextPosts();
  EXPECT_FALSE(FWindow.PressCommit());
  EXPECT_TRUE(FMain->PostFailed());
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabCommitSelection);
  // A failed commit keeps the page and the whole selection, so the employee only has to press
  // again.
  EXPECT_EQ(FMain->LoginRec().WorkNo.Value(), 2001);
  FClock->AdvanceMinutes(5);
  EXPECT_TRUE(FWindow.PressCommit());
  EXPECT_FALSE(FMain->PostFailed());
  // The 503 may have come after the store: the open clockings are read before the post.
  EXPECT_EQ(Paths(),
            (TPaths{"LoginRecords post", "LoginRecords", "LoginRecords post", "LoginRecords"}));
  const std::vector<TJSONValue> posts = PostedClockings();
  // The retry comes at 08:05 but posts 08:00, the moment the employee first pressed; a slow or
  // absent server must not cost working time.
  EXPECT_EQ(posts[1]["WorkStart"], Unix(2026, 12, 21, 8));
  EXPECT_EQ(StoredClockings().size(), 1u);
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
}

TEST_F(TAppClockTest, StartStoredButItsReplyLostIsTakenFromTheOpenClockingsNotPostedAgain) {
  StartLoggedOn();
  FWindow.PressStart();
  FWindow.PickWorkType(2);
  FWindow.PickWork(1);
  FServer.ClearRequests();
  FServer.SetFault("LoginRecords", TSimFault::Drop(TSimWhen::After).Repeat(1));
  EXPECT_FALSE(FWindow.PressCommit());
  EXPECT_TRUE(FMain->PostFailed());
  ASSERT_EQ(StoredClockings().size(), 1u);
  FClock->AdvanceMinutes(2);
  EXPECT_TRUE(FWindow.PressCommit());
  // One post, then the read that finds the stored start, then the home page's own read. Finding a
  // clocking that matches the waiting one counts as stored; a second post without an ID would have
  // made a second row.
  EXPECT_EQ(Paths(), (TPaths{"LoginRecords post", "LoginRecords", "LoginRecords"}));
  EXPECT_EQ(StoredClockings().size(), 1u);
  EXPECT_EQ(FWindow.Home.State, TOpenLoginState::Open);
  EXPECT_EQ(FWindow.Home.LoginRec.WorkStart.Value(), EncodeDateTime(2026, 12, 21, 8, 0, 0));
}

// While the retry cannot read the open clockings it sends nothing that could store twice.
TEST_F(TAppClockTest, RetryOfALostStartPostsNothingWhileTheOpenClockingsCannotBeRead) {
  StartLoggedOn();
  FWindow.PressStart();
  FWindow.PickWorkType(2);
  FWindow.PickWork(1);
  FServer.SetFault("LoginRecords", TSimFault::Drop(TSimWhen::After).Repeat(1));
  EXPECT_FALSE(FWindow.PressCommit());
  // A reply whose rows all fail to decode says nothing about what is stored.
  FServer.SetFault("LoginRecords",
                   TSimFault::Canned(R"({"Result":{"LoginRecords":{"Items":[{"ID":"x"}]}}})"));
  FServer.ClearRequests();
  // Each press costs one read and no post, as the path check shows. The press keeps waiting for as
  // long as the read is unusable, and the first readable reply settles it.
  for (int press = 0; press < 2; ++press) {
    EXPECT_FALSE(FWindow.PressCommit());
    EXPECT_TRUE(FMain->PostFailed());
  }
  EXPECT_EQ(Paths(), (TPaths{"LoginRecords", "LoginRecords"}));
  FServer.ClearFaults();
  EXPECT_TRUE(FWindow.PressCommit());
  EXPECT_EQ(StoredClockings().size(), 1u);
}

TEST_F(TAppClockTest, FailedEndAnswersNoPageAndTheNextPressEndsItAtTheFirstTime) {
  AddOpenClocking();
  StartLoggedOn();
  FailNextPosts();
  FWindow.PressStart();
  EXPECT_TRUE(FMain->PostFailed());
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
  EXPECT_EQ(FMain->LoginRec().ID.Value(), 5);
  EXPECT_FALSE(FMain->SessionEnded());
  FClock->AdvanceMinutes(1);
  FWindow.PressStart();
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabLogin);
  // Unlike a start, an end is posted again without reading first. The post carries ID 5 and so
  // rewrites the same row; repeating it cannot add a clocking.
  EXPECT_EQ(Paths(), (TPaths{"LoginRecords post", "LoginRecords post", "WorkTypes"}));
  EXPECT_EQ(PostedClockings()[1]["WorkEnd"], Unix(2026, 12, 21, 8));
}

TEST_F(TAppClockTest, FailedOneWorkShortcutLeavesItsCommitPageAndTheRetryKeepsTheTime) {
  FServer.WithData([](TJSONValue& AData) {
    AData["WorkTypes"] =
        TJSONValue::parse(R"([{"ID": 3, "Name": "Innanhýsis", "Status": 1, "DataAreaID": 1}])");
  });
  StartLoggedOn();
  FailNextPosts();
  FWindow.PressStart();
  EXPECT_TRUE(FMain->PostFailed());
  // The timer must be off again after the failure too, or its next tick would post a second time
  // behind the employee's back.
  EXPECT_FALSE(FTimerStates.back());
  // A shortcut that worked would have ended on the login page. After a failure the commit page is
  // shown and the session stays open, because the employee needs a button for the retry.
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabCommitSelection);
  EXPECT_FALSE(FMain->SessionEnded());
  FServer.ClearRequests();
  FClock->AdvanceMinutes(1);
  EXPECT_TRUE(FWindow.PressCommit());
  EXPECT_EQ(Paths(), (TPaths{"LoginRecords", "LoginRecords post", "LoginRecords"}));
  EXPECT_EQ(PostedClockings()[0]["WorkStart"], Unix(2026, 12, 21, 8));
  // The retry is an ordinary commit, so it leads to the home page and not to the login page the
  // shortcut ends on.
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
}

TEST_F(TAppClockTest, SwitchWhoseFirstPostFailsPostsNothingElseAndTheRetryPostsBothOnce) {
  AddOpenClocking();
  StartLoggedOn();
  FWindow.SwitchWork();
  FWindow.PickWorkType(2);
  FWindow.PickWork(2);
  FServer.ClearRequests();
  FailNextPosts();
  EXPECT_FALSE(FWindow.PressCommit());
  EXPECT_EQ(Paths(), (TPaths{"LoginRecords post"}));
  // The ended clocking stays in the cache as the mark of what is still to be posted. The new one
  // was held back: stored while the old end is missing, it would give the employee two open
  // clockings.
  EXPECT_EQ(FMain->ProcessLogin().LoginCache().size(), 1u);
  EXPECT_TRUE(FMain->SwitchWorkActive());
  FClock->AdvanceMinutes(4);
  EXPECT_TRUE(FWindow.PressCommit());
  // The failed press gives the first post; the retry adds the end, the new clocking and the home
  // page's read. No read comes before the new clocking, since it was not sent the first time and
  // cannot be on the server yet.
  EXPECT_EQ(
      Paths(),
      (TPaths{"LoginRecords post", "LoginRecords post", "LoginRecords post", "LoginRecords"}));
  const std::vector<TJSONValue> posts = PostedClockings();
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_EQ(posts[1]["ID"], 5);
  EXPECT_EQ(posts[1]["WorkEnd"], Unix(2026, 12, 21, 8));
  EXPECT_EQ(posts[2]["WorkStart"], Unix(2026, 12, 21, 8, 0, 1));
  EXPECT_EQ(StoredClockings().size(), 2u);
}

TEST_F(TAppClockTest, SwitchWhoseSecondPostFailsRetriesOnlyTheNewClocking) {
  AddOpenClocking();
  StartLoggedOn();
  FWindow.SwitchWork();
  FWindow.PickWorkType(2);
  FWindow.PickWork(2);
  FServer.ClearRequests();
  // From here the clocking endpoint stores every post (an empty 200) but the second.
  int posts = 0;
  // The handler replaces the endpoint's normal work and counts the posts. Post 1, the end, is
  // accepted, post 2, the new clocking, gets 503, and later ones pass. Reads answer an empty list,
  // so the retry learns that the new clocking was not stored.
  FServer.Handle("LoginRecords", [&posts](const TSimRequest& ARequest) {
    if (ARequest.Body.find("\"Post\"") == std::string::npos)
      return TSimReply{200, R"({"Result":{"LoginRecords":{"Items":[]}}})"};
    return ++posts == 2 ? TSimReply{503, ""} : TSimReply{200, ""};
  });
  EXPECT_FALSE(FWindow.PressCommit());
  EXPECT_TRUE(FMain->ProcessLogin().LoginCache().empty());  // the ended clocking was stored
  EXPECT_TRUE(FWindow.PressCommit());
  // The first press sends the end and the new clocking. The retry skips the end, whose cache is
  // empty, reads the open clockings because the new one may have been stored, posts it again and
  // goes home.
  EXPECT_EQ(Paths(),
            (TPaths{"LoginRecords post",
                    "LoginRecords post",
                    "LoginRecords",
                    "LoginRecords post",
                    "LoginRecords"}));
  const std::vector<TJSONValue> sent = PostedClockings();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0]["ID"], 5);
  EXPECT_FALSE(sent[1].contains("ID"));
  // The whole record is compared, so the retry may not change anything, the start moment included.
  EXPECT_EQ(sent[2], sent[1]);
  EXPECT_FALSE(FMain->SwitchWorkActive());
}

TEST_F(TAppClockTest, FailedRemarkKeepsTheOldRemarkAndTheRetryStoresTheTextOnce) {
  AddOpenClocking("Fyrst");
  StartLoggedOn();
  FailNextPosts();
  // The remark editor joins the old remark and the new text.
  const std::string joined = FMain->LoginRec().Remarks.Value() + " Nýtt";
  EXPECT_FALSE(FMain->SaveRemark(joined));
  EXPECT_TRUE(FMain->PostFailed());
  // The record in memory takes the new remark only once it is stored. As the editor joins the
  // record's remark and the new text, keeping it early would turn the retry into "Fyrst Nýtt
  // Nýtt".
  EXPECT_EQ(FMain->LoginRec().Remarks.Value(), "Fyrst");
  EXPECT_EQ(FWindow.Shown(), &FWindow.TabHome);
  EXPECT_TRUE(FMain->SaveRemark(FMain->LoginRec().Remarks.Value() + " Nýtt"));
  EXPECT_EQ(Paths(), (TPaths{"LoginRecords post", "LoginRecords post", "LoginRecords"}));
  EXPECT_EQ(StoredClockings()[0]["Remarks"], "Fyrst Nýtt");
  EXPECT_FALSE(StoredClockings()[0].contains("SysTimeEnd"));
  EXPECT_EQ(FWindow.Home.State, TOpenLoginState::Open);
  EXPECT_EQ(FWindow.Home.LoginRec.Remarks.Value(), "Fyrst Nýtt");
}

// ---- The clocking list -------------------------------------------------------------------------

TEST_F(TAppClockTest, ClockingListOfADateRangeShowsItsRowsOldestFirstAcrossMidnight) {
  // Builds a finished clocking of eva on work 2001 without groups or remark; the tests below
  // change single fields where a row has to differ.
  const auto row = [](int AID, std::int64_t AStart, std::int64_t AEnd) {
    return TJSONValue{{"ID", AID},
                      {"EmplID", "eva"},
                      {"WorkType", 2},
                      {"WorkNo", 2001},
                      {"WorkName", "Tænasta A"},
                      {"WorkStart", AStart},
                      {"WorkEnd", AEnd}};
  };
  // Added before the earlier clocking 20, so the order in the list has to come from the start
  // times and not from the order of storing.
  AddClocking(row(21, Unix(2026, 12, 14, 22), Unix(2026, 12, 15, 2)));  // across midnight
  AddClocking(row(20, Unix(2026, 12, 14, 8), Unix(2026, 12, 14, 12)));
  TJSONValue grouped = row(22, Unix(2026, 12, 15, 9), Unix(2026, 12, 15, 10));
  grouped["WorkType"] = 1;
  grouped["WorkNo"] = 1001;
  grouped["MainGroup"] = 100;
  grouped["Subgroup"] = 1000;
  grouped["Remarks"] = "Regn";
  AddClocking(grouped);
  AddClocking(row(23, Unix(2026, 12, 16, 8), Unix(2026, 12, 16, 9)));  // after the range
  TJSONValue other = row(24, Unix(2026, 12, 14, 9), Unix(2026, 12, 14, 10));
  other["EmplID"] = "tor";
  AddClocking(other);
  StartLoggedOn();
  // The window passes the day after its end date, so the whole last day is in.
  FMain->GetLoginRecords(FWindow.lvLoginList,
                         TDate(EncodeDate(2026, 12, 14)),
                         TDate(EncodeDate(2026, 12, 16)));
  EXPECT_EQ(Paths(), (TPaths{"LoginRecords"}));
  const TSimRequest query = FServer.Requests().at(0);
  // A clocking has to lie wholly within the range: the start is held against the lower bound and
  // the end against the upper one. Row 21 passes midnight inside the range and is listed; row 23
  // ends at 09:00 on the 16th, past the bound of 00:00, and is not.
  EXPECT_EQ(Condition(query, "LoginRecords", "WorkStart")["WorkStart"], Unix(2026, 12, 14, 0));
  EXPECT_EQ(Condition(query, "LoginRecords", "WorkStart")["SQLOperator"], ">=");
  EXPECT_EQ(Condition(query, "LoginRecords", "WorkEnd")["WorkEnd"], Unix(2026, 12, 16, 0));
  EXPECT_EQ(Condition(query, "LoginRecords", "WorkEnd")["SQLOperator"], "<=");

  const auto& items = FWindow.lvLoginList.Content.Items;
  // The header and the rows 20, 21 and 22. Row 23 falls outside the dates, and row 24 belongs to
  // another employee.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Purpose, TListItemPurpose::Header);
  EXPECT_EQ(items[0].Text, "Stemplingar");
  EXPECT_EQ(FWindow.lvLoginList.Content.SelectedIndex, -1);
  EXPECT_EQ(items[1].Value("DateFrom"), "14.12.2026 08:00:00");
  EXPECT_EQ(items[2].Value("DateFrom"), "14.12.2026 22:00:00");
  EXPECT_EQ(items[2].Value("DateTo"), "15.12.2026 02:00:00");
  EXPECT_EQ(items[2].Value("WorkNo"), "2001:  Tænasta A");
  EXPECT_EQ(items[2].Value("DateHeader"), "Dato");
  EXPECT_FALSE(items[2].HasValue("MainGroup"));
  // A row without groups is 75 high and one with groups 105, as the group lines need the extra
  // room. The group fields are missing altogether in the first case, not present and empty.
  EXPECT_EQ(items[2].Height, 75);
  EXPECT_EQ(items[2].Value("RemarksHeader"), "");
  EXPECT_EQ(items[3].Value("MainGroup").substr(0, 5), "100: ");
  EXPECT_EQ(items[3].Value("SubGroup").substr(0, 6), "1000: ");
  EXPECT_EQ(items[3].Height, 105);
  EXPECT_EQ(items[3].Value("RemarksHeader"), "Viðmerking");
  EXPECT_EQ(items[3].Value("Remarks"), "Regn");
}

// One clocking the terminal cannot read costs that row only: the others are listed, and a
// reply the server refused lists none.
TEST_F(TAppClockTest, ClockingListKeepsTheReadableRowsOfAReplyWithAnUnreadableOne) {
  StartLoggedOn();
  const TDate from(EncodeDate(2026, 12, 14));
  const TDate to(EncodeDate(2026, 12, 16));
  FServer.SetFault("LoginRecords",
                   TSimFault::Canned(R"({"Result":{"LoginRecords":{"Items":[)"
                                     R"({"ID":7,"EmplID":"eva","WorkNo":2001},)"
                                     R"({"ID":"x"}]}}})"));
  FMain->GetLoginRecords(FWindow.lvLoginList, from, to);
  const auto& items = FWindow.lvLoginList.Content.Items;
  // The header and the row with ID 7. The second row has text where its ID should be a number and
  // is dropped alone; the first is kept although it has no dates or groups.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].Value("WorkNo").substr(0, 6), "2001: ");

  FServer.SetFault("LoginRecords", TSimFault::Canned(R"({"Response":{"ResponseCode":409}})"));
  FMain->GetLoginRecords(FWindow.lvLoginList, from, to);
  // Only the header is left. The row shown by the previous fetch must go, or a refused reply would
  // look like a current list.
  EXPECT_EQ(FWindow.lvLoginList.Content.Items.size(), 1u);
}

}  // namespace
}  // namespace tidora
