#pragma once
// Whole-file reads and writes for tests, and a folder of each test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace tidora::test_support {

inline std::string ReadBytes(const std::filesystem::path& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& AFile, std::string_view AText) {
  std::filesystem::create_directories(AFile.parent_path());
  std::ofstream out(AFile, std::ios::binary | std::ios::trunc);
  out.write(AText.data(), static_cast<std::streamsize>(AText.size()));
}

// A folder of the running test's own below the temporary HOME (AGroup, then the test's name, a
// table case's '/' made '-'), emptied of what an earlier run of the same test left. Not made:
// a test of code that makes its folders needs them absent.
inline std::filesystem::path FreshTestFolder(std::string_view AGroup) {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '-');
  const std::filesystem::path folder =
      std::filesystem::path(std::getenv("HOME")) / std::string(AGroup) / name;
  std::filesystem::remove_all(folder);
  return folder;
}

}  // namespace tidora::test_support
