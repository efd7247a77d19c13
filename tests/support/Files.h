#pragma once
// Whole-file reads and writes for tests.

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

}  // namespace tidora::test_support
