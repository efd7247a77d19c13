/*
 * Writes a process object's error and benchmark lines and turns an unreadable reply into the
 * caller's result. The ReportUnreadable forms fill that result first, then all go through
 * LogUnreadable, which joins operation and reason and hands the text to LogErrorLine for the
 * address prefix. The log writers are noexcept and swallow whatever is thrown, so a failing log
 * cannot undo a result already filled.
 */
#include "server/ProcessBase.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Json.h"
#include "common/Logger.h"
#include "server/CodecSupport.h"
#include "server/ProcessLog.h"

namespace tidora {
namespace {

// The reply's "Response"."ResponseCode" is 900.
bool RejectsToken(std::string_view AReply) {
  const std::optional<TJSONValue> reply = ParseJson(AReply);
  return codec::ResponseCodeOf(reply ? &reply.value() : nullptr) == kResponseTokenError;
}

}  // namespace

TProcessNrvBase::TProcessNrvBase(TApiNorvaneRestConnector& ARestConnector,
                                 const TClientAccesToken& AToken)
    : FAccesToken(AToken), FRestConnector(&ARestConnector), FLogger(TLoggerFactory().GetLogger()) {}

// On a 64-bit build an object at 0x1F40 gives "[0000000000001F40] GetEmployee!". The line is built
// inside the try because an exception leaving a noexcept function would end the program.
void TProcessNrvBase::LogErrorLine(std::string_view AText, TErrorLineVia AVia) const noexcept {
  try {
    if (!FLogger) return;
    const std::string line = AddressLine(this, AText);
    if (AVia == TErrorLineVia::LogError) {
      FLogger->LogError(ClassName(), line, false);
    } else {
      FLogger->Log(ClassName(), TLogMsgType::MsgError, line, false);
    }
  } catch (...) {
  }
}

void TProcessNrvBase::LogBenchMark(std::string_view AText) const noexcept {
  try {
    if (FLogger) FLogger->BenchMark(ClassName(), AText);
  } catch (...) {
  }
}

void TProcessNrvBase::LogUnreadable(std::string_view AOperation,
                                    const std::exception& AReason) const noexcept {
  // WithReason runs before LogErrorLine is entered, so that method's own try does not cover it.
  try {
    LogErrorLine(WithReason(AOperation, AReason));
  } catch (...) {  // the text itself could not be made
  }
}

void TProcessNrvBase::ReportUnreadable(std::string_view AOperation,
                                       std::string_view AHeader,
                                       const std::exception& AReason,
                                       TResponse& AResult) const {
  AResult.AddResponse(kResponseBadRequest, AHeader, AReason.what());
  LogUnreadable(AOperation, AReason);
}

// The last argument's type picks the overload; here the second text is the raw reply, not a
// header.
void TProcessNrvBase::ReportUnreadable(std::string_view AOperation,
                                       std::string_view AReply,
                                       const std::exception& AReason,
                                       TResponseRec& AResult) const {
  // The reply is parsed again just for its code: 900 lets a call under Repeat::OnCode900 run once
  // more after a new logon, while 400 goes back as it is.
  AResult.SetResponseCode(RejectsToken(AReply) ? kResponseTokenError : kResponseBadRequest);
  AResult.SetResponseMessage(std::string(AReason.what()));
  LogUnreadable(AOperation, AReason);
}

void TProcessNrvBase::ReportUnreadable(std::string_view AOperation,
                                       std::string_view AHeader,
                                       const std::exception& AReason,
                                       INrvMessages& AMessages) const {
  AMessages.AddMessage(TNrvMsgType::MsgError, AHeader, AReason.what());
  LogUnreadable(AOperation, AReason);
}

}  // namespace tidora
