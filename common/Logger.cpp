#include "common/Logger.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "common/Clock.h"
#include "common/Paths.h"
#include "common/Settings.h"

namespace tidora {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSeparator = "---------------------------------------- \r";

enum class TTextEncoding { Utf8, Utf16LE, Utf16BE };

std::string_view SenderText(std::string_view ASender) { return ASender.empty() ? "-" : ASender; }

bool IsShownWithoutDebug(TLogMsgType AType) {
  return AType == TLogMsgType::MsgError || AType == TLogMsgType::MsgRunInfo;
}

// Appends the bytes in one open-append-close. Failures are swallowed (see TLogger).
void AppendBytes(const std::string& AFile, std::string_view ABytes) {
  const int fd = ::open(AFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const char* data = ABytes.data();
  std::size_t left = ABytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      break;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  ::close(fd);
}

// The encoding that a byte-order mark at the start of an existing file names; UTF-8 without one.
TTextEncoding ExistingFileEncoding(const std::string& AFile) {
  const int fd = ::open(AFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return TTextEncoding::Utf8;
  unsigned char head[2] = {0, 0};
  ssize_t got = 0;
  do {
    got = ::read(fd, head, sizeof head);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got == 2 && head[0] == 0xFF && head[1] == 0xFE) return TTextEncoding::Utf16LE;
  if (got == 2 && head[0] == 0xFE && head[1] == 0xFF) return TTextEncoding::Utf16BE;
  return TTextEncoding::Utf8;
}

// UTF-8 to UTF-16 bytes; a malformed sequence becomes U+FFFD.
std::string Utf8ToUtf16(std::string_view AText, bool ABigEndian) {
  std::string out;
  out.reserve(AText.size() * 2);
  auto put = [&](std::uint16_t unit) {
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    if (ABigEndian) {
      out += hi;
      out += lo;
    } else {
      out += lo;
      out += hi;
    }
  };
  static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  std::size_t i = 0;
  while (i < AText.size()) {
    const auto b0 = static_cast<unsigned char>(AText[i]);
    const int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2
                                    : (b0 >> 3) == 0x1E ? 3 : -1;
    std::uint32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (extra == 0) {
      cp = b0;
    } else if (extra > 0 && i + static_cast<std::size_t>(extra) < AText.size()) {
      std::uint32_t value = b0 & (0x3Fu >> extra);
      bool ok = true;
      for (std::size_t k = 1; ok && k <= static_cast<std::size_t>(extra); ++k) {
        const auto bk = static_cast<unsigned char>(AText[i + k]);
        ok = (bk & 0xC0) == 0x80;
        value = (value << 6) | (bk & 0x3Fu);
      }
      if (ok && value >= kMin[extra] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
        cp = value;
        len = static_cast<std::size_t>(extra) + 1;
      }
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
      put(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      put(static_cast<std::uint16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::mutex gLoggerMutex;
ILoggerPtr gLogger;

}  // namespace

std::string CleanLogMessage(std::string_view AMsg) {
  std::string out;
  out.reserve(AMsg.size());
  for (std::size_t i = 0; i < AMsg.size(); ++i) {
    if (AMsg[i] == '\n' && i + 1 < AMsg.size() && AMsg[i + 1] == '\r') {
      out += ' ';
      ++i;
    } else {
      out += AMsg[i];
    }
  }
  return out;
}

TLogger::TLogger(std::string_view ALogFileNamePrefix, std::string ALogFilePath, bool ADebug)
    : FLogPath(std::move(ALogFilePath)), FDebugMode(ADebug) {
  FLogFileNameAndPath = BuildLogFileName(ALogFileNamePrefix);
  FStartTime = Now();
}

std::string TLogger::BuildLogFileName(std::string_view APrefix) {
  std::lock_guard lock(FCriticalSection);
  const std::string date = FormatYYYYMMDD(Now());
  const std::string name = APrefix.empty() ? fmt::format("Norvane_{}.log", date)
                                           : fmt::format("{}_Norvane_{}.log", APrefix, date);
  return (fs::path(FLogPath) / name).string();
}

void TLogger::WriteLine(std::string_view Sender, TLogMsgType MsgType, std::string_view Msg,
                        bool Count) {
  if (!IsShownWithoutDebug(MsgType) && !GetDebugMode()) return;
  std::string line;
  if (Count) {
    std::int32_t& counter = FCounter[MsgType];
    counter = counter == INT32_MAX ? counter : counter + 1;
    line = fmt::format("[{:<25}]  {}  <{:<12}> {} - Count({})\r", SenderText(Sender),
                       DateTimeToStr(Now()), LogMsgTypeName(MsgType), Msg, counter);
  } else {
    line = fmt::format("[{:<25}]  {}  <{:<12}> {}\r", SenderText(Sender), DateTimeToStr(Now()),
                       LogMsgTypeName(MsgType), Msg);
  }
  AppendBytes(FLogFileNameAndPath, line);
}

void TLogger::WriteLog(std::string_view Sender, TLogMsgType MsgType, std::string_view Msg,
                       bool Count) {
  WriteLine(Sender, MsgType, CleanLogMessage(Msg), Count);
}

void TLogger::Log(std::string_view Sender, TLogMsgType MsgType, std::string_view Msg, bool Count) {
  std::lock_guard lock(FCriticalSection);
  WriteLine(Sender, MsgType, Msg, Count);
}

void TLogger::LogError(std::string_view Sender, std::string_view Msg, bool Count) {
  std::lock_guard lock(FCriticalSection);
  WriteLog(Sender, TLogMsgType::MsgError, Msg, Count);
}

void TLogger::LogRunInfo(std::string_view Sender, std::string_view Msg, bool Count) {
  std::lock_guard lock(FCriticalSection);
  WriteLog(Sender, TLogMsgType::MsgRunInfo, Msg, Count);
}

void TLogger::LogDebug(std::string_view Sender, std::string_view Msg, bool Count) {
  std::lock_guard lock(FCriticalSection);
  WriteLog(Sender, TLogMsgType::MsgDebugInfo, Msg, Count);
}

void TLogger::LogCreate(std::string_view Sender, std::string_view Msg, bool Count) {
  std::lock_guard lock(FCriticalSection);
  WriteLog(Sender, TLogMsgType::MsgCreate, Msg, Count);
}

void TLogger::LogDestroy(std::string_view Sender, std::string_view Msg, bool Count) {
  std::lock_guard lock(FCriticalSection);
  WriteLog(Sender, TLogMsgType::MsgDestroy, Msg, Count);
}

void TLogger::BenchMark(std::string_view Sender, std::string_view Msg) {
  if (!GetDebugMode()) return;
  std::lock_guard lock(FCriticalSection);
  const TDateTime now = Now();
  // Both stamps to whole milliseconds first: the difference of two day fractions can fall a
  // hair short of a whole millisecond and would then lose one when cut.
  const std::int64_t elapsed =
      std::llabs(DateTimeToMilliseconds(now) - DateTimeToMilliseconds(FStartTime));
  AppendBytes(FLogFileNameAndPath,
              fmt::format("[{:<25}]  {}  <{:<12}> {{{:<6}}} {}\r", SenderText(Sender),
                          DateTimeToStr(now), "BenchMark", elapsed, CleanLogMessage(Msg)));
  FStartTime = now;
}

void TLogger::LogSectionStart(std::string_view Msg) {
  std::lock_guard lock(FCriticalSection);
  std::string text = fmt::format("{}{}: START: {}\r", kSeparator, DateTimeToStr(Now()), Msg);
  const TTextEncoding encoding = ExistingFileEncoding(FLogFileNameAndPath);
  if (encoding != TTextEncoding::Utf8)
    text = Utf8ToUtf16(text, encoding == TTextEncoding::Utf16BE);
  AppendBytes(FLogFileNameAndPath, text);
}

void TLogger::LogSectionEnd(std::string_view Msg) {
  std::lock_guard lock(FCriticalSection);
  std::string text = fmt::format("{}: END: {}\r{}", DateTimeToStr(Now()), Msg, kSeparator);
  const TTextEncoding encoding = ExistingFileEncoding(FLogFileNameAndPath);
  if (encoding != TTextEncoding::Utf8)
    text = Utf8ToUtf16(text, encoding == TTextEncoding::Utf16BE);
  AppendBytes(FLogFileNameAndPath, text);
}

ILoggerPtr TLoggerFactory::GetLogger() {
  std::lock_guard lock(gLoggerMutex);
  if (gLogger) return gLogger;
  ISettingsPtr settings;
  try {
    settings = GetSettings();
    gLogger = std::make_shared<TLogger>(settings->GetLogFilePrefix(), settings->GetLogFilePath(),
                                        settings->GetDebugMode());
  } catch (const EInOutError&) {
    // No settings folder: the program reports that itself; the log still goes where it would.
    gLogger = std::make_shared<TLogger>("", TSettingsFolders::Defaults().LogFilePath, false);
  }
  // Loading the settings could not log (this logger is made from them); it can now.
  if (settings)
    for (const std::string& key : settings->TakeUnreadableKeys())
      gLogger->LogError("TSettings",
                        fmt::format("The saved value of {} could not be unprotected (made by "
                                    "another user, on another machine, or damaged); it reads "
                                    "as empty.",
                                    key));
  return gLogger;
}

void SetProcessLogger(ILoggerPtr ALogger) {
  std::lock_guard lock(gLoggerMutex);
  gLogger = std::move(ALogger);
}

}  // namespace tidora
