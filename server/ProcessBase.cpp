/*
 * Turns the outcome of a server call into what the caller and the log get to see.
 * PassCommandReplyOn runs a whole command: encode, send, read the status, then report it as a
 * message. When a step throws a standard exception, it falls to a ReportUnreadable overload, which
 * fills the caller's result first and then logs through LogUnreadable and LogErrorLine. The error
 * code in all three overloads comes from the raw reply text, so a token rejection survives even
 * when the rest of the reply could not be decoded.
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

// The reply rejects the token in either form: its "Response" or one of its "MultiResponse"
// entries carries code 900.
bool RejectsToken(std::string_view AReply) {
  // The tree points into this local optional, so the optional has to stay alive until both code
  // lookups below are done.
  const std::optional<TJSONValue> reply = ParseJson(AReply);
  const TJSONValue* tree = reply ? &reply.value() : nullptr;
  return codec::ResponseCodeOf(tree) == kResponseTokenError ||
         codec::FailingEntryCode(tree) == kResponseTokenError;
}

// Example: a reply with 900 in one "MultiResponse" entry gives 900 although decoding failed; a
// reply without that code gives the bad-request code.
std::int32_t UnreadableCode(std::string_view AReply) {
  return RejectsToken(AReply) ? kResponseTokenError : kResponseBadRequest;
}

}  // namespace

TProcessNrvBase::TProcessNrvBase(TApiNorvaneRestConnector& ARestConnector,
                                 const TClientAccesToken& AToken)
    : FAccesToken(AToken), FRestConnector(&ARestConnector), FLogger(TLoggerFactory().GetLogger()) {}

void TProcessNrvBase::LogErrorLine(std::string_view AText, TErrorLineVia AVia) const noexcept {
  try {
    // A missing logger drops the line without a trace; the caller's result does not depend on it.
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
  // WithReason allocates before LogErrorLine's own try is entered; an exception escaping here
  // would end the process, as the method is noexcept.
  try {
    LogErrorLine(WithReason(AOperation, AReason));
  } catch (...) {  // the text itself could not be made
  }
}

void TProcessNrvBase::ReportUnreadable(std::string_view AOperation,
                                       std::string_view AHeader,
                                       std::string_view AReply,
                                       const std::exception& AReason,
                                       TResponse& AResult) const {
  AResult.AddResponse(UnreadableCode(AReply), AHeader, AReason.what());
  LogUnreadable(AOperation, AReason);
}

void TProcessNrvBase::ReportUnreadable(std::string_view AOperation,
                                       std::string_view AReply,
                                       const std::exception& AReason,
                                       TResponseRec& AResult) const {
  AResult.SetResponseCode(UnreadableCode(AReply));
  AResult.SetResponseMessage(std::string(AReason.what()));
  LogUnreadable(AOperation, AReason);
}

TResponseRec TProcessNrvBase::ReportUnreadable(std::string_view AOperation,
                                               std::string_view AHeader,
                                               std::string_view AReply,
                                               const std::exception& AReason,
                                               INrvMessages& AMessages) const {
  AMessages.AddMessage(TNrvMsgType::MsgError, AHeader, AReason.what());
  LogUnreadable(AOperation, AReason);
  TResponseRec status;
  status.SetResponseCode(UnreadableCode(AReply));
  status.SetResponseMessage(std::string(AReason.what()));
  return status;
}

TResponseRec TProcessNrvBase::PassCommandReplyOn(TRESTRequestMethod AMethod,
                                                 std::string_view AEndPoint,
                                                 std::string_view AOperation,
                                                 std::string_view AHeader,
                                                 const std::function<std::string()>& AEncode,
                                                 INrvMessages& AMessages) const {
  // Declared outside the try so the handler can still search the received text for a token
  // rejection; it stays empty when AEncode or the send threw.
  std::string reply;
  try {
    const std::string body = AEncode();
    reply = FRestConnector->SendDataToNorvane(AMethod, AEndPoint, body);
    TResponseRec status = codec::ReadCommandStatus(reply);
    const long httpStatus = FRestConnector->LastStatus();
    // The HTTP status counts only when the body reads as a success: HTTP 500 with such a body
    // becomes code 500 with the whole reply as its message, while a body code of 900 is kept
    // whatever the HTTP status.
    if (status.IsSuccess() && httpStatus >= 300) {
      status.SetResponseCode(static_cast<std::int32_t>(httpStatus));
      status.SetResponseMessage(reply);
    }
    if (status.IsSuccess()) {
      AMessages.AddMessage(TNrvMsgType::MsgInfo, AHeader, reply);
    } else {
      AMessages.AddResponse(status);
    }
    return status;
  } catch (const std::exception& e) {
    return ReportUnreadable(AOperation, AHeader, reply, e, AMessages);
  }
}

}  // namespace tidora
