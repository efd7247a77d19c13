#pragma once
// The logger's interface, shared by every layer. The file logger and its factory live in
// common/Logger.h.

#include <memory>
#include <string_view>

namespace tidora {

enum class TLogMsgType {
  MsgError,
  MsgRunInfo,
  MsgWarning,
  MsgAllOk,
  MsgQuestion,
  MsgDebugInfo,
  MsgCreate,
  MsgDestroy,
};

// "MsgError", "MsgRunInfo", ...: the kind text of a log line.
std::string_view LogMsgTypeName(TLogMsgType AType);

// Sender: the sending class's name as the system calls it ("TApiNorvaneRestConnector",
// "TProcessNrvMain"); empty for no sender, which the log shows as "-".
// Count: every caller in the system passes false.
class ILogger {
 public:
  virtual ~ILogger() = default;
  virtual void Log(std::string_view Sender,
                   TLogMsgType MsgType,
                   std::string_view Msg,
                   bool Count = false) = 0;
  virtual void LogError(std::string_view Sender, std::string_view Msg, bool Count = false) = 0;
  virtual void LogRunInfo(std::string_view Sender, std::string_view Msg, bool Count = false) = 0;
  virtual void LogDebug(std::string_view Sender, std::string_view Msg, bool Count = false) = 0;
  virtual void BenchMark(std::string_view Sender, std::string_view Msg) = 0;
  virtual void LogCreate(std::string_view Sender, std::string_view Msg, bool Count = false) = 0;
  virtual void LogDestroy(std::string_view Sender, std::string_view Msg, bool Count = false) = 0;
  virtual void LogSectionStart(std::string_view Msg) = 0;
  virtual void LogSectionEnd(std::string_view Msg) = 0;
  virtual bool GetDebugMode() const = 0;
  virtual void SetDebugMode(bool Value) = 0;
};

using ILoggerPtr = std::shared_ptr<ILogger>;

}  // namespace tidora
