// The settings loader on an in-memory text (no file per input): loading never throws; a text
// the parser refuses gives the defaults and is never written back; any other text, saved (the
// text SaveIniFile would write) and loaded again, gives the same settings. The password goes
// through the per-user protection on the way, so it must come back as it was read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Paths.h"
#include "common/Settings.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/TempHome.h"

using namespace tidora;

namespace {

TSettingsFolders gFolders;

struct TSnapshot {
  TNorvaneServerInfo Server;
  TUserRec SavedUser;
  bool UseSSL, ShowInfoScreen, DebugMode;
  std::string StyleBook;
  std::int32_t HomeScreenTimer;
  TScreenOrientations Orientations;
  friend bool operator==(const TSnapshot&, const TSnapshot&) = default;
};

TSnapshot Load(std::string_view AText, std::optional<std::string>* ASaved) {
  TSettings settings(gFolders, AText);
  settings.LoadIniFile();
  TSnapshot s{settings.GetNorvaneServer(),
              settings.GetSavedUser(),
              settings.GetUseSSL(),
              settings.GetShowInfoScreen(),
              settings.GetDebugMode(),
              settings.GetStyleBook(),
              settings.GetHomeScreenTimer(),
              settings.GetScreenOrientiation()};
  FUZZ_REQUIRE(s.HomeScreenTimer >= 1000, "the start-screen timer is at least a second");
  if (ASaved != nullptr) {
    try {
      *ASaved = settings.IniFileText();
    } catch (const EInOutError&) {
      ASaved->reset();
    }
  }
  return s;
}

}  // namespace

static void Setup() {
  // One folder for the whole run: the settings object makes its folders (once) and the
  // protection keeps its key there; the inputs themselves never become files.
  static const test_support::TTempFolder base("tidora-fuzz");
  if (!base.Made()) std::abort();
  gFolders = TSettingsFolders::Below(base.Path().string());
}

TIDORA_FUZZ_TARGET_AFTER(Setup, AInput) {
  std::optional<std::string> saved;
  const TSnapshot first = Load(AInput, &saved);
  if (!saved) {
    FUZZ_REQUIRE(first == Load("", nullptr), "a text the parser refuses gives the defaults");
    return;
  }
  const TSnapshot again = Load(*saved, nullptr);
  FUZZ_REQUIRE(again == first, "settings saved and loaded again are the same");
}
