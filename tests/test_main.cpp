// Test entry point: every test runs with HOME and the XDG folders inside a fresh temporary
// folder, so nothing a test does can touch the real user's settings, key or log files.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include "tests/support/TempHome.h"

int main(int argc, char** argv) {
  const tidora::test_support::TTempHome home("tidora-test");
  if (!home.Made()) return 2;
  curl_global_init(CURL_GLOBAL_DEFAULT);

  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();

  curl_global_cleanup();
  return rc;
}
