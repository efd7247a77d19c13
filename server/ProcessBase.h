#pragma once
// The base of every server process class: the connector to send through (not owned), a copy of
// the caller's access token and the process-wide logger. The facade makes one process object
// per call and frees it when the call ends; the connector outlives it.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "common/AccessToken.h"
#include "common/Logging.h"
#include "common/Messages.h"
#include "common/Response.h"
#include "server/RestConnector.h"

namespace tidora {

class TProcessNrvBase {
 public:
  // CreateWithToken: takes the logger from TLoggerFactory and a copy of AToken.
  TProcessNrvBase(TApiNorvaneRestConnector& ARestConnector, const TClientAccesToken& AToken);
  virtual ~TProcessNrvBase() = default;
  TProcessNrvBase(const TProcessNrvBase&) = delete;
  TProcessNrvBase& operator=(const TProcessNrvBase&) = delete;

  // Replaces the token copy; the facade calls it after logging on again and before it repeats
  // a call on the same process object.
  void UpdateAccesToken(const TClientAccesToken& AAccesToken) { FAccesToken = AAccesToken; }

  const TClientAccesToken& GetAccesToken() const { return FAccesToken; }

  // The sender name of this object's log lines.
  virtual std::string_view ClassName() const { return "TProcessNrvBase"; }

 protected:
  // The two calls an error line goes through; the log shows the same line for both.
  enum class TErrorLineVia { Log, LogError };

  // The one writer of a process object's error lines: "[ADDRESS] AText" under ClassName().
  // A log that cannot be written is passed over, so a failure the operation has handled never
  // becomes an exception that leaves it.
  void LogErrorLine(std::string_view AText, TErrorLineVia AVia = TErrorLineVia::Log) const noexcept;
  // A benchmark line, passed over the same way.
  void LogBenchMark(std::string_view AText) const noexcept;

  // A reply this object could not read, reported the way the processes report one, never
  // thrown: one error line "[ADDRESS] AOperation: reason", and the reason beside code 400 in
  // the caller's result (an entry under AHeader, the reply record, or one MsgError message,
  // with the status handed back). The code is 900 when AReply rejects the token in either of
  // its forms, with or without a message, so the facade still repeats a call whose token the
  // server rejected.
  void ReportUnreadable(std::string_view AOperation,
                        std::string_view AHeader,
                        std::string_view AReply,
                        const std::exception& AReason,
                        TResponse& AResult) const;
  void ReportUnreadable(std::string_view AOperation,
                        std::string_view AReply,
                        const std::exception& AReason,
                        TResponseRec& AResult) const;
  TResponseRec ReportUnreadable(std::string_view AOperation,
                                std::string_view AHeader,
                                std::string_view AReply,
                                const std::exception& AReason,
                                INrvMessages& AMessages) const;
  void LogUnreadable(std::string_view AOperation, const std::exception& AReason) const noexcept;

  // A command whose reply goes to the person as it came: sends the body AEncode writes to
  // AEndPoint with AMethod. A successful reply's whole text becomes one MsgInfo message under
  // AHeader; a failed call (an HTTP status or a reply code of 300 or more in either reply form,
  // the connector's 503, a reply no status can be read from, a body that cannot be written)
  // one MsgError message with the reason instead. Hands back the status, 900 included.
  TResponseRec PassCommandReplyOn(TRESTRequestMethod AMethod,
                                  std::string_view AEndPoint,
                                  std::string_view AOperation,
                                  std::string_view AHeader,
                                  const std::function<std::string()>& AEncode,
                                  INrvMessages& AMessages) const;

  TClientAccesToken FAccesToken;
  TApiNorvaneRestConnector* FRestConnector;  // never null; owned by the facade
  ILoggerPtr FLogger;
};

}  // namespace tidora
