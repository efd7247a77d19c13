// Test entry point: every test runs with HOME and the XDG folders inside a fresh temporary
// folder, so nothing a test does can touch the real user's settings, key or log files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <curl/curl.h>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "tidora-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  const fs::path home = pattern;
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  curl_global_init(CURL_GLOBAL_DEFAULT);

  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();

  curl_global_cleanup();
  std::error_code ec;
  fs::remove_all(home, ec);
  return rc;
}
