// The settings file: defaults, round trips that keep what others wrote, case-blind names,
// hostile content, the protected password, failed and interrupted saves, the per-user folders.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "common/Clock.h"
#include "common/Logger.h"
#include "common/Paths.h"
#include "common/Protect.h"
#include "common/Settings.h"

#include "tests/support/Files.h"

namespace tidora {
namespace {

namespace fs = std::filesystem;

using test_support::ReadBytes;

using test_support::WriteBytes;

// The non-empty lines of a settings file.
std::vector<std::string> Lines(const std::string& AText) {
  // Cuts at each line feed and drops empty pieces, so blank lines between sections do not matter
  // to a comparison. "a\n\nb" gives "a" and "b". The loop runs once more when start equals the
  // size, finds an empty tail and ends. A carriage return would stay in its line.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= AText.size()) {
    std::size_t end = AText.find('\n', start);
    if (end == std::string::npos) end = AText.size();
    if (end > start) lines.push_back(AText.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Everything LoadIniFile fills, as text, so a case names the one value it is about.
std::map<std::string, std::string> Loaded(const TSettings& S) {
  // The server record and the saved user are two views that both carry a user ID and a password,
  // so each gets its own keys here. Booleans become "1" or "0" and numbers decimal text, which
  // lets one table compare values of different types.
  const TNorvaneServerInfo server = S.GetNorvaneServer();
  const TUserRec user = S.GetSavedUser();
  return {{"Orientations", std::to_string(S.GetScreenOrientiation().Bits)},
          {"ServerAddress", server.BaseURL},
          {"ClientKey", server.ClientKey},
          {"ServerUserID", server.UserID},
          {"ServerPassword", server.UserPassword},
          {"UseSSL", S.GetUseSSL() ? "1" : "0"},
          {"ShowInfoScreen", S.GetShowInfoScreen() ? "1" : "0"},
          {"SavedUserID", user.UserID},
          {"SavedPassword", user.Password},
          {"StyleBook", S.GetStyleBook()},
          {"DebugMode", S.GetDebugMode() ? "1" : "0"},
          {"HomeScreenTimer", std::to_string(S.GetHomeScreenTimer())}};
}

// Each test gets its own folders below the temporary HOME.
class SettingsTest : public ::testing::Test {
 protected:
  // The base folder is made afresh and the settings, log and key folders are all derived from it,
  // so no test sees what another one saved.
  void SetUp() override {
    FBase = test_support::FreshTestFolder("settings-tests");
    FFolders = TSettingsFolders::Below(FBase.string());
  }
  // IniFilePath holds the folder, not the file, so the file name has to be joined to it.
  fs::path IniFile() const { return fs::path(FFolders.IniFilePath) / "Tidora.ini"; }
  // Tests call this before any TSettings exists, so it relies on WriteBytes to make the missing
  // folders.
  void WriteIni(std::string_view AText) const { WriteBytes(IniFile(), AText); }
  // Builds a new object and reads the file into it. A second Load in a test therefore proves what
  // reached the disk, since nothing is carried over in memory. Without an argument the fixture's
  // own folders are used; the password tests pass folders with another key folder.
  std::unique_ptr<TSettings> Load(std::optional<TSettingsFolders> AFolders = std::nullopt) const {
    auto settings = std::make_unique<TSettings>(AFolders.value_or(FFolders));
    settings->LoadIniFile();
    return settings;
  }

  // The root below which a test also puts its extra items, such as a second key folder or the
  // target of a link.
  fs::path FBase;
  TSettingsFolders FFolders;
};

// Pins each default that a fresh installation starts with. The timer is given out in milliseconds,
// so 5000 stands for the 5 seconds that a new file shows as UIWaitTimer=5.
TEST_F(SettingsTest, NoFileGivesTheDefaults) {
  TSettings settings(FFolders);
  // The return value is the settings folder, and it comes back even though there was no file to
  // read.
  EXPECT_EQ(settings.LoadIniFile(), FFolders.IniFilePath);
  const std::map<std::string, std::string> expected = {{"Orientations", "0"},
                                                       {"ServerAddress", ""},
                                                       {"ClientKey", ""},
                                                       {"ServerUserID", ""},
                                                       {"ServerPassword", ""},
                                                       {"UseSSL", "1"},
                                                       {"ShowInfoScreen", "1"},
                                                       {"SavedUserID", ""},
                                                       {"SavedPassword", ""},
                                                       {"StyleBook", "StyleBook1"},
                                                       {"DebugMode", "0"},
                                                       {"HomeScreenTimer", "5000"}};
  EXPECT_EQ(Loaded(settings), expected);
  EXPECT_EQ(settings.GetLogFilePrefix(), "");
  EXPECT_EQ(settings.GetIniFilePathAndName(), IniFile().string());
  // The folders exist already after construction and loading, before anything has been saved.
  EXPECT_TRUE(fs::is_directory(FFolders.IniFilePath));
  EXPECT_TRUE(fs::is_directory(FFolders.LogFilePath));
  EXPECT_FALSE(fs::exists(IniFile())) << "only a save writes the file";
}

// Expects HOME to be set and the XDG variables to leave the standard places in force. The settings
// folder is named after the running program, here tidora_tests, while the key folder has the fixed
// name Tidora and the log folder lies below Documents.
TEST_F(SettingsTest, DefaultFoldersFollowXdg) {
  const TSettingsFolders f = TSettingsFolders::Defaults();
  const std::string home = std::getenv("HOME");
  EXPECT_EQ(f.DocumentPath, home + "/.config");
  EXPECT_EQ(f.IniFilePath, home + "/.config/tidora_tests");
  EXPECT_EQ(f.LogFilePath, home + "/Documents/NorvaneTablet/Log");
  EXPECT_EQ(f.KeyFolder, home + "/.local/share/Tidora");
}

// Fixes the order of sections and keys in a file written from nothing. Users and other programs
// may edit this file, so a changed order or a renamed key shows up here first.
TEST_F(SettingsTest, NewFileLayout) {
  auto settings = Load();
  // The address and the client key reach the file from this record. The two "ignored" texts do
  // not: UserID and UserPassword are saved empty, as they come from the saved user. UseSSL stays 1
  // although the first member is false.
  settings->SetNorvaneServer({false, "http://srv:8080/api/", "KEY-1", "ignored", "ignored"});
  settings->SetOrientation(TScreenOrientation::Portrait, true);
  settings->SetOrientation(TScreenOrientation::Landscape, true);
  settings->SaveIniFile();
  const std::vector<std::string> expected = {"[NORVANE]",
                                             "ServerAddress=http://srv:8080/api/",
                                             "UseSSL=1",
                                             "UserID=",
                                             "UserPassword=",
                                             "ClientKey=KEY-1",
                                             "[SETTINGS]",
                                             "ShowInfoScreen=1",
                                             "UIWaitTimer=5",
                                             "[STYLE]",
                                             "StyleBook=StyleBook1",
                                             "[ScreenOrientation]",
                                             "Landscape=1",
                                             "InvertedLandscape=0",
                                             "Portrait=1",
                                             "InvertedPortrait=0"};
  EXPECT_EQ(Lines(ReadBytes(IniFile())), expected);
  // Portrait is bit 1 and Landscape is bit 2, so reading both flags back gives 1 + 2 = 3.
  EXPECT_EQ(Load()->GetScreenOrientiation().Bits, 3);
}

// A save edits the text that is there rather than writing a new file: comments, unknown sections,
// unknown keys and the order of lines have to come through it.
TEST_F(SettingsTest, RoundTripKeepsWhatOthersWrote) {
  WriteIni(
      "; written by hand\n"
      "[Site]\nName=Tórshavn ð\nList=a;b,c=d\n"
      "[NORVANE]\nServerAddress=http://old/\nProxy=keep me\nUserID=server-only\n"
      "[Settings]\nDebugMode=1\nUIWaitTimer=5\nExtra=1\n");
  // The loaded file has a [Settings] heading and no UseSSL key, which gives the save both a
  // heading to reuse and a key to add.
  auto settings = Load();
  EXPECT_TRUE(settings->GetDebugMode());
  // The setter takes seconds and the getter gives milliseconds, so 7 reads back as 7000 and is
  // saved as UIWaitTimer=7.
  settings->SetHomeScreenTimer(7);
  EXPECT_EQ(settings->GetHomeScreenTimer(), 7000);
  settings->SetOrientation(TScreenOrientation::InvertedLandscape, true);
  // The password contains a semicolon, an equals sign, a comma and a non-ASCII letter, characters
  // that could be mistaken for comment or key syntax if they were written raw.
  settings->SetSavedUser({"anna", "pw;1=2,ð", "Anna", "", "", 0});  // saves at once
  settings->SaveIniFile();  // and again: nothing may drift between saves

  const std::string text = ReadBytes(IniFile());
  // The line feed added to each text makes it match up to the end of its line, so "UIWaitTimer=7"
  // would not be satisfied by a longer number. UserID=anna replaces server-only, while DebugMode=1
  // is simply the line that was there.
  for (const char* line : {"; written by hand",
                           "[Site]",
                           "Name=Tórshavn ð",
                           "List=a;b,c=d",
                           "Proxy=keep me",
                           "DebugMode=1",
                           "Extra=1",
                           "UIWaitTimer=7",
                           "UserID=anna",
                           "[Settings]",
                           "InvertedLandscape=1"})
    EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line;
  // The loader's own spelling is SETTINGS, so finding it here would mean that a second section had
  // been added beside the hand-written one.
  EXPECT_EQ(text.find("SETTINGS"), std::string::npos) << "one section, its heading kept";
  EXPECT_EQ(text.find("pw;1=2"), std::string::npos) << "the password never in clear";
  // Keys keep their places; a new key goes to the end of its section.
  EXPECT_LT(text.find("ServerAddress="), text.find("Proxy="));
  // UseSSL was missing from the section, so the save appends it behind Proxy, the unknown key that
  // was already there.
  EXPECT_LT(text.find("Proxy="), text.find("UseSSL="));
  EXPECT_LT(text.find("[Site]"), text.find("[NORVANE]"));

  const auto again = Load();
  EXPECT_EQ(again->GetSavedUser().UserID, "anna");
  // One stored password feeds both the saved user and the server record, and it has to come back
  // byte for byte after being protected.
  EXPECT_EQ(again->GetSavedUser().Password, "pw;1=2,ð");
  EXPECT_EQ(again->GetNorvaneServer().UserPassword, "pw;1=2,ð");
  EXPECT_EQ(again->GetHomeScreenTimer(), 7000);
  // InvertedLandscape is bit 8 and no other orientation was switched on, so the sum is 8.
  EXPECT_EQ(again->GetScreenOrientiation().Bits, 8);
  EXPECT_TRUE(again->GetDebugMode());
}

// Debug mode can be switched on by editing the file, but a save does not add the key. A DebugMode
// line that is already present is kept, as the round trip test shows.
TEST_F(SettingsTest, DebugModeIsNeverWritten) {
  auto settings = Load();
  settings->SaveIniFile();
  EXPECT_EQ(ReadBytes(IniFile()).find("DebugMode"), std::string::npos);
}

// Section and key names match in any mix of cases on reading, and a save goes on using the
// spelling it finds instead of adding its own.
TEST_F(SettingsTest, NamesAreCaseBlind) {
  WriteIni(
      "[norvane]\nserveraddress=http://x/\nuseSSL=0\n[settings]\ndebugmode=1\n"
      "uiwaittimer=9\n[screenorientation]\nPORTRAIT=1\n");
  auto settings = Load();
  EXPECT_EQ(settings->GetNorvaneServer().BaseURL, "http://x/");
  EXPECT_FALSE(settings->GetUseSSL());
  EXPECT_TRUE(settings->GetDebugMode());
  EXPECT_EQ(settings->GetHomeScreenTimer(), 9000);
  EXPECT_EQ(settings->GetScreenOrientiation().Bits, 1);
  settings->SaveIniFile();
  const std::vector<std::string> lines = Lines(ReadBytes(IniFile()));
  // Counting whole lines catches both mistakes: a renamed heading would give 0 here, and a second
  // section in the standard spelling would give more than 0 below.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[norvane]"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[settings]"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[NORVANE]"), 0);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[SETTINGS]"), 0);
  // The key keeps its lower-case spelling as well, and it stands in the file once.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "serveraddress=http://x/"), 1);
}

// Each value falls back to its own default when its text cannot be used, and the other keys are
// still read. The loader must not throw on any of these files, and a save afterwards must not
// change what the value reads as.
TEST_F(SettingsTest, HostileContentFallsBackKeyByKey) {
  struct Case {
    const char* name;
    std::string file;
    const char* value;  // the key of Loaded()
    std::string expected;
  };
  // Integers must fit 32 bits and have at most one sign: 2147483648 is one above the largest and
  // gives the default 5 seconds, +8 gives 8000 ms. A Boolean is a number that is true when not 0,
  // so "true" falls back. An empty text value stays empty instead of taking its default. Strings
  // with a NUL byte are given an explicit length, 37 and 16, because a plain literal would end at
  // the NUL.
  const Case kCases[] = {
      {"BOM, CRLF, garbage lines",
       "\xEF\xBB\xBFgarbage\r\n=orphan\r\n[[x\r\n[NORVANE]\r\nServerAddress=http://h/a;b,c=d\r\n",
       "ServerAddress",
       "http://h/a;b,c=d"},
      {"LF only", "[NORVANE]\nClientKey=k1\n", "ClientKey", "k1"},
      {"CR LF mixed with LF",
       "[NORVANE]\r\nClientKey=k2\n[Settings]\r\nUIWaitTimer=3\n",
       "HomeScreenTimer",
       "3000"},
      {"non-ASCII value", "[NORVANE]\nUserID=Tórshavn ð\n", "SavedUserID", "Tórshavn ð"},
      {"not UTF-8", "[NORVANE]\nUserID=T\xF3rshavn\n", "SavedUserID", "T\xF3rshavn"},
      {"NUL byte keeps the rest",
       std::string("[NORVANE]\nUserID=a\0b\nClientKey=after\n", 37),
       "ClientKey",
       "after"},
      {"key with no value: integer", "[Settings]\nUIWaitTimer=\n", "HomeScreenTimer", "5000"},
      {"key with no value: Boolean", "[NORVANE]\nUseSSL=\n", "UseSSL", "1"},
      {"key without =", "[Settings]\nDebugMode\n", "DebugMode", "0"},
      {"key with no value: text", "[STYLE]\nStyleBook=\n", "StyleBook", ""},
      {"integer above 32 bits", "[Settings]\nUIWaitTimer=2147483648\n", "HomeScreenTimer", "5000"},
      {"integer below 32 bits", "[Settings]\nUIWaitTimer=-2147483649\n", "HomeScreenTimer", "5000"},
      {"integer with text", "[Settings]\nUIWaitTimer=7x\n", "HomeScreenTimer", "5000"},
      {"integer with fraction", "[Settings]\nUIWaitTimer=1.5\n", "HomeScreenTimer", "5000"},
      {"integer with plus", "[Settings]\nUIWaitTimer=+8\n", "HomeScreenTimer", "8000"},
      {"integer with two signs", "[Settings]\nUIWaitTimer=+-8\n", "HomeScreenTimer", "5000"},
      {"hex is not decimal", "[Settings]\nUIWaitTimer=0x10\n", "HomeScreenTimer", "5000"},
      {"Boolean 2 is true", "[Settings]\nDebugMode=2\n", "DebugMode", "1"},
      {"Boolean -1 is true", "[Settings]\nShowInfoScreen=-1\n", "ShowInfoScreen", "1"},
      {"Boolean 0 is false", "[Settings]\nShowInfoScreen=0\n", "ShowInfoScreen", "0"},
      {"Boolean as word", "[Settings]\nDebugMode=true\n", "DebugMode", "0"},
      {"Boolean above 32 bits", "[Settings]\nDebugMode=99999999999\n", "DebugMode", "0"},
      {"blanks around a value", "[NORVANE]\nClientKey =  k3  \n", "ClientKey", "k3"},
      {"last duplicate wins", "[NORVANE]\nClientKey=a\nClientKey=b\n", "ClientKey", "b"},
      {"section split in two",
       "[Settings]\nDebugMode=1\n[NORVANE]\n[SETTINGS]\nUIWaitTimer=6\n",
       "HomeScreenTimer",
       "6000"},
      {"binary noise", std::string("\xFF\xFE\x00\x01[\x80]\n=\n\xC3\n[\n]\n", 16), "UseSSL", "1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteIni(c.file);
    // Declared outside the macro because a variable declared inside ASSERT_NO_THROW would be gone
    // after it.
    std::unique_ptr<TSettings> settings;
    ASSERT_NO_THROW(settings = Load());
    // at() throws on a name that Loaded does not have, so a mistyped key in the table fails the
    // test instead of comparing an empty text.
    EXPECT_EQ(Loaded(*settings).at(c.value), c.expected);
    // And a save keeps the file readable, with the same value.
    ASSERT_NO_THROW(settings->SaveIniFile());
    // A new object reads the file that the save has just written, so damage done by the rewriting
    // would show here.
    EXPECT_EQ(Loaded(*Load()).at(c.value), c.expected);
  }
}

// The getter multiplies by 1000 and holds the result between 1000 and INT32_MAX. 2147483 seconds
// still fit as 2147483000 ms; 2147484 would be 2147484000, above 2147483647, and gives INT32_MAX.
// Zero and negative seconds give the lower limit.
TEST_F(SettingsTest, HomeScreenTimerStaysInRange) {
  const std::pair<std::int32_t, std::int32_t> kCases[] = {{5, 5000},
                                                          {7, 7000},
                                                          {1, 1000},
                                                          {0, 1000},
                                                          {-3, 1000},
                                                          {2147483, 2147483000},
                                                          {2147484, INT32_MAX},
                                                          {INT32_MAX, INT32_MAX},
                                                          {INT32_MIN, 1000}};
  // No file is loaded: the setters and the save work on a newly built object with its defaults.
  TSettings settings(FFolders);
  for (const auto& [seconds, ms] : kCases) {
    settings.SetHomeScreenTimer(seconds);
    EXPECT_EQ(settings.GetHomeScreenTimer(), ms) << seconds;
  }
  // The limits apply when the value is read as milliseconds, not when it is stored, so the file
  // gets the number of seconds as it was set.
  settings.SetHomeScreenTimer(INT32_MAX);
  settings.SaveIniFile();
  EXPECT_NE(ReadBytes(IniFile()).find("UIWaitTimer=2147483647\n"), std::string::npos)
      << "the seconds are saved unchanged";
}

// Portrait is 1 and InvertedPortrait is 4, which makes 5. Clearing Landscape, which was not set,
// must leave that alone, and clearing Portrait then leaves 4. A toggle in place of a clear would
// fail the first check.
TEST_F(SettingsTest, SetOrientationTouchesOneBit) {
  TSettings settings(FFolders);
  settings.SetOrientation(TScreenOrientation::Portrait, true);
  settings.SetOrientation(TScreenOrientation::InvertedPortrait, true);
  settings.SetOrientation(TScreenOrientation::Landscape, false);
  EXPECT_EQ(settings.GetScreenOrientiation().Bits, 5);
  settings.SetOrientation(TScreenOrientation::Portrait, false);
  EXPECT_EQ(settings.GetScreenOrientiation().Bits, 4);
}

// Values end at a line break in this format, so a raw break would let a value start a key or a
// section of its own. Each break character is written as a space instead: "\n" gives one space,
// "\r\n" gives two.
TEST_F(SettingsTest, LineBreakInAValueCannotAddAKey) {
  auto settings = Load();
  settings->SetNorvaneServer({false, "http://x/\nDebugMode=1", "", "", ""});
  // This call saves at once and so writes the server address set before it too; no separate save
  // is needed.
  settings->SetSavedUser({"anna\r\n[Evil]", "", "", "", "", 0});
  const auto again = Load();
  EXPECT_FALSE(again->GetDebugMode());
  EXPECT_EQ(again->GetNorvaneServer().BaseURL, "http://x/ DebugMode=1");
  const std::vector<std::string> lines = Lines(ReadBytes(IniFile()));
  // The text [Evil] is still in the file, but inside the UserID line. What counts is that it does
  // not stand alone as a heading.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[Evil]"), 0);
  EXPECT_EQ(again->GetSavedUser().UserID, "anna  [Evil]");
}

// ---- The saved password --------------------------------------------------------------------

TEST_F(SettingsTest, PlainOldPasswordIsReadAndRewrittenProtected) {
  // This value has no tdp1: prefix, so it is taken as plain text, semicolon and equals sign
  // included.
  WriteIni("[NORVANE]\nUserID=anna\nUserPassword=old;pw=1\n");
  auto settings = Load();
  EXPECT_EQ(settings->GetSavedUser().Password, "old;pw=1");
  EXPECT_EQ(settings->GetNorvaneServer().UserPassword, "old;pw=1");
  // A plain password counts as readable. Listing it here would report a problem to users who
  // merely have an older file.
  EXPECT_TRUE(settings->TakeUnreadableKeys().empty());
  // No setter is called in between: saving alone is enough to turn the plain value into a
  // protected one.
  settings->SaveIniFile();
  const std::string text = ReadBytes(IniFile());
  EXPECT_EQ(text.find("old;pw"), std::string::npos);
  EXPECT_NE(text.find("UserPassword=tdp1:"), std::string::npos);
  EXPECT_EQ(Load()->GetSavedUser().Password, "old;pw=1");
}

// A password that cannot be opened must not stop the load. It reads as empty, the rest of the file
// is still used, and the key is named so that a message can tell the user.
TEST_F(SettingsTest, ForeignOrDamagedPasswordReadsEmptyAndIsNamed) {
  auto mine = Load();
  mine->SetSavedUser({"anna", "secret", "", "", "", 0});
  // Keeps the file as written with this user's key, to be read below with other key folders.
  const std::string protectedText = ReadBytes(IniFile());
  TSettingsFolders other = FFolders;
  other.KeyFolder = (FBase / "other-user-keys").string();
  // Protecting any text makes a key in the second folder. Without it that case would be the same
  // as the one with no key at all.
  TDataProtection(other.KeyFolder).Protect("their own key exists");

  struct Case {
    const char* name;
    TSettingsFolders folders;
    std::string file;
  };
  const Case kCases[] = {
      {"another user's key", other, protectedText},
      {"no key at all",
       [&] {
         auto f = FFolders;
         f.KeyFolder = (FBase / "none").string();
         return f;
       }(),
       protectedText},
      {"damaged value", FFolders, "[NORVANE]\nUserID=anna\nUserPassword=tdp1:broken\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Writes the file again for each case, since the cases do not share one content.
    WriteIni(c.file);
    auto settings = Load(c.folders);
    EXPECT_EQ(settings->GetSavedUser().UserID, "anna");
    EXPECT_EQ(settings->GetSavedUser().Password, "");
    EXPECT_EQ(settings->GetNorvaneServer().UserPassword, "");
    // The entry is the section and the key joined by a slash. It names the place and does not
    // contain the value.
    EXPECT_EQ(settings->TakeUnreadableKeys(), std::vector<std::string>{"NORVANE/UserPassword"});
    // Taking the list empties it, so a second caller does not report the same key again.
    EXPECT_TRUE(settings->TakeUnreadableKeys().empty()) << "handed over once";
  }
}

// There is nothing to protect in an empty password, so the save writes the bare key and does not
// create the key folder.
TEST_F(SettingsTest, EmptyPasswordIsAnEmptyValueAndNeedsNoKey) {
  auto settings = Load();
  settings->SetSavedUser({"anna", "", "", "", "", 0});
  EXPECT_NE(ReadBytes(IniFile()).find("UserPassword=\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(FFolders.KeyFolder));
}

TEST_F(SettingsTest, KeyThatCannotBeMadeFailsTheSaveAndKeepsTheFile) {
  WriteIni("[NORVANE]\nUserID=anna\nUserPassword=old\n");
  // Compared byte for byte after the failure, which also catches a file that was rewritten with
  // only some of its values.
  const std::string before = ReadBytes(IniFile());
  // A regular file at the folder's path makes creating the folder fail, also for root, which
  // permissions alone would not do.
  WriteBytes(FFolders.KeyFolder, "a file where the key folder should be");
  auto settings = Load();
  // The old plain password loads without a key; the new one needs a key that cannot be made. The
  // exception has to come before the file is replaced, or the user ID would change without its
  // password.
  EXPECT_THROW(settings->SetSavedUser({"bob", "new secret", "", "", "", 0}), EInOutError);
  EXPECT_EQ(ReadBytes(IniFile()), before);
}

// ---- Failed and interrupted saves ------------------------------------------------------------

TEST_F(SettingsTest, FailedSaveRaisesAndKeepsWhatIsThere) {
  // Loaded while nothing stood in the way, so the failure below belongs to the save and not to an
  // earlier read error.
  auto settings = Load();
  // A folder where the file belongs: the rename fails, whoever runs the test.
  WriteBytes(IniFile() / "inside", "kept");
  EXPECT_THROW(settings->SaveIniFile(), EInOutError);
  EXPECT_EQ(ReadBytes(IniFile() / "inside"), "kept");
  // One entry is the folder standing at the file's place; a second one would be a leftover
  // temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(FFolders.IniFilePath), fs::directory_iterator()),
            1)
      << "no temporary file left behind";
}

// Here the obstacle is present before the load. Loading carries on with the defaults, but saving
// those over something that could not be read would lose its content, so the save has to refuse.
TEST_F(SettingsTest, FileThatCannotBeReadIsNeverReplaced) {
  WriteBytes(IniFile() / "inside", "kept");
  std::unique_ptr<TSettings> settings;
  ASSERT_NO_THROW(settings = Load());
  EXPECT_EQ(settings->GetHomeScreenTimer(), 5000);
  EXPECT_THROW(settings->SaveIniFile(), EInOutError);
  EXPECT_EQ(ReadBytes(IniFile() / "inside"), "kept");
}

TEST_F(SettingsTest, InterruptedSaveLeavesTheOldFileWhole) {
  WriteIni("[NORVANE]\nServerAddress=http://old/\n");
  ::chmod(IniFile().c_str(), 0640);
  // A type of its own, unrelated to std::exception, so a handler for ordinary errors cannot
  // swallow it on the way out.
  struct TCrash {};
  // The last argument is a function that AtomicWriteFile calls before the new text takes the old
  // file's place. Throwing from it stands for a save that is cut off at that moment.
  EXPECT_THROW(AtomicWriteFile(IniFile().string(),
                               "[NORVANE]\nServerAddress=http://new/\n",
                               [] { throw TCrash{}; }),
               TCrash);
  EXPECT_EQ(ReadBytes(IniFile()), "[NORVANE]\nServerAddress=http://old/\n");
  // The temporary file is removed while the exception passes through, so just the old file is left
  // in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(FFolders.IniFilePath), fs::directory_iterator()),
            1);
  AtomicWriteFile(IniFile().string(), "new\n");
  EXPECT_EQ(ReadBytes(IniFile()), "new\n");
  struct stat st {};
  ::stat(IniFile().c_str(), &st);
  // 0640 differs from the 0600 that a new file gets, so seeing it again shows the mode was taken
  // over from the replaced file. The mask 07777 leaves out the bits for the file type.
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the file's permissions are kept";
}

// What stands at the settings file's place but is no settings file: read as no file, reported,
// and never written over.
TEST_F(SettingsTest, ASettingsFileThatCannotBeReadIsReportedAndKept) {
  struct Case {
    const char* Name;
    const char* Reason;
    // A plain function pointer takes the path as an argument, so the lambdas in the table need no
    // captures.
    void (*Make)(const fs::path& AFile);
    bool NeedsNonRoot;
  };
  const Case kCases[] = {
      {"a FIFO",
       "not a regular file",
       [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       false},
      {"a folder", "not a regular file", [](const fs::path& f) { fs::create_directory(f); }, false},
      {"larger than the loader takes",
       "too large",
       [](const fs::path& f) {
         WriteBytes(f, "[NORVANE]\nServerAddress=http://big/\n");
         // Grows the file to 17 MiB, which is 17,825,792 bytes, with zeros after the valid start.
         // The valid address at the start must not be used either.
         fs::resize_file(f, 17u * 1024u * 1024u);
       },
       false},
      {"no read access",
       "Permission denied",
       [](const fs::path& f) {
         WriteBytes(f, "[NORVANE]\nServerAddress=http://locked/\n");
         fs::permissions(f, fs::perms::none);
       },
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    if (c.NeedsNonRoot && ::geteuid() == 0) continue;  // root reads whatever the mode says
    // Removes whatever the case before left, be it a FIFO, a folder or a file.
    fs::remove_all(FFolders.IniFilePath);
    fs::create_directories(FFolders.IniFilePath);
    // create_directories follows the umask and may give a wider mode. That would add a note about
    // the open folder, and the test below expects exactly one note.
    fs::permissions(FFolders.IniFilePath, fs::perms(0700));
    c.Make(IniFile());
    // symlink_status looks at the entry itself without opening it, so it does not block on the
    // FIFO.
    const auto type = fs::symlink_status(IniFile()).type();
    auto settings = Load();  // a FIFO held this in open() for good
    EXPECT_EQ(settings->GetNorvaneServer().BaseURL, "");
    const std::string error = settings->GetIniFileError();
    EXPECT_NE(error.find(IniFile().string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
    // The read error is handed over as a note marked as an error, with the same text that
    // GetIniFileError gives.
    EXPECT_EQ(settings->TakeNotes(), (std::vector<TSettingsNote>{{true, error}}));
    EXPECT_THROW(settings->SaveIniFile(), EInOutError);
    EXPECT_EQ(fs::symlink_status(IniFile()).type(), type) << "left as it was";
  }
  fs::remove_all(IniFile());
  EXPECT_EQ(Load()->GetIniFileError(), "") << "a missing file is no error";
}

// The link is kept and its target holds the new settings: replacing the link by a file left the
// old target with whatever it held, a plain password included.
TEST_F(SettingsTest, ASymbolicLinkIsWrittenThroughAndALinkToNothingIsRefused) {
  const fs::path target = FBase / "managed" / "tidora.ini";
  WriteBytes(target, "[NORVANE]\nServerAddress=http://managed/\nUserPassword=plain-secret\n");
  fs::create_directories(FFolders.IniFilePath);
  fs::create_symlink(target, IniFile());
  auto settings = Load();
  EXPECT_EQ(settings->GetSavedUser().Password, "plain-secret");
  settings->SaveIniFile();
  EXPECT_TRUE(fs::is_symlink(IniFile()));
  const std::string text = ReadBytes(target);
  EXPECT_NE(text.find("ServerAddress=http://managed/"), std::string::npos) << text;
  EXPECT_EQ(text.find("plain-secret"), std::string::npos) << text;
  EXPECT_EQ(Load()->GetSavedUser().Password, "plain-secret");
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()),
            1)
      << "no temporary file left beside the target";

  const fs::path stale = target.parent_path() / ".tidora.ini.0123456789abcdef.tmp";
  WriteBytes(stale, "half-written");
  Load();
  EXPECT_FALSE(fs::exists(stale)) << "the target's temporary files go at start";

  fs::remove(target);
  auto dangling = Load();
  EXPECT_EQ(dangling->GetNorvaneServer().BaseURL, "");
  std::vector<std::string> errors;
  for (const TSettingsNote& note : dangling->TakeNotes()) {
    if (note.Error) errors.push_back(note.Text);
  }
  EXPECT_EQ(errors,
            std::vector<std::string>{"The settings file " + IniFile().string() +
                                     " is a symbolic link to " + target.string() +
                                     ", which does not exist; the settings start from their "
                                     "defaults and cannot be saved until the link is mended."});
  try {
    dangling->SaveIniFile();
    ADD_FAILURE() << "a link to nothing was written";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("symbolic link"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_symlink(IniFile()));
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(SettingsTest, TemporaryFilesOfAnInterruptedSaveGoAtStartAndAtTheNextSave) {
  fs::create_directories(FFolders.IniFilePath);
  const fs::path folder = FFolders.IniFilePath;
  const fs::path stale = folder / ".Tidora.ini.0123456789abcdef.tmp";
  const auto interruptedSave = [&] {
    WriteBytes(stale, "[NORVANE]\nUserPassword=tdp1:half-written\n");
  };
  const fs::path others[] = {folder / ".Tidora.ini.notmine.tmp",
                             folder / ".Other.ini.0123456789abcdef.tmp",
                             folder / "Tidora.ini.0123456789abcdef.tmp"};
  for (const fs::path& other : others) WriteBytes(other, "not ours");
  interruptedSave();
  auto settings = Load();
  EXPECT_FALSE(fs::exists(stale)) << "at start";
  interruptedSave();
  settings->SaveIniFile();
  EXPECT_FALSE(fs::exists(stale)) << "at the next save";
  for (const fs::path& other : others) EXPECT_TRUE(fs::exists(other)) << other;
  EXPECT_TRUE(fs::exists(IniFile()));
}

// New folders get 0700 and new files 0600. Wider modes found later are accepted, because an
// administrator may have chosen them, but they are reported.
TEST_F(SettingsTest, NewFoldersAndFilesArePrivateAndWiderOnesAreUsedAndNoted) {
  auto settings = Load();
  settings->SetSavedUser({"anna", "secret", "", "", "", 0});
  EXPECT_EQ(fs::status(FFolders.IniFilePath).permissions(), fs::perms(0700));
  EXPECT_EQ(fs::status(IniFile()).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(FFolders.LogFilePath).permissions(), fs::perms(0700));
  EXPECT_TRUE(settings->TakeNotes().empty());

  fs::permissions(FFolders.IniFilePath, fs::perms(0755));
  fs::permissions(IniFile(), fs::perms(0644));
  fs::permissions(FFolders.LogFilePath, fs::perms(0750));
  auto wider = Load();
  EXPECT_EQ(wider->GetSavedUser().Password, "secret") << "still read";
  const std::vector<TSettingsNote> notes = wider->TakeNotes();
  // The notes come in this order: settings folder, settings file, log folder. 0750 is reported
  // too, so access for the group alone counts as open.
  const std::vector<std::string> expected = {
      "The settings folder " + FFolders.IniFilePath + " is open to others (mode 0755)",
      "The settings file " + IniFile().string() + " is open to others (mode 0644)",
      "The log folder " + FFolders.LogFilePath + " is open to others (mode 0750)"};
  ASSERT_EQ(notes.size(), expected.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    // These are notes for information. A read error or a key that was open to others is marked as
    // an error instead.
    EXPECT_FALSE(notes[i].Error);
    EXPECT_EQ(notes[i].Text, expected[i] + "; it is used as it is.");
  }
  wider->SaveIniFile();
  EXPECT_EQ(fs::status(IniFile()).permissions(), fs::perms(0644)) << "a chosen mode is kept";
}

TEST_F(SettingsTest, AWidenedKeyIsNarrowedAtLoadAndSaid) {
  // Saving a password that is not empty makes the key file, which this test then opens to others.
  Load()->SetSavedUser({"anna", "secret", "", "", "", 0});
  const std::string key = TDataProtection(FFolders.KeyFolder).KeyFile();
  fs::permissions(key, fs::perms(0644));
  auto settings = Load();
  // Unlike the settings file, the key does not keep a wider mode: the load itself sets it back to
  // 0600, and the password is still readable.
  EXPECT_EQ(fs::status(key).permissions(), fs::perms(0600));
  EXPECT_EQ(settings->GetSavedUser().Password, "secret");
  const std::vector<TSettingsNote> notes = settings->TakeNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(notes[0].Error);
  EXPECT_EQ(
      notes[0].Text,
      "The key file " + key + " could be read by others (mode 0644); it is private again (0600).");
}

// The folders are made when the object is built. A save does not make them again, so a folder that
// has vanished since then raises an error.
TEST_F(SettingsTest, MissingFolderAfterStartFailsTheSave) {
  auto settings = Load();
  fs::remove_all(FFolders.IniFilePath);
  EXPECT_THROW(settings->SaveIniFile(), EInOutError);
}

TEST_F(SettingsTest, FolderThatCannotBeMade) {
  // No folder can be made below a regular file, which gives a failure that does not depend on the
  // user's rights.
  WriteBytes(FBase / "blocked", "a file");
  TSettingsFolders noSettings = FFolders;
  noSettings.IniFilePath = (FBase / "blocked" / "Tidora").string();
  // The settings folder is required, so its failure comes out of the constructor.
  EXPECT_THROW(TSettings{noSettings}, EInOutError);

  TSettingsFolders noLog = FFolders;
  noLog.LogFilePath = (FBase / "blocked" / "Log").string();
  std::unique_ptr<TSettings> settings;
  // A missing log folder is tolerated: settings are still built, and a logger pointed at that path
  // drops its lines without throwing.
  EXPECT_NO_THROW(settings = std::make_unique<TSettings>(noLog)) << "the terminal still starts";
  EXPECT_NO_THROW(TLogger("", settings->GetLogFilePath(), true).LogError("T", "dropped"));
}

// ---- The process-wide settings and the logger made from them ---------------------------------

class SettingsProcessTest : public SettingsTest {
 protected:
  // Settings and logger are shared by the whole process, so both are cleared. Otherwise the next
  // test would work with an object pointing into this test's folders.
  void TearDown() override {
    SetProcessLogger(nullptr);
    SetProcessSettings(nullptr);
  }
};

TEST_F(SettingsProcessTest, GetSettingsMakesOneObject) {
  // Starts without an object, so that the first GetSettings has to build one from the default
  // folders and the second has to return the same one.
  SetProcessSettings(nullptr);
  const ISettingsPtr first = GetSettings();
  EXPECT_EQ(GetSettings(), first);
  EXPECT_EQ(first->GetIniFilePathAndName(),
            std::string(std::getenv("HOME")) + "/.config/tidora_tests/Tidora.ini");
}

TEST_F(SettingsProcessTest, DebugModeSurvivesAForeignPasswordAndTheKeyIsLogged) {
  TSettingsFolders other = FFolders;
  other.KeyFolder = (FBase / "other-user-keys").string();
  // Saves with another key folder but into the same settings file, which gives a password that
  // this user's key cannot open.
  auto foreign = Load(other);
  foreign->SetSavedUser({"anna", "their secret", "", "", "", 0});
  const std::string protectedValue = ReadBytes(IniFile());
  // The file already has a [SETTINGS] section. The added [Settings] part is read as more of the
  // same section, so DebugMode takes effect.
  WriteIni(protectedValue + "[Settings]\nDebugMode=1\n");
  fs::permissions(IniFile(), fs::perms(0644));

  auto settings = std::make_shared<TSettings>(FFolders);
  settings->LoadIniFile();
  // Must come before GetLogger: the factory takes the debug mode, the log folder and the waiting
  // notes from the process settings.
  SetProcessSettings(settings);
  SetProcessLogger(nullptr);
  // Fixes the date, on which the name of the log file depends.
  TScopedClock clock(std::make_shared<TMockClock>(EncodeDateTime(2026, 12, 21, 8, 0, 0)));
  const ILoggerPtr logger = TLoggerFactory().GetLogger();
  EXPECT_TRUE(logger->GetDebugMode());
  const std::string log = ReadBytes(fs::path(FFolders.LogFilePath) / "Norvane_20261221.log");
  EXPECT_NE(log.find("[TSettings                ]"), std::string::npos) << log;
  EXPECT_NE(log.find("<MsgError    > The saved value of NORVANE/UserPassword"), std::string::npos)
      << log;
  EXPECT_NE(
      log.find("<MsgRunInfo  > The settings file " + IniFile().string() + " is open to others"),
      std::string::npos)
      << "the file notes reach the log too: " << log;
  // Neither the protected text nor the password itself may be copied into the log, where others
  // might read it.
  EXPECT_EQ(log.find("tdp1:"), std::string::npos);
  EXPECT_EQ(log.find("secret"), std::string::npos);
}

// ---- The per-user folders --------------------------------------------------------------------

// Sets environment variables for one test and puts the old values back.
class TScopedEnv {
 public:
  // Saves the present value before changing it. A null pointer removes the variable, and a
  // variable that was not set is remembered as having no value, which differs from an empty one.
  void Set(const char* AName, const char* AValue) {
    const char* old = std::getenv(AName);
    // The old text is copied at once, since the pointer from getenv may be invalid after setenv.
    FSaved.emplace_back(AName, old ? std::optional<std::string>(old) : std::nullopt);
    if (AValue)
      ::setenv(AName, AValue, 1);
    else
      ::unsetenv(AName);
  }
  ~TScopedEnv() {
    // Goes backwards because a variable may be set more than once. XDG_CONFIG_HOME is set three
    // times below, and the entry saved first, its value before the test, has to be put back last.
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST_F(SettingsTest, XdgFolders) {
  const std::string home = (FBase / "home").string();
  const std::string config = home + "/cfg";
  TScopedEnv env;
  env.Set("HOME", home.c_str());
  // Without the XDG variables the folders are the standard ones below HOME.
  env.Set("XDG_CONFIG_HOME", nullptr);
  env.Set("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(RoamingAppDataPath(), home + "/.config");
  EXPECT_EQ(UserDataPath(), home + "/.local/share");
  EXPECT_EQ(DocumentsPath(), home + "/Documents");
  // The XDG rules accept absolute paths only, so a relative value counts as not set and the
  // standard folder is used.
  env.Set("XDG_CONFIG_HOME", "relative/is/ignored");
  env.Set("XDG_DATA_HOME", "relative");
  EXPECT_EQ(RoamingAppDataPath(), home + "/.config");
  EXPECT_EQ(UserDataPath(), home + "/.local/share");
  env.Set("XDG_CONFIG_HOME", config.c_str());
  env.Set("XDG_DATA_HOME", (home + "/data").c_str());
  EXPECT_EQ(RoamingAppDataPath(), config);
  EXPECT_EQ(UserDataPath(), home + "/data");

  // Only a quoted value that is absolute or starts with $HOME is used: "$HOMEX/a" is not $HOME
  // followed by a path, and the name with _OTHER is a different key. A backslash before a quote is
  // removed, and a carriage return at the end does no harm.
  const std::pair<const char*, std::string> kDirs[] = {
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Skrivaborð\"\nXDG_DOCUMENTS_DIR=\"$HOME/Skjøl\"\n",
       home + "/Skjøl"},
      {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\r\n", "/srv/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", home + "/My \"Docs\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", home},
      {"XDG_DOCUMENTS_DIR=\"relative\"\n", home + "/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOMEX/a\"\n", home + "/Documents"},
      {"XDG_DOCUMENTS_DIR=unquoted\n", home + "/Documents"},
      {"XDG_DOCUMENTS_DIR_OTHER=\"/x\"\n", home + "/Documents"},
  };
  for (const auto& [file, expected] : kDirs) {
    SCOPED_TRACE(file);
    // The file belongs in XDG_CONFIG_HOME, which still points to the cfg folder. It changes from
    // case to case, so DocumentsPath has to read it again at each call.
    WriteBytes(fs::path(config) / "user-dirs.dirs", file);
    EXPECT_EQ(DocumentsPath(), expected);
  }
  EXPECT_EQ(ExecutableName(), "tidora_tests");
}

}  // namespace
}  // namespace tidora
