#pragma once
// The terminal's settings: one object per process over the settings file "Tidora.ini".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Paths.h"  // EInOutError
#include "common/SharedTypes.h"

namespace tidora {

// The platform's screen orientations, in its order; as a set their bits are 1, 2, 4 and 8.
enum class TScreenOrientation : std::uint8_t {
  Portrait,
  Landscape,
  InvertedPortrait,
  InvertedLandscape
};

struct TScreenOrientations {
  std::uint8_t Bits = 0;
  static constexpr std::uint8_t Bit(TScreenOrientation A) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(A));
  }
  constexpr bool Contains(TScreenOrientation A) const { return (Bits & Bit(A)) != 0; }
  constexpr void Include(TScreenOrientation A) { Bits = static_cast<std::uint8_t>(Bits | Bit(A)); }
  constexpr void Exclude(TScreenOrientation A) { Bits = static_cast<std::uint8_t>(Bits & ~Bit(A)); }
  constexpr bool Empty() const { return Bits == 0; }
  friend constexpr bool operator==(TScreenOrientations, TScreenOrientations) = default;
};

// One finding for the log; Error: an error line, else a run-information line.
struct TSettingsNote {
  bool Error = false;
  std::string Text;
  friend bool operator==(const TSettingsNote&, const TSettingsNote&) = default;
};

class ISettings {
 public:
  virtual ~ISettings() = default;
  virtual std::string GetLogFilePath() const = 0;
  virtual std::string GetLogFilePrefix() const = 0;  // always empty
  virtual bool GetDebugMode() const = 0;
  virtual TNorvaneServerInfo GetNorvaneServer() const = 0;
  virtual void SetNorvaneServer(const TNorvaneServerInfo& AValue) = 0;  // saves nothing
  virtual TUserRec GetSavedUser() const = 0;
  virtual void SetSavedUser(const TUserRec& AValue) = 0;  // saves every setting at once
  // Raises EInOutError when the file (or the password's key) cannot be written; the file on
  // disk then stays as it was.
  virtual void SaveIniFile() = 0;
  // Fills the settings from the copy read at creation; returns the settings folder.
  virtual std::string LoadIniFile() = 0;
  virtual bool GetUseSSL() const = 0;
  virtual void SetUseSSL(bool AValue) = 0;
  virtual void SetShowInfoScreen(bool AValue) = 0;
  virtual bool GetShowInfoScreen() const = 0;
  virtual std::string GetDocumentPath() const = 0;
  virtual void SetDocumentPath(const std::string& AValue) = 0;
  virtual std::string GetClientKey() const = 0;
  virtual std::string GetIniFilePathAndName() const = 0;
  virtual void SetClientKey(const std::string& AValue) = 0;
  // Milliseconds, from the seconds setting; clamped to 1000 .. INT32_MAX.
  virtual std::int32_t GetHomeScreenTimer() const = 0;
  virtual void SetHomeScreenTimer(std::int32_t ASeconds) = 0;
  virtual TScreenOrientations GetScreenOrientiation() const = 0;
  virtual void SetOrientation(TScreenOrientation AOrientation, bool Active) = 0;

  // "SECTION/Key" of every protected value that the last LoadIniFile could not unprotect (it
  // read as empty), handed over once and then forgotten. Loading must not log (the logger is
  // made from these settings), so whoever holds a logger reports these.
  virtual std::vector<std::string> TakeUnreadableKeys() = 0;

  // Why the settings file that exists could not be read (too large, not a regular file, no
  // access ...), with its path; empty when it was read or is missing. Such a file is never
  // written over: every save raises until it is mended.
  virtual std::string GetIniFileError() const = 0;
  // What the settings found about their files since the last call, for the log: a file that
  // could not be read, folders and files that others can read, a key file that had to be
  // narrowed or is refused. Handed over once, like TakeUnreadableKeys.
  virtual std::vector<TSettingsNote> TakeNotes() = 0;
};

using ISettingsPtr = std::shared_ptr<ISettings>;

// The folders a TSettings works in. Defaults() gives this user's: the roaming application-data
// folder, below it a folder named after the executable, the documents folder's
// "NorvaneTablet/Log", and the private key folder.
struct TSettingsFolders {
  std::string DocumentPath;
  std::string IniFilePath;
  std::string LogFilePath;
  std::string KeyFolder;
  static TSettingsFolders Defaults();
  // Everything below ABase (tests): ABase/config/AAppName, ABase/Documents/NorvaneTablet/Log,
  // ABase/keys.
  static TSettingsFolders Below(const std::string& ABase, const std::string& AAppName = "Tidora");
};

class TSettings final : public ISettings {
 public:
  // Creates the settings folder (raises EInOutError when it cannot) and the log folder (a log
  // folder that cannot be made only costs the log), each private to the user (0700) when it is
  // made here, then reads the settings file if it exists. Existing folders and files keep their
  // rights; wider ones than private are noted (TakeNotes).
  TSettings();
  explicit TSettings(TSettingsFolders AFolders);
  // The same over AIniText in place of the settings file's content (the fuzz target): the file
  // is not read. Saving writes the file as usual.
  TSettings(TSettingsFolders AFolders, std::string_view AIniText);
  ~TSettings() override;
  TSettings(const TSettings&) = delete;
  TSettings& operator=(const TSettings&) = delete;

  std::string GetLogFilePath() const override { return FLogFilePath; }
  std::string GetLogFilePrefix() const override { return {}; }
  bool GetDebugMode() const override { return FDebugMode; }
  TNorvaneServerInfo GetNorvaneServer() const override { return FNorvaneServerInfo; }
  void SetNorvaneServer(const TNorvaneServerInfo& AValue) override { FNorvaneServerInfo = AValue; }
  TUserRec GetSavedUser() const override { return FSavedUser; }
  void SetSavedUser(const TUserRec& AValue) override;
  void SaveIniFile() override;
  std::string LoadIniFile() override;
  bool GetUseSSL() const override { return FUSeSSL; }
  void SetUseSSL(bool AValue) override { FUSeSSL = AValue; }
  void SetShowInfoScreen(bool AValue) override { FShowInfoScreen = AValue; }
  bool GetShowInfoScreen() const override { return FShowInfoScreen; }
  std::string GetDocumentPath() const override { return FDocumentPath; }
  void SetDocumentPath(const std::string& AValue) override { FDocumentPath = AValue; }
  std::string GetClientKey() const override { return FNorvaneServerInfo.ClientKey; }
  std::string GetIniFilePathAndName() const override;
  void SetClientKey(const std::string& AValue) override { FNorvaneServerInfo.ClientKey = AValue; }
  std::int32_t GetHomeScreenTimer() const override;
  void SetHomeScreenTimer(std::int32_t ASeconds) override { FTimerUIWait = ASeconds; }
  TScreenOrientations GetScreenOrientiation() const override { return FScreenOrientations; }
  void SetOrientation(TScreenOrientation AOrientation, bool Active) override;
  std::vector<std::string> TakeUnreadableKeys() override;
  std::string GetIniFileError() const override;
  std::vector<TSettingsNote> TakeNotes() override;

  // Not in the interface.
  const std::string& GetStyleBook() const { return FStyleBook; }
  void SetStyleBook(const std::string& AValue) { FStyleBook = AValue; }
  const std::string& GetKeyFolder() const { return FKeyFolder; }
  // The text SaveIniFile writes (the settings put into the in-memory copy), without writing
  // it; raises as SaveIniFile does.
  std::string IniFileText();

 private:
  TSettings(TSettingsFolders AFolders, const std::string_view* AIniText);

  struct TIni;
  std::unique_ptr<TIni> FIniFile;
  std::string FIniFilePath;
  TNorvaneServerInfo FNorvaneServerInfo;
  bool FUSeSSL = false;
  TUserRec FSavedUser;
  std::string FStyleBook;
  bool FShowInfoScreen = false;
  bool FDebugMode = false;
  std::string FDocumentPath;
  std::string FLogFilePath;
  std::int32_t FTimerUIWait = 0;
  TScreenOrientations FScreenOrientations;
  std::string FKeyFolder;
  std::vector<std::string> FUnreadableKeys;
  std::vector<TSettingsNote> FNotes;
};

// The process-wide settings, made on the first call (with this user's folders).
ISettingsPtr GetSettings();
// Replaces the process-wide settings (tests); nullptr forgets them.
void SetProcessSettings(ISettingsPtr ASettings);

}  // namespace tidora
