#pragma once
// A fresh temporary folder made as a program starts and removed with everything below it when
// the program ends; as a home, HOME and the XDG folders point into it, so nothing a test, a
// benchmark or a fuzz run does can touch the real user's settings, key or log files.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tidora::test_support {

class TTempFolder {
 public:
  // A new folder below the system's temporary folder, its name APrefix and six random letters.
  explicit TTempFolder(std::string_view APrefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(APrefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) FPath = pattern;
  }
  ~TTempFolder() { Remove(); }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // False when the folder could not be made: the caller ends the program.
  bool Made() const { return !FPath.empty(); }
  const std::filesystem::path& Path() const { return FPath; }
  // Removes the folder now, for a program that may end without unwinding its stack.
  void Remove() {
    std::error_code ec;
    if (!FPath.empty()) std::filesystem::remove_all(FPath, ec);
    FPath.clear();
  }

 private:
  std::filesystem::path FPath;
};

// The folder as HOME, with the XDG configuration, data and cache folders below it (the runtime
// folder too, when ARuntime: a widget test's platform wants one).
class TTempHome : public TTempFolder {
 public:
  explicit TTempHome(std::string_view APrefix, bool ARuntime = false) : TTempFolder(APrefix) {
    if (!Made()) return;
    const std::filesystem::path& home = Path();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    if (ARuntime) ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  }
};

}  // namespace tidora::test_support
