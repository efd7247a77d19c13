#pragma once
// A logger for tests: keeps every line it is given, in order, for the test to read back, and
// can fail a write the way a log file that cannot be written does.

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Logging.h"

namespace tidora::test_support {

struct TLogLine {
  std::string Sender;
  TLogMsgType Type;
  std::string Msg;
  bool ViaLogError = false;  // written with LogError, not with Log(MsgError, ...)
  bool BenchMark = false;    // written with BenchMark, kept as a debug line
};

// Which lines to read back; a member left empty matches every line.
struct TLogFilter {
  std::optional<std::string_view> Sender = {};  // exactly this sender ("" for the section lines)
  std::optional<TLogMsgType> Type = {};
  std::string_view Prefix = {};  // the text begins with this
};

class TRecordingLogger final : public ILogger {
 public:
  enum class TThrow { Once, Always };

  // ADebug: the debug mode. Outside it the logger keeps what the file logger writes there:
  // errors, run information and the section lines.
  explicit TRecordingLogger(bool ADebug = true) : FDebug(ADebug) {}

  void Log(std::string_view ASender, TLogMsgType AType, std::string_view AMsg, bool) override {
    Add(ASender, AType, AMsg);
  }
  void LogError(std::string_view ASender, std::string_view AMsg, bool) override {
    Add(ASender, TLogMsgType::MsgError, AMsg, /*AViaLogError=*/true);
  }
  void LogRunInfo(std::string_view ASender, std::string_view AMsg, bool) override {
    Add(ASender, TLogMsgType::MsgRunInfo, AMsg);
  }
  void LogDebug(std::string_view ASender, std::string_view AMsg, bool) override {
    Add(ASender, TLogMsgType::MsgDebugInfo, AMsg);
  }
  void BenchMark(std::string_view ASender, std::string_view AMsg) override {
    Add(ASender, TLogMsgType::MsgDebugInfo, AMsg, false, /*ABenchMark=*/true);
  }
  void LogCreate(std::string_view ASender, std::string_view AMsg, bool) override {
    Add(ASender, TLogMsgType::MsgCreate, AMsg);
  }
  void LogDestroy(std::string_view ASender, std::string_view AMsg, bool) override {
    Add(ASender, TLogMsgType::MsgDestroy, AMsg);
  }
  void LogSectionStart(std::string_view AMsg) override { Add("", TLogMsgType::MsgRunInfo, AMsg); }
  void LogSectionEnd(std::string_view AMsg) override { Add("", TLogMsgType::MsgRunInfo, AMsg); }
  bool GetDebugMode() const override {
    std::lock_guard lock(FMutex);
    return FDebug;
  }
  void SetDebugMode(bool AValue) override {
    std::lock_guard lock(FMutex);
    FDebug = AValue;
  }

  std::vector<TLogLine> Lines(const TLogFilter& AFilter = {}) const {
    std::lock_guard lock(FMutex);
    std::vector<TLogLine> found;
    for (const TLogLine& line : FLines) {
      if (Matches(line, AFilter)) found.push_back(line);
    }
    return found;
  }
  std::vector<std::string> Texts(const TLogFilter& AFilter = {}) const {
    std::lock_guard lock(FMutex);
    std::vector<std::string> found;
    for (const TLogLine& line : FLines) {
      if (Matches(line, AFilter)) found.push_back(line.Msg);
    }
    return found;
  }
  // The texts of the error lines, of every sender.
  std::vector<std::string> Errors() const { return Texts({.Type = TLogMsgType::MsgError}); }
  // Every text, one a line: for a search that no line may match.
  std::string AllText() const {
    std::lock_guard lock(FMutex);
    std::string all;
    for (const TLogLine& line : FLines) all += line.Msg + "\n";
    return all;
  }
  void Clear() {
    std::lock_guard lock(FMutex);
    FLines.clear();
  }

  // A write of a line whose text begins with APrefix throws, as a log file that cannot be
  // written would: the first such line only, or every one. An empty prefix matches every
  // line, so ThrowOn("", TThrow::Always) is a log whose every write fails.
  void ThrowOn(std::string APrefix, TThrow AHow = TThrow::Once) {
    std::lock_guard lock(FMutex);
    FThrowOn = std::move(APrefix);
    FThrowHow = AHow;
  }

 private:
  static bool Matches(const TLogLine& ALine, const TLogFilter& AFilter) {
    return (!AFilter.Sender || ALine.Sender == *AFilter.Sender) &&
           (!AFilter.Type || ALine.Type == *AFilter.Type) &&
           std::string_view(ALine.Msg).substr(0, AFilter.Prefix.size()) == AFilter.Prefix;
  }

  void Add(std::string_view ASender,
           TLogMsgType AType,
           std::string_view AMsg,
           bool AViaLogError = false,
           bool ABenchMark = false) {
    std::lock_guard lock(FMutex);
    if (FThrowOn && AMsg.substr(0, FThrowOn->size()) == *FThrowOn) {
      if (FThrowHow == TThrow::Once) FThrowOn.reset();
      throw std::runtime_error("log file not writable");
    }
    if (!FDebug && AType != TLogMsgType::MsgError && AType != TLogMsgType::MsgRunInfo) return;
    FLines.push_back({std::string(ASender), AType, std::string(AMsg), AViaLogError, ABenchMark});
  }

  mutable std::mutex FMutex;
  bool FDebug;
  std::vector<TLogLine> FLines;
  std::optional<std::string> FThrowOn;
  TThrow FThrowHow = TThrow::Once;
};

}  // namespace tidora::test_support
