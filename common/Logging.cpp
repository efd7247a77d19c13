/*
 * Maps each message kind to its fixed text; without a default branch, compilers can warn about an
 * unhandled kind.
 */
#include "common/Logging.h"

namespace tidora {

std::string_view LogMsgTypeName(TLogMsgType AType) {
  switch (AType) {
    case TLogMsgType::MsgError:
      return "MsgError";
    case TLogMsgType::MsgRunInfo:
      return "MsgRunInfo";
    case TLogMsgType::MsgWarning:
      return "MsgWarning";
    case TLogMsgType::MsgAllOk:
      return "MsgAllOk";
    case TLogMsgType::MsgQuestion:
      return "MsgQuestion";
    case TLogMsgType::MsgDebugInfo:
      return "MsgDebugInfo";
    case TLogMsgType::MsgCreate:
      return "MsgCreate";
    case TLogMsgType::MsgDestroy:
      return "MsgDestroy";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "MsgError";
}

}  // namespace tidora
