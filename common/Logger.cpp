/*
 * Appends log lines to a dated file, opening and closing it for each write, and hands out the one
 * logger the process shares. The logging methods take the logger's lock, then WriteLine filters by
 * message type, adds head and counter, and passes the bytes to Append. Section lines skip the
 * filter and are first converted to the encoding of the existing file. GetLogger builds the shared
 * logger from the settings on first use, under a separate lock, and then logs what was noted while
 * they were loaded.
 */
#include "common/Logger.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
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

std::string_view SenderText(std::string_view ASender) {
  return ASender.empty() ? "-" : ASender;
}

// "[sender]  date time  <type> ": the head of every line of the log.
std::string LineHead(std::string_view ASender, TDateTime AWhen, std::string_view AType) {
  // The widths are minimums that line up the columns; a sender longer than 25 characters is not
  // cut and pushes the rest to the right.
  return fmt::format("[{:<25}]  {}  <{:<12}> ", SenderText(ASender), DateTimeToStr(AWhen), AType);
}

// These types are written in every mode; the rest need debug mode.
bool IsShownWithoutDebug(TLogMsgType AType) {
  return AType == TLogMsgType::MsgError || AType == TLogMsgType::MsgRunInfo;
}

void WriteAll(int AFd, std::string_view ABytes) {
  const char* data = ABytes.data();
  std::size_t left = ABytes.size();
  while (left > 0) {
    // write may take only part of the bytes, so the loop goes on from where it stopped. A signal
    // repeats the call; any other error drops the remainder, as logging reports no failure to its
    // caller.
    const ssize_t written = ::write(AFd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      break;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

// The encoding that a byte-order mark at the start of an existing file names; UTF-8 without one.
TTextEncoding ExistingFileEncoding(const std::string& AFile) {
  // O_NONBLOCK keeps open from waiting on a FIFO, and the regular-file test below comes before any
  // read.
  const int fd = ::open(AFile.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return TTextEncoding::Utf8;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return TTextEncoding::Utf8;
  }
  unsigned char head[2] = {0, 0};
  ssize_t got = 0;
  do {
    got = ::read(fd, head, sizeof head);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  // A file shorter than two bytes cannot hold either mark and counts as UTF-8.
  if (got == 2 && head[0] == 0xFF && head[1] == 0xFE) return TTextEncoding::Utf16LE;
  if (got == 2 && head[0] == 0xFE && head[1] == 0xFF) return TTextEncoding::Utf16BE;
  return TTextEncoding::Utf8;
}

// UTF-8 to UTF-16 bytes; a malformed sequence becomes U+FFFD.
std::string Utf8ToUtf16(std::string_view AText, bool ABigEndian) {
  std::string out;
  // Two output bytes per input byte is the upper bound, reached by ASCII and by malformed bytes.
  // No byte-order mark is added, since the text goes into a file that has one.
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
  // The smallest code point allowed for each number of continuation bytes; a lower one is an
  // overlong form, such as C0 80 for zero.
  static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  std::size_t i = 0;
  while (i < AText.size()) {
    const auto b0 = static_cast<unsigned char>(AText[i]);
    // Counts the continuation bytes the lead byte announces; -1 marks a byte that cannot start a
    // character.
    const int extra = b0 < 0x80           ? 0
                      : (b0 >> 5) == 0x6  ? 1
                      : (b0 >> 4) == 0xE  ? 2
                      : (b0 >> 3) == 0x1E ? 3
                                          : -1;
    std::uint32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (extra == 0) {
      cp = b0;
    } else if (extra > 0 && i + static_cast<std::size_t>(extra) < AText.size()) {
      // The mask keeps the lead byte's payload: five, four or three bits for one, two or three
      // continuation bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
      std::uint32_t value = b0 & (0x3Fu >> extra);
      bool ok = true;
      for (std::size_t k = 1; ok && k <= static_cast<std::size_t>(extra); ++k) {
        const auto bk = static_cast<unsigned char>(AText[i + k]);
        ok = (bk & 0xC0) == 0x80;
        value = (value << 6) | (bk & 0x3Fu);
      }
      // If a test fails, len stays 1, so only the lead byte is replaced and decoding resumes at
      // the next byte. A cut-off E2 82 at the end gives two replacement characters.
      if (ok && value >= kMin[extra] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
        cp = value;
        len = static_cast<std::size_t>(extra) + 1;
      }
    }
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give D83D and lower
      // ten bits DE00.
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

// Guards gLogger alone; each logger protects its own file and counters with its own lock.
std::mutex gLoggerMutex;
ILoggerPtr gLogger;

}  // namespace

std::string CleanLogMessage(std::string_view AMsg) {
  std::string out;
  out.reserve(AMsg.size());
  for (std::size_t i = 0; i < AMsg.size(); ++i) {
    // Only a line feed followed by a carriage return is folded: "a\n\rb" becomes "a b", while
    // either character alone passes unchanged.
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
  // Needs FLogPath, which the initializer list has already set. The start time set next is what
  // the first BenchMark measures from.
  FLogFileNameAndPath = BuildLogFileName(ALogFileNamePrefix);
  FStartTime = Now();
}

std::string TLogger::BuildLogFileName(std::string_view APrefix) {
  std::lock_guard lock(FCriticalSection);
  const std::string date = FormatYYYYMMDD(Now());
  const std::string name = APrefix.empty() ? fmt::format("Norvane_{}.log", date)
                                           : fmt::format("{}_Norvane_{}.log", APrefix, date);
  // The constructor stores this name, so lines written after midnight still go to the file of the
  // day the logger was made.
  return (fs::path(FLogPath) / name).string();
}

// One open-append-close; failures are swallowed (see the class). O_NONBLOCK: a FIFO at the
// path would otherwise hold the caller in open() until something reads it.
void TLogger::Append(std::string_view ABytes) {
  // Callers hold FCriticalSection, which also covers FFileChecked. Mode 0600 applies only when the
  // file is created; an existing file keeps its own.
  const int fd = ::open(FLogFileNameAndPath.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK,
                        0600);
  if (fd < 0) return;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // The check is made once, after the first open that succeeds, so a failed open leaves it for a
  // later call.
  if (!FFileChecked) {
    FFileChecked = true;
    if (!regular) {
      std::fprintf(stderr,
                   "tidora: the log file %s is not a regular file; nothing is logged\n",
                   FLogFileNameAndPath.c_str());
    } else if ((st.st_mode & 077) != 0) {
      // Written straight to the open file, because going through WriteLog would lock and enter
      // Append again. Mode 0644, for example, has group and other bits set and triggers it.
      WriteAll(fd,
               LineHead("TLogger", Now(), LogMsgTypeName(TLogMsgType::MsgRunInfo)) +
                   fmt::format("The log file {} is open to others (mode {:04o}); it is used as "
                               "it is.\r",
                               FLogFileNameAndPath,
                               st.st_mode & 07777));
    }
  }
  if (regular) WriteAll(fd, ABytes);
  ::close(fd);
}

void TLogger::WriteLine(std::string_view Sender,
                        TLogMsgType MsgType,
                        std::string_view Msg,
                        bool Count) {
  // Filtering comes first, so a suppressed message does not raise its counter.
  if (!IsShownWithoutDebug(MsgType) && !GetDebugMode()) return;
  std::string line = LineHead(Sender, Now(), LogMsgTypeName(MsgType));
  line += Msg;
  if (Count) {
    std::int32_t& counter = FCounter[MsgType];
    // Stops at the maximum, as a signed overflow would be undefined. Each message type counts
    // separately, and only calls with Count set add to it.
    counter = counter == INT32_MAX ? counter : counter + 1;
    line += fmt::format(" - Count({})", counter);
  }
  line += '\r';
  Append(line);
}

void TLogger::WriteLog(std::string_view Sender,
                       TLogMsgType MsgType,
                       std::string_view Msg,
                       bool Count) {
  std::lock_guard lock(FCriticalSection);
  WriteLine(Sender, MsgType, CleanLogMessage(Msg), Count);
}

void TLogger::Log(std::string_view Sender, TLogMsgType MsgType, std::string_view Msg, bool Count) {
  std::lock_guard lock(FCriticalSection);
  // Passes Msg as it is; WriteLog is the variant that folds line breaks.
  WriteLine(Sender, MsgType, Msg, Count);
}

void TLogger::LogError(std::string_view Sender, std::string_view Msg, bool Count) {
  WriteLog(Sender, TLogMsgType::MsgError, Msg, Count);
}

void TLogger::LogRunInfo(std::string_view Sender, std::string_view Msg, bool Count) {
  WriteLog(Sender, TLogMsgType::MsgRunInfo, Msg, Count);
}

void TLogger::LogDebug(std::string_view Sender, std::string_view Msg, bool Count) {
  WriteLog(Sender, TLogMsgType::MsgDebugInfo, Msg, Count);
}

void TLogger::LogCreate(std::string_view Sender, std::string_view Msg, bool Count) {
  WriteLog(Sender, TLogMsgType::MsgCreate, Msg, Count);
}

void TLogger::LogDestroy(std::string_view Sender, std::string_view Msg, bool Count) {
  WriteLog(Sender, TLogMsgType::MsgDestroy, Msg, Count);
}

void TLogger::BenchMark(std::string_view Sender, std::string_view Msg) {
  // Outside debug mode the start time is not moved either, so the next measured interval covers
  // the skipped calls.
  if (!GetDebugMode()) return;
  std::lock_guard lock(FCriticalSection);
  const TDateTime now = Now();
  // Both stamps to whole milliseconds first: the difference of two day fractions can fall a
  // hair short of a whole millisecond and would then lose one when cut.
  const std::int64_t elapsed =
      std::llabs(DateTimeToMilliseconds(now) - DateTimeToMilliseconds(FStartTime));
  Append(LineHead(Sender, now, "BenchMark") +
         fmt::format("{{{:<6}}} {}\r", elapsed, CleanLogMessage(Msg)));
  // Reusing the stamp taken above makes each interval begin exactly where the last one ended.
  FStartTime = now;
}

// A section line in the encoding of the file it goes into: a UTF-16 file stays UTF-16.
void TLogger::AppendInFileEncoding(std::string AText) {
  // The mark is looked up for each section line, before Append opens the file again; a file that
  // does not exist yet gives UTF-8.
  const TTextEncoding encoding = ExistingFileEncoding(FLogFileNameAndPath);
  if (encoding != TTextEncoding::Utf8)
    AText = Utf8ToUtf16(AText, encoding == TTextEncoding::Utf16BE);
  Append(AText);
}

void TLogger::LogSectionStart(std::string_view Msg) {
  std::lock_guard lock(FCriticalSection);
  // The separator comes before the start line here and after the end line in LogSectionEnd, so the
  // two frame the section.
  AppendInFileEncoding(fmt::format("{}{}: START: {}\r", kSeparator, DateTimeToStr(Now()), Msg));
}

void TLogger::LogSectionEnd(std::string_view Msg) {
  std::lock_guard lock(FCriticalSection);
  AppendInFileEncoding(fmt::format("{}: END: {}\r{}", DateTimeToStr(Now()), Msg, kSeparator));
}

ILoggerPtr TLoggerFactory::GetLogger() {
  // Held to the end, so nothing called from here may call GetLogger or SetProcessLogger:
  // std::mutex cannot be locked twice by one thread.
  std::lock_guard lock(gLoggerMutex);
  if (gLogger) return gLogger;
  ISettingsPtr settings;
  try {
    // If this throws EInOutError, settings stays null and no notes are logged below. Any other
    // exception leaves gLogger empty, and the next call tries again.
    settings = GetSettings();
    gLogger = std::make_shared<TLogger>(settings->GetLogFilePrefix(),
                                        settings->GetLogFilePath(),
                                        settings->GetDebugMode());
  } catch (const EInOutError&) {
    // No settings folder: the program reports that itself; the log still goes where it would.
    gLogger = std::make_shared<TLogger>("", TSettingsFolders::Defaults().LogFilePath, false);
  }
  // Loading the settings could not log (this logger is made from them); it can now.
  if (settings) LogSettingsNotes(*gLogger, *settings);
  return gLogger;
}

void LogSettingsNotes(ILogger& ALogger, ISettings& ASettings) {
  constexpr std::string_view kSender = "TSettings";
  // Names the keys only, never their values. These lines and the notes use the two types that need
  // no debug mode.
  for (const std::string& key : ASettings.TakeUnreadableKeys())
    ALogger.LogError(kSender,
                     fmt::format("The saved value of {} could not be unprotected (made by "
                                 "another user, on another machine, or damaged); it "
                                 "reads as empty.",
                                 key));
  for (const TSettingsNote& note : ASettings.TakeNotes()) {
    if (note.Error)
      ALogger.LogError(kSender, note.Text);
    else
      ALogger.LogRunInfo(kSender, note.Text);
  }
}

void SetProcessLogger(ILoggerPtr ALogger) {
  std::lock_guard lock(gLoggerMutex);
  // A null logger makes the next GetLogger build a new one; callers that hold the old pointer keep
  // using it.
  gLogger = std::move(ALogger);
}

}  // namespace tidora
