#include "common/Settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SimpleIni.h>
#include <fmt/format.h>

#include "common/Protect.h"

namespace tidora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kIniFileName = "Tidora.ini";
// A settings file is a few hundred bytes; anything this large is not one, and is left alone.
constexpr off_t kMaxIniFileSize = off_t{16} * 1024 * 1024;

constexpr const char* kNorvane = "NORVANE";
constexpr const char* kSettings = "Settings";
constexpr const char* kSettingsUpper = "SETTINGS";
constexpr const char* kStyle = "STYLE";
constexpr const char* kOrientation = "ScreenOrientation";
constexpr const char* kUserPassword = "UserPassword";

// Whole decimal text in the 32-bit range, with an optional sign; anything else is unreadable.
std::optional<std::int32_t> ParseInt32(std::string_view AText) {
  const bool plus = !AText.empty() && AText.front() == '+';
  if (plus) AText.remove_prefix(1);
  if (AText.empty() || (plus && AText.front() == '-')) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), value);
  if (ec != std::errc() || end != AText.data() + AText.size()) return std::nullopt;
  return value;
}

// A line break inside a value would start a new line of the file, and with it a new key.
std::string OneLine(std::string_view AValue) {
  std::string out(AValue);
  std::replace_if(
      out.begin(),
      out.end(),
      [](char c) { return c == '\r' || c == '\n' || c == '\0'; },
      ' ');
  return out;
}

}  // namespace

// The in-memory copy of the file. When the file exists but could not be read, LoadError says
// why, and the copy is never written back: that would replace the user's file by defaults.
struct TSettings::TIni {
  CSimpleIniA Ini{true, false, false};
  std::string LoadError;

  explicit TIni(const std::string& AFile) {
    Ini.SetSpaces(false);
    // Without O_NONBLOCK a FIFO put where the file belongs would hold the start in open() until
    // someone writes to it; with it, the FIFO opens at once and fstat tells it from a file.
    const int fd = ::open(AFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      if (errno != ENOENT) LoadError = std::strerror(errno);
      return;
    }
    std::string data;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      LoadError = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
      LoadError = "not a regular file";
    } else if (st.st_size > kMaxIniFileSize) {
      LoadError = "too large for a settings file";
    } else {
      char buffer[8192];
      for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) LoadError = std::strerror(errno);
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        if (data.size() > static_cast<std::size_t>(kMaxIniFileSize)) {
          LoadError = "too large for a settings file";
          break;
        }
      }
    }
    ::close(fd);
    if (!LoadError.empty()) return;
    Parse(std::move(data));
  }

  struct TFromText {};
  TIni(TFromText, std::string AData) {
    Ini.SetSpaces(false);
    Parse(std::move(AData));
  }

  void Parse(std::string AData) {
    // The parser stops at a NUL byte and would drop the rest of the file on the next save.
    std::replace(AData.begin(), AData.end(), '\0', ' ');
    if (Ini.LoadData(AData) < 0) {
      Ini.Reset();
      LoadError = "not readable as settings";
    }
  }

  std::optional<std::string_view> Value(const char* ASection, const char* AKey) const {
    const char* value = Ini.GetValue(ASection, AKey, nullptr);
    if (value == nullptr) return std::nullopt;
    return std::string_view(value);
  }
  std::string ReadString(const char* ASection, const char* AKey, std::string_view ADefault) const {
    return std::string(Value(ASection, AKey).value_or(ADefault));
  }
  std::int32_t ReadInteger(const char* ASection, const char* AKey, std::int32_t ADefault) const {
    const auto text = Value(ASection, AKey);
    if (!text) return ADefault;
    return ParseInt32(*text).value_or(ADefault);
  }
  bool ReadBool(const char* ASection, const char* AKey, bool ADefault) const {
    return ReadInteger(ASection, AKey, ADefault ? 1 : 0) != 0;
  }
  void WriteString(const char* ASection, const char* AKey, std::string_view AValue) {
    if (Ini.SetValue(ASection, AKey, OneLine(AValue).c_str()) < 0)
      throw EInOutError("Out of memory while writing the settings");
  }
  void WriteInteger(const char* ASection, const char* AKey, std::int32_t AValue) {
    WriteString(ASection, AKey, std::to_string(AValue));
  }
  void WriteBool(const char* ASection, const char* AKey, bool AValue) {
    WriteString(ASection, AKey, AValue ? "1" : "0");
  }
};

TSettingsFolders TSettingsFolders::Defaults() {
  TSettingsFolders f;
  f.DocumentPath = RoamingAppDataPath();
  f.IniFilePath = IncludeTrailingPathDelimiter(f.DocumentPath) + ExecutableName();
  f.LogFilePath = IncludeTrailingPathDelimiter(DocumentsPath()) + "NorvaneTablet/Log";
  f.KeyFolder = TDataProtection::DefaultKeyFolder();
  return f;
}

TSettingsFolders TSettingsFolders::Below(const std::string& ABase, const std::string& AAppName) {
  TSettingsFolders f;
  f.DocumentPath = IncludeTrailingPathDelimiter(ABase) + "config";
  f.IniFilePath = IncludeTrailingPathDelimiter(f.DocumentPath) + AAppName;
  f.LogFilePath = IncludeTrailingPathDelimiter(ABase) + "Documents/NorvaneTablet/Log";
  f.KeyFolder = IncludeTrailingPathDelimiter(ABase) + "keys";
  return f;
}

TSettings::TSettings() : TSettings(TSettingsFolders::Defaults()) {}

TSettings::TSettings(TSettingsFolders AFolders) : TSettings(std::move(AFolders), nullptr) {}

TSettings::TSettings(TSettingsFolders AFolders, std::string_view AIniText)
    : TSettings(std::move(AFolders), &AIniText) {}

TSettings::TSettings(TSettingsFolders AFolders, const std::string_view* AIniText)
    : FIniFilePath(std::move(AFolders.IniFilePath)),
      FDocumentPath(std::move(AFolders.DocumentPath)),
      FLogFilePath(std::move(AFolders.LogFilePath)),
      FKeyFolder(std::move(AFolders.KeyFolder)) {
  // Both folders hold what only this user may read: the server address, client key and
  // protected password; the employees' names and IDs in the log.
  std::error_code ec;
  CreatePrivateFolder(FIniFilePath, ec);
  if (ec || !fs::is_directory(FIniFilePath))
    throw EInOutError(fmt::format("Cannot create the settings folder {}: {}",
                                  FIniFilePath,
                                  ec ? ec.message() : std::string("not a folder")));
  // Without its folder the log drops its lines; the terminal still starts.
  CreatePrivateFolder(FLogFilePath, ec);
  // A crash during a save leaves its temporary file, which may hold the protected password;
  // the next save would remove it, but that save may never come.
  if (AIniText == nullptr) RemoveStaleTempFiles(GetIniFilePathAndName());
  FIniFile = AIniText != nullptr ? std::make_unique<TIni>(TIni::TFromText{}, std::string(*AIniText))
                                 : std::make_unique<TIni>(GetIniFilePathAndName());
  const auto noteOpen = [this](const char* AWhat, const std::string& APath) {
    if (const std::optional<unsigned> mode = OpenToOthers(APath))
      FNotes.push_back({false,
                        fmt::format("The {} {} is open to others (mode {:04o}); it is used "
                                    "as it is.",
                                    AWhat,
                                    APath,
                                    *mode)});
  };
  noteOpen("settings folder", FIniFilePath);
  if (AIniText == nullptr && FIniFile->LoadError.empty()) {
    noteOpen("settings file", GetIniFilePathAndName());
    // Read as no file, like a missing one; but the settings the link once led to are not
    // these defaults, and every save fails until the link is mended.
    std::error_code linkError;
    const fs::path link = GetIniFilePathAndName();
    if (fs::symlink_status(link, linkError).type() == fs::file_type::symlink &&
        fs::status(link, linkError).type() == fs::file_type::not_found)
      FNotes.push_back({true,
                        fmt::format("The settings file {} is a symbolic link to {}, which does "
                                    "not exist; the settings start from their defaults and "
                                    "cannot be saved until the link is mended.",
                                    link.string(),
                                    fs::read_symlink(link, linkError).string())});
  }
  noteOpen("log folder", FLogFilePath);
  if (const std::string error = GetIniFileError(); !error.empty()) FNotes.push_back({true, error});
}

TSettings::~TSettings() = default;

std::string TSettings::GetIniFilePathAndName() const {
  return (fs::path(FIniFilePath) / kIniFileName).string();
}

std::string TSettings::LoadIniFile() {
  FUnreadableKeys.clear();
  // Before the key is used to read the password.
  if (std::string found = TDataProtection(FKeyFolder).SecureKeyFile(); !found.empty())
    FNotes.push_back({true, std::move(found)});
  const TIni& ini = *FIniFile;
  auto orientation = [&](const char* AKey, TScreenOrientation AValue) {
    SetOrientation(AValue, ini.ReadBool(kOrientation, AKey, false));
  };
  orientation("Portrait", TScreenOrientation::Portrait);
  orientation("InvertedPortrait", TScreenOrientation::InvertedPortrait);
  orientation("Landscape", TScreenOrientation::Landscape);
  orientation("InvertedLandscape", TScreenOrientation::InvertedLandscape);

  // The stored password: protected, or plain from an older file; one that cannot be
  // unprotected reads as empty and is only named for the log, never shown.
  std::string password = ini.ReadString(kNorvane, kUserPassword, "");
  if (TDataProtection::IsProtected(password)) {
    std::optional<std::string> plain = TDataProtection(FKeyFolder).Unprotect(password);
    if (!plain) FUnreadableKeys.push_back(fmt::format("{}/{}", kNorvane, kUserPassword));
    password = plain.value_or(std::string());
  }

  FNorvaneServerInfo.BaseURL = ini.ReadString(kNorvane, "ServerAddress", "");
  FNorvaneServerInfo.ClientKey = ini.ReadString(kNorvane, "ClientKey", "");
  FNorvaneServerInfo.UserID = ini.ReadString(kNorvane, "UserID", "");
  FNorvaneServerInfo.UserPassword = password;
  FUSeSSL = ini.ReadBool(kNorvane, "UseSSL", true);
  FShowInfoScreen = ini.ReadBool(kSettings, "ShowInfoScreen", true);
  FSavedUser.UserID = ini.ReadString(kNorvane, "UserID", "");
  FSavedUser.Password = std::move(password);
  FStyleBook = ini.ReadString(kStyle, "StyleBook", "StyleBook1");
  FDebugMode = ini.ReadBool(kSettings, "DebugMode", false);
  FTimerUIWait = ini.ReadInteger(kSettings, "UIWaitTimer", 5);
  return FIniFilePath;
}

void TSettings::SaveIniFile() {
  if (!FIniFile) return;
  AtomicWriteFile(GetIniFilePathAndName(), IniFileText());
}

std::string TSettings::IniFileText() {
  if (!FIniFile) return std::string();
  if (const std::string error = GetIniFileError(); !error.empty()) throw EInOutError(error);
  TIni& ini = *FIniFile;
  // Protect first: when the key fails, nothing has changed and nothing is written.
  const std::string password = TDataProtection(FKeyFolder).Protect(FSavedUser.Password);
  ini.WriteString(kNorvane, "ServerAddress", FNorvaneServerInfo.BaseURL);
  ini.WriteBool(kNorvane, "UseSSL", FUSeSSL);
  ini.WriteBool(kSettingsUpper, "ShowInfoScreen", FShowInfoScreen);
  ini.WriteString(kNorvane, "UserID", FSavedUser.UserID);
  ini.WriteString(kNorvane, kUserPassword, password);
  ini.WriteString(kNorvane, "ClientKey", FNorvaneServerInfo.ClientKey);
  ini.WriteString(kStyle, "StyleBook", FStyleBook);
  ini.WriteInteger(kSettings, "UIWaitTimer", FTimerUIWait);
  ini.WriteBool(kOrientation,
                "Landscape",
                FScreenOrientations.Contains(TScreenOrientation::Landscape));
  ini.WriteBool(kOrientation,
                "InvertedLandscape",
                FScreenOrientations.Contains(TScreenOrientation::InvertedLandscape));
  ini.WriteBool(kOrientation,
                "Portrait",
                FScreenOrientations.Contains(TScreenOrientation::Portrait));
  ini.WriteBool(kOrientation,
                "InvertedPortrait",
                FScreenOrientations.Contains(TScreenOrientation::InvertedPortrait));
  std::string text;
  if (ini.Ini.Save(text, false) < 0)
    throw EInOutError(fmt::format("Cannot write the settings file {}", GetIniFilePathAndName()));
  return text;
}

void TSettings::SetSavedUser(const TUserRec& AValue) {
  FSavedUser = AValue;
  SaveIniFile();
}

std::int32_t TSettings::GetHomeScreenTimer() const {
  // In 64 bits: a large seconds value would overflow; the window needs at least a second.
  const std::int64_t ms = static_cast<std::int64_t>(FTimerUIWait) * 1000;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 1000, INT32_MAX));
}

void TSettings::SetOrientation(TScreenOrientation AOrientation, bool Active) {
  if (Active)
    FScreenOrientations.Include(AOrientation);
  else
    FScreenOrientations.Exclude(AOrientation);
}

std::string TSettings::GetIniFileError() const {
  if (!FIniFile || FIniFile->LoadError.empty()) return {};
  return fmt::format("The settings file {} could not be read ({}); it is not replaced",
                     GetIniFilePathAndName(),
                     FIniFile->LoadError);
}

std::vector<TSettingsNote> TSettings::TakeNotes() {
  std::vector<TSettingsNote> notes;
  notes.swap(FNotes);
  return notes;
}

std::vector<std::string> TSettings::TakeUnreadableKeys() {
  std::vector<std::string> keys;
  keys.swap(FUnreadableKeys);
  return keys;
}

namespace {
std::mutex gSettingsMutex;
ISettingsPtr gSettings;
}  // namespace

ISettingsPtr GetSettings() {
  std::lock_guard lock(gSettingsMutex);
  if (!gSettings) gSettings = std::make_shared<TSettings>();
  return gSettings;
}

void SetProcessSettings(ISettingsPtr ASettings) {
  std::lock_guard lock(gSettingsMutex);
  gSettings = std::move(ASettings);
}

}  // namespace tidora
