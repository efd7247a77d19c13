// Entry point of the widget tests: HOME and the XDG folders inside a fresh temporary folder (as
// for the core tests), the offscreen platform unless the caller chose one, one QApplication.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <curl/curl.h>
#include <QApplication>

#include "tests/support/TempHome.h"
#include "view/Keyboard.h"

// Leaks of the libraries below, for a build with LeakSanitizer: QScroller registers a gesture
// recognizer for every list it scrolls and never frees it; on xcb, libdbus keeps its session
// buffers.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:QScroller::grabGesture\nleak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
  tidora::test_support::TTempHome home("tidora-view-test", /*ARuntime=*/true);
  if (!home.Made()) return 2;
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
    home.Remove();
    tidora::LeaveBeforeKeyboardTeardown(rc);
  }

  curl_global_cleanup();
  return rc;
}
