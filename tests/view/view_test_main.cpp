// Entry point of the widget tests: HOME and the XDG folders inside a fresh temporary folder (as
// for the core tests), the offscreen platform unless the caller chose one, one QApplication.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <curl/curl.h>
#include <QApplication>

#include "view/Keyboard.h"

// Leaks of the libraries below, for a build with LeakSanitizer: QScroller registers a gesture
// recognizer for every list it scrolls and never frees it; on xcb, libdbus keeps its session
// buffers.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:QScroller::grabGesture\nleak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "tidora-view-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  const fs::path home = pattern;
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  // Test discovery runs the program at build time, where there may be no display.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  tidora::PrepareVirtualKeyboard();

  int rc = 0;
  {
    QApplication application(argc, argv);
    application.setAutoSipEnabled(false);
    ::testing::InitGoogleTest(&argc, argv);
    rc = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(home, ec);
    tidora::LeaveBeforeKeyboardTeardown(rc);
  }

  curl_global_cleanup();
  return rc;
}
