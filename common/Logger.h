#pragma once
// The file logger and the process-wide logger reference.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/DateTime.h"
#include "common/Logging.h"

namespace tidora {

// Appends lines to one log file, named after the day the logger was made. Every line is one
// open, append and close, so it is on disk when the call returns. The logger never raises: a
// line that cannot be written (missing folder, full disk) is dropped, because a log failure must
// not turn the caller's successful work into a failure. A new file is private to the user
// (0600); an existing one that others may read is used as it is, and says so in one line. A
// path that is no regular file (a FIFO, a folder) gets nothing, and standard error says so once.
class TLogger final : public ILogger {
 public:
  TLogger(std::string_view ALogFileNamePrefix, std::string ALogFilePath, bool ADebug);

  void Log(std::string_view Sender,
           TLogMsgType MsgType,
           std::string_view Msg,
           bool Count = false) override;
  void LogError(std::string_view Sender, std::string_view Msg, bool Count = false) override;
  void LogRunInfo(std::string_view Sender, std::string_view Msg, bool Count = false) override;
  void LogDebug(std::string_view Sender, std::string_view Msg, bool Count = false) override;
  void BenchMark(std::string_view Sender, std::string_view Msg) override;
  void LogCreate(std::string_view Sender, std::string_view Msg, bool Count = false) override;
  void LogDestroy(std::string_view Sender, std::string_view Msg, bool Count = false) override;
  void LogSectionStart(std::string_view Msg) override;
  void LogSectionEnd(std::string_view Msg) override;
  bool GetDebugMode() const override { return FDebugMode.load(std::memory_order_relaxed); }
  void SetDebugMode(bool Value) override { FDebugMode.store(Value, std::memory_order_relaxed); }

  const std::string& LogPath() const { return FLogPath; }
  const std::string& LogFileNameAndPath() const { return FLogFileNameAndPath; }

 private:
  std::string BuildLogFileName(std::string_view APrefix);
  // The cleaned message as one line, under FCriticalSection (WriteLog takes it; WriteLine runs
  // with it held).
  void WriteLog(std::string_view Sender, TLogMsgType MsgType, std::string_view Msg, bool Count);
  void WriteLine(std::string_view Sender, TLogMsgType MsgType, std::string_view Msg, bool Count);
  void Append(std::string_view ABytes);
  void AppendInFileEncoding(std::string AText);

  std::string FLogPath;
  std::string FLogFileNameAndPath;
  std::atomic<bool> FDebugMode;
  std::map<TLogMsgType, std::int32_t> FCounter;
  std::mutex FCriticalSection;
  TDateTime FStartTime;
  bool FFileChecked = false;  // the file's kind and rights were looked at (under the lock)
};

class ILoggerFactory {
 public:
  virtual ~ILoggerFactory() = default;
  // The process-wide logger, made from the settings on the first call.
  virtual ILoggerPtr GetLogger() = 0;
};

class TLoggerFactory final : public ILoggerFactory {
 public:
  ILoggerPtr GetLogger() override;
};

// Writes what the settings found about their files (TakeUnreadableKeys, TakeNotes) to ALogger.
// Loading the settings cannot log, since the logger is made from them; whoever holds both calls
// this after each load.
class ISettings;
void LogSettingsNotes(ILogger& ALogger, ISettings& ASettings);

// Replaces the process-wide logger (tests install a recording one); nullptr forgets it, so the
// next GetLogger makes a new one from the settings.
void SetProcessLogger(ILoggerPtr ALogger);

// The message as the typed log operations write it: each line feed followed by a carriage
// return (in that order) becomes one blank; nothing else changes.
std::string CleanLogMessage(std::string_view AMsg);

}  // namespace tidora
