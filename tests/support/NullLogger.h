#pragma once
// A process logger that writes nothing: for a run whose lines nobody reads (the soak, the fuzz
// targets), where the file logger would write below HOME and the recording logger would keep
// every line in memory.

#include <string_view>

#include "common/Logging.h"

namespace tidora::test_support {

class TNullLogger final : public ILogger {
 public:
  void Log(std::string_view, TLogMsgType, std::string_view, bool) override {}
  void LogError(std::string_view, std::string_view, bool) override {}
  void LogRunInfo(std::string_view, std::string_view, bool) override {}
  void LogDebug(std::string_view, std::string_view, bool) override {}
  void BenchMark(std::string_view, std::string_view) override {}
  void LogCreate(std::string_view, std::string_view, bool) override {}
  void LogDestroy(std::string_view, std::string_view, bool) override {}
  void LogSectionStart(std::string_view) override {}
  void LogSectionEnd(std::string_view) override {}
  bool GetDebugMode() const override { return false; }
  void SetDebugMode(bool) override {}
};

}  // namespace tidora::test_support
