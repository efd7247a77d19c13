#pragma once
// The one road to the server: SendDataToNorvane sends a JSON body to the server address plus an
// endpoint name and hands back the reply text, or the fixed 503 reply on any failure. It never
// throws to its caller.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Json.h"
#include "common/Logging.h"

namespace tidora {

// The request methods the connector can send (ordinals 0 to 4). The system sends GET and POST.
enum class TRESTRequestMethod { rmPOST, rmPUT, rmGET, rmDELETE, rmPATCH };

// "POST", "PUT", "GET", "DELETE", "PATCH".
std::string_view RequestMethodName(TRESTRequestMethod AMethod);

// ---- The HTTP layer under the connector --------------------------------------------------------

// The HTTP layer's own defaults are unsafe for a terminal with one thread: libcurl waits for
// ever on a stalled server. These bound every call; the fixed 503 reply follows a time-out.
// A person stands at the terminal for each call: a server that answers at all does so well
// within them, and one that does not costs the person one of them per tap (TTransportAction).
inline constexpr std::chrono::milliseconds kConnectTimeout{3'000};
inline constexpr std::chrono::milliseconds kTotalTimeout{10'000};
// Decoded reply bytes past this abort the transfer (a transport failure). Counted after
// decompression, so neither a chunked reply nor a compressed one can get past it.
inline constexpr std::size_t kMaxReplyBytes = std::size_t{64} * 1024 * 1024;

struct TTransportLimits {
  std::chrono::milliseconds ConnectTimeout = kConnectTimeout;
  std::chrono::milliseconds TotalTimeout = kTotalTimeout;
  std::size_t MaxReplyBytes = kMaxReplyBytes;
};

using THttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct THttpRequest {
  TRESTRequestMethod Method = TRESTRequestMethod::rmGET;
  std::string URL;
  THttpHeaders Headers;
  std::string_view Body;  // sent with every method, GET included
  // Open a new connection for this request instead of reusing a kept-alive one.
  bool FreshConnection = false;
  TTransportLimits Limits;
};

struct THttpReply {
  long Status = 0;  // the HTTP status; 0 when no complete reply arrived
  std::string Body;
  std::string Error;  // empty when a complete reply arrived; else why the transfer failed
  std::string ContentType = {};  // the reply's Content-Type header; empty when it had none
};

// The seam under the connector: tests of the codecs put a scripted transport here and need no
// sockets. Execute never throws for a transport failure; it reports it in THttpReply::Error.
class IHttpTransport {
 public:
  virtual ~IHttpTransport() = default;
  virtual THttpReply Execute(const THttpRequest& ARequest) = 0;
};

using IHttpTransportPtr = std::shared_ptr<IHttpTransport>;

// The libcurl transport: one easy handle, kept for the transport's lifetime so kept-alive
// connections are reused. Not for use from two threads at once.
IHttpTransportPtr MakeCurlTransport();

// ---- URL rules ---------------------------------------------------------------------------------

// ABaseURL + ATable, the address tidied first: surrounding blanks trimmed,
// "http://" put in front when no "://" names a scheme ("localhost:8090" names none), and one
// trailing "/" removed.
std::string BuildRequestURL(std::string_view ABaseURL, std::string_view ATable);

// AURL without any "user:password@" in its authority: the form in which a URL is logged.
std::string StripUserInfo(std::string_view AURL);

// True when the request changes data on the server: every method but GET, and any body whose
// top-level members include "Post" or "Command" (the clocking post is such a GET).
bool IsWriteRequest(TRESTRequestMethod AMethod, std::string_view ABody);

// ---- One action of the person at the terminal ---------------------------------------------------

// A tap may need several requests, sent one after the other while the person waits. While a
// TTransportAction is open on a thread, every connector on that thread tells it before each
// request (the window paints its busy state then), and once a request has found no server (no
// connection, a time-out, a dropped connection), the action's later requests are not sent: they
// get the fixed 503 reply at once. A dead server thus costs one time-out per tap, not one per
// request. A request not sent is never a write whose outcome is unknown.
class TTransportAction {
 public:
  // ABeforeRequest runs before each request that is sent; it must not throw.
  explicit TTransportAction(std::function<void()> ABeforeRequest = {});
  ~TTransportAction();
  TTransportAction(const TTransportAction&) = delete;
  TTransportAction& operator=(const TTransportAction&) = delete;

  // A request of this action found no server.
  bool Unreachable() const { return FUnreachable; }
  // The requests this action sent (those it left unsent not counted).
  int Sent() const { return FSent; }

  // The innermost action open on this thread; null when none is.
  static TTransportAction* Current();

 private:
  friend class TApiNorvaneRestConnector;
  void BeforeRequest() noexcept;

  std::function<void()> FBeforeRequest;
  TTransportAction* FOuter;
  bool FUnreachable = false;
  int FSent = 0;
};

// ---- Reply text
// ----------------------------------------------------------------------------------

// The charset parameter of a Content-Type value, in lower case and without quotes; empty when
// there is none ("application/json; charset=\"ISO-8859-1\"" gives "iso-8859-1").
std::string CharsetOf(std::string_view AContentType);

// The reply body as UTF-8, so that one byte that is not UTF-8 costs the string it sits in and
// never the whole reply. A body that is well-formed UTF-8 is taken as it is, whatever the
// header says (UTF-8 is JSON's own encoding, and a server that names the wrong charset is more
// common than Latin-1 text that happens to be well-formed UTF-8). Otherwise an ISO-8859-1 or
// windows-1252 body is decoded as windows-1252 (which differs from ISO-8859-1 only in control
// characters, as web clients do it), and in any other case each byte that starts no UTF-8
// sequence becomes U+FFFD. No value when the text would take more than AMaxBytes: a byte that
// is not UTF-8 takes two or three as UTF-8, and the reply's byte cap holds for the text the
// decoders get.
std::optional<std::string> ReplyBodyAsUtf8(std::string ABody,
                                           std::string_view AContentType,
                                           std::size_t AMaxBytes);

// ---- The connector -----------------------------------------------------------------------------

class TApiNorvaneRestConnector {
 public:
  static constexpr std::string_view kSender = "TApiNorvaneRestConnector";

  // The reply that stands for every failure: no connection, time-out, invalid address, a reply
  // status of 500 or more, an oversized reply or one past the JSON limits its caller gave.
  static constexpr std::string_view kServiceUnavailableReply =
      "{\"Response\":{\"ResponseCode\":503,\"ResponseMessage\":\"Service Unavailable\","
      "\"Description\":\"Fekk ikki samband vi\xC3\xB0 servaran\"}}";

  // Fixed headers of every request. The "Token" header is a placeholder that never changes:
  // the user's access token travels inside the JSON body.
  static constexpr std::string_view kAcceptHeader =
      "application/json, text/plain; q=0.9, text/html;q=0.8,";
  static constexpr std::string_view kAcceptCharsetHeader = "utf-8, *;q=0.8";
  static constexpr std::string_view kClientHeaderName = "Header";
  static constexpr std::string_view kClientHeaderValue = "test";
  static constexpr std::string_view kTokenHeaderValue = "1207";
  static constexpr std::string_view kContentType = "application/json";

  // Takes the process-wide logger (TLoggerFactory) and the limits in force
  // (DefaultTransportLimits). A null transport means the libcurl one.
  explicit TApiNorvaneRestConnector(IHttpTransportPtr ATransport = nullptr);
  TApiNorvaneRestConnector(const TApiNorvaneRestConnector&) = delete;
  TApiNorvaneRestConnector& operator=(const TApiNorvaneRestConnector&) = delete;

  // Sends aData to the server address + aTable with ARequestMethod; returns the reply body or
  // kServiceUnavailableReply. Never throws. The reply is held to AReplyLimits (JsonLimitBreach)
  // before it is handed on, as it is to the byte cap: the caller whose decoder takes more than
  // the terminal's defaults says so here.
  std::string SendDataToNorvane(TRESTRequestMethod ARequestMethod,
                                std::string_view aTable,
                                std::string_view aData,
                                const TJsonLimits& AReplyLimits = {});

  // The write-only property NorvaneServer: the address, always ending with "/" once set.
  void SetNorvaneServer(std::string_view AValue);
  const std::string& GetBaseURL() const { return FBaseURL; }

  // The HTTP status of the last call's reply; 0 when no complete reply arrived (refused,
  // timed out, dropped, oversized). A 500 keeps its 500 here although the text is the 503 reply.
  long LastStatus() const { return FLastStatus; }

  // The protocol-error handlers. The request's fires once for every reply from 300 to 499;
  // nothing fires the client's.
  void RESTClient1HTTPProtocolError();
  void RESTRequest1HTTPProtocolError();

  const TTransportLimits& GetTransportLimits() const { return FLimits; }
  void SetTransportLimits(const TTransportLimits& ALimits) { FLimits = ALimits; }

  // The limits that connectors made from now on start with. Tests lower them before they make a
  // facade (which makes its own connector); call from one thread only.
  static TTransportLimits DefaultTransportLimits();
  static void SetDefaultTransportLimits(const TTransportLimits& ALimits);

 private:
  void NoThrowBenchMark(std::string_view AMsg) noexcept;
  void LogSendError(std::string_view ALogURL, std::string_view AMessage) noexcept;

  ILoggerPtr Flogger;
  std::string FBaseURL;
  IHttpTransportPtr FTransport;
  TTransportLimits FLimits;
  long FLastStatus = 0;
};

}  // namespace tidora
