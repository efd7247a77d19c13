#include "server/RestConnector.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include <curl/curl.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/Blob.h"
#include "common/Json.h"
#include "common/Logger.h"
#include "server/LogMask.h"

namespace tidora {
namespace {

// A function-local static is built on first use, so the limits are ready even for a connector made
// while other static objects are still being initialised.
TTransportLimits& DefaultLimitsStore() {
  static TTransportLimits limits;
  return limits;
}

// The innermost action alive on this thread, or null. Each thread has its own, so an action never
// affects requests sent from another thread.
thread_local TTransportAction* CurrentAction = nullptr;

bool IsBlank(char AChar) {
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
  // count as blank. As unsigned it is 195, above 0x20.
  return static_cast<unsigned char>(AChar) <= 0x20;
}

std::string_view Trim(std::string_view AText) {
  while (!AText.empty() && IsBlank(AText.front())) AText.remove_prefix(1);
  while (!AText.empty() && IsBlank(AText.back())) AText.remove_suffix(1);
  return AText;
}

// Reads the top-level member names of a JSON object with one linear pass that skips strings
// and nested values; stops at the first name that AWanted accepts.
template <typename Pred>
bool AnyTopLevelMember(std::string_view AText, Pred AWanted) {
  std::size_t i = 0;
  while (i < AText.size() && IsBlank(AText[i])) ++i;
  // Anything but an object has no member names, so an empty text or an array ends here with false.
  if (i >= AText.size() || AText[i] != '{') return false;
  int depth = 0;
  // True while the next string at depth 1 is a name and not a value. In {"a":"Post","b":1} the
  // opening brace sets it, "a" clears it, so the value "Post" is passed over, and the comma sets
  // it again for "b".
  bool expectName = false;
  for (; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c == '"') {
      const std::size_t start = i + 1;
      bool escaped = false;
      for (++i; i < AText.size() && AText[i] != '"'; ++i) {
        if (AText[i] == '\\') {
          escaped = true;
          // Steps over the escaped character, so the quote in \" does not end the string.
          ++i;
        }
      }
      if (depth == 1 && expectName) {
        const std::string_view name = AText.substr(start, i - start);
        if (escaped) {
          // An escaped name is rare enough to be read by the full parser.
          const auto value = ParseJson(AText);
          // A text the parser rejects counts as having no wanted member.
          if (!value || !value->is_object()) return false;
          for (const auto& item : value->items()) {
            if (AWanted(std::string_view(item.key()))) return true;
          }
          return false;
        }
        if (AWanted(name)) return true;
        expectName = false;
      }
      continue;
    }
    switch (c) {
      case '{':
      case '[':
        if (++depth == 1) expectName = true;
        break;
      case '}':
      case ']':
        // Depth 0 means the outer object is closed; whatever follows it is not looked at.
        if (--depth <= 0) return false;
        break;
      case ',':
        if (depth == 1) expectName = true;
        break;
      default:
        break;
    }
  }
  return false;
}

// ---- the libcurl transport ---------------------------------------------------------------------

struct TReplySink {
  std::string* Body;
  std::size_t Cap;
  bool Overflow = false;
};

// libcurl hands over decoded bytes (after gzip or deflate), so this counts what would be held.
std::size_t WriteReply(char* AData, std::size_t ASize, std::size_t ACount, void* ASink) {
  auto* sink = static_cast<TReplySink*>(ASink);
  const std::size_t bytes = ASize * ACount;
  // Written as a subtraction so that it cannot overflow: the held size never exceeds Cap. With a
  // Cap of 10 and 8 bytes held, a chunk of 3 is over the 2 left and is refused whole, while a
  // chunk of 2 still fits.
  if (bytes > sink->Cap - sink->Body->size()) {
    // libcurl reports the refusal as a general write error; this flag lets Execute name the size
    // as the cause.
    sink->Overflow = true;
    return CURL_WRITEFUNC_ERROR;
  }
  sink->Body->append(AData, bytes);
  return bytes;
}

// Owns one libcurl easy handle for its lifetime, hence no copying: two owners would clean it up
// twice. libcurl does not allow one handle to be used by two threads at the same time, so calls to
// Execute on one object must not overlap.
class TCurlTransport final : public IHttpTransport {
 public:
  TCurlTransport() : FCurl(curl_easy_init()) {
    if (FCurl == nullptr) throw std::runtime_error("curl_easy_init failed");
  }
  ~TCurlTransport() override { curl_easy_cleanup(FCurl); }
  TCurlTransport(const TCurlTransport&) = delete;
  TCurlTransport& operator=(const TCurlTransport&) = delete;

  THttpReply Execute(const THttpRequest& ARequest) override;

 private:
  CURL* FCurl;
};

// Frees the header lines on every way out of Execute, exceptions included. libcurl keeps just the
// pointer to the list, so this object has to live until the transfer is over.
class TCurlHeaderList {
 public:
  TCurlHeaderList() = default;
  ~TCurlHeaderList() { curl_slist_free_all(FList); }
  TCurlHeaderList(const TCurlHeaderList&) = delete;
  TCurlHeaderList& operator=(const TCurlHeaderList&) = delete;
  void Add(const std::string& ALine) {
    curl_slist* list = curl_slist_append(FList, ALine.c_str());
    // A failed append leaves the old list intact, so FList is overwritten after the check and the
    // destructor can still free what was added before.
    if (list == nullptr) throw std::bad_alloc();
    FList = list;
  }
  curl_slist* Get() const { return FList; }

 private:
  curl_slist* FList = nullptr;
};

// Failures of the transfer come back in reply.Error, with an empty body and no status taken over;
// a server status such as 404 is not an error at this level. The URL is copied by libcurl but the
// body is not, so ARequest must stay unchanged until this returns.
THttpReply TCurlTransport::Execute(const THttpRequest& ARequest) {
  THttpReply reply;
  // Reset drops every option of the previous call but keeps its live connections.
  curl_easy_reset(FCurl);

  TCurlHeaderList headers;
  for (const auto& [name, value] : ARequest.Headers)
    headers.Add(fmt::format("{}: {}", name, value));
  // libcurl would otherwise send "Expect: 100-continue" on large bodies and wait for it.
  headers.Add("Expect:");

  char errorText[CURL_ERROR_SIZE] = {0};
  TReplySink sink{&reply.Body, ARequest.Limits.MaxReplyBytes};
  CURL* c = FCurl;
  CURLcode rc = CURLE_OK;
  // Keeps the first failure: later calls still run, but their codes cannot hide it.
  auto set = [&rc](CURLcode ACode) {
    if (rc == CURLE_OK) rc = ACode;
  };
  set(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText));
  set(curl_easy_setopt(c, CURLOPT_URL, ARequest.URL.c_str()));
  // Only http and https; redirects are not followed: a redirect would resend the password and
  // the token to another host.
  set(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L));
  set(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
  set(curl_easy_setopt(c, CURLOPT_VERBOSE, 0L));
  // No signals: a time-out must not raise SIGALRM in a program with other threads.
  set(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(c,
                       CURLOPT_CONNECTTIMEOUT_MS,
                       static_cast<long>(ARequest.Limits.ConnectTimeout.count())));
  set(curl_easy_setopt(c,
                       CURLOPT_TIMEOUT_MS,
                       static_cast<long>(ARequest.Limits.TotalTimeout.count())));
  // Refuses early when the server announces the size; the write callback catches the rest.
  set(curl_easy_setopt(c,
                       CURLOPT_MAXFILESIZE_LARGE,
                       static_cast<curl_off_t>(ARequest.Limits.MaxReplyBytes)));
  // "" offers every encoding this libcurl can decode and decodes the reply.
  set(curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, ""));
  set(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.Get()));
  // The body goes with every method: GET with a body is this protocol's rule.
  set(curl_easy_setopt(c, CURLOPT_POST, 1L));
  // Never a null pointer: libcurl would then read the body from stdin.
  const char* body = ARequest.Body.empty() ? "" : ARequest.Body.data();
  set(curl_easy_setopt(c, CURLOPT_POSTFIELDS, body));
  set(curl_easy_setopt(c,
                       CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(ARequest.Body.size())));
  // CURLOPT_POST has already set up a request with a body. The custom name replaces just the word
  // in the request line, so a GET still carries its body.
  if (ARequest.Method != TRESTRequestMethod::rmPOST) {
    const std::string method(RequestMethodName(ARequest.Method));
    set(curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str()));  // copied by libcurl
  }
  // libcurl silently resends a request when a reused connection dies before the first reply
  // byte; a write must never be doubled, so it gets a connection of its own.
  set(curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, ARequest.FreshConnection ? 1L : 0L));
  set(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteReply));
  set(curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink));
  // Nothing is sent with a partly applied set of options: a refused protocol or certificate option
  // would otherwise go unnoticed.
  if (rc != CURLE_OK) {
    reply.Error = fmt::format("curl option refused: {}", curl_easy_strerror(rc));
    return reply;
  }

  rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    // The size is tested first because both causes stem from the same cap: the announced length
    // gives CURLE_FILESIZE_EXCEEDED, the counted bytes set Overflow. Both get the same message.
    if (sink.Overflow || rc == CURLE_FILESIZE_EXCEEDED) {
      reply.Error = fmt::format("reply larger than {} bytes", ARequest.Limits.MaxReplyBytes);
    } else if (errorText[0] != '\0') {
      reply.Error = fmt::format("{}: {}", curl_easy_strerror(rc), errorText);
    } else {
      reply.Error = curl_easy_strerror(rc);
    }
    // Part of the body may have arrived before the failure. It is dropped, so nobody reads a
    // cut-off reply as a whole one.
    reply.Body.clear();
    reply.Body.shrink_to_fit();
    return reply;
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  reply.Status = status;
  // The string belongs to the handle and is valid until its next use, so it is copied into the
  // reply. It is null when the server sent no such header.
  const char* contentType = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType) {
    reply.ContentType = contentType;
  }
  return reply;
}

}  // namespace

std::string_view RequestMethodName(TRESTRequestMethod AMethod) {
  switch (AMethod) {
    case TRESTRequestMethod::rmPOST:
      return "POST";
    case TRESTRequestMethod::rmPUT:
      return "PUT";
    case TRESTRequestMethod::rmGET:
      return "GET";
    case TRESTRequestMethod::rmDELETE:
      return "DELETE";
    case TRESTRequestMethod::rmPATCH:
      return "PATCH";
  }
  // Reached for a value outside the enumerators. The switch has no default, so a compiler can warn
  // when a new method is added without a name.
  return "GET";
}

IHttpTransportPtr MakeCurlTransport() {
  return std::make_shared<TCurlTransport>();
}

std::string BuildRequestURL(std::string_view ABaseURL, std::string_view ATable) {
  std::string joined;
  joined.reserve(ABaseURL.size() + ATable.size());
  joined.append(ABaseURL).append(ATable);
  const std::string_view trimmed = Trim(joined);
  std::string url;
  if (trimmed.find("://") == std::string_view::npos) url = "http://";
  url.append(trimmed);
  if (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// Makes the URL fit for the log by removing the name and password part: "user:pw@host/x" becomes
// "host/x". The search stays before the first slash, question mark or hash, so an @ in the path or
// query is left alone.
std::string StripUserInfo(std::string_view AURL) {
  const std::size_t schemeEnd = AURL.find("://");
  const std::size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
  std::size_t authorityEnd = AURL.find_first_of("/?#", authorityStart);
  if (authorityEnd == std::string_view::npos) authorityEnd = AURL.size();
  const std::string_view authority = AURL.substr(authorityStart, authorityEnd - authorityStart);
  // The last @ is the separator, so a password that itself holds an @ is removed whole.
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(AURL);
  std::string result(AURL.substr(0, authorityStart));
  result.append(AURL.substr(authorityStart + at + 1));
  return result;
}

// Returns the charset in lower case without quotes, or an empty string when none is named. From
// Text/HTML; Charset="UTF-8" it gives utf-8, which lets ReplyBodyAsUtf8 compare with plain
// literals.
std::string CharsetOf(std::string_view AContentType) {
  std::string lower(AContentType);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // Parameters follow the media type, each after a ";".
  for (std::size_t semicolon = lower.find(';'); semicolon != std::string::npos;
       semicolon = lower.find(';', semicolon + 1)) {
    std::string_view parameter = Trim(std::string_view(lower).substr(semicolon + 1));
    parameter = parameter.substr(0, parameter.find(';'));
    const std::size_t equals = parameter.find('=');
    if (equals == std::string_view::npos || Trim(parameter.substr(0, equals)) != "charset")
      continue;
    std::string_view value = Trim(parameter.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(Trim(value));
  }
  return {};
}

std::optional<std::string> ReplyBodyAsUtf8(std::string ABody,
                                           std::string_view AContentType,
                                           std::size_t AMaxBytes) {
  const std::size_t repaired = RepairedUtf8Size(ABody);
  const bool wellFormed = repaired == ABody.size();
  const std::string charset = wellFormed ? std::string() : CharsetOf(AContentType);
  const bool ansi = charset == "iso-8859-1" || charset == "latin1" || charset == "iso8859-1" ||
                    charset == "windows-1252" || charset == "cp1252";
  // Counted before the text is made: a body of bad bytes would otherwise triple past the cap.
  if ((ansi ? AnsiAsUtf8Size(ABody) : repaired) > AMaxBytes) return std::nullopt;
  if (wellFormed) return ABody;
  if (ansi) return AnsiToUtf8(ABody);
  return RepairUtf8(std::move(ABody));
}

// Decides whether the request needs its own connection. Only top-level names count, so a GET with
// {"Post":{}} is a write, while {"Filter":{"Post":1}} is a read.
bool IsWriteRequest(TRESTRequestMethod AMethod, std::string_view ABody) {
  if (AMethod != TRESTRequestMethod::rmGET) return true;
  return AnyTopLevelMember(ABody, [](std::string_view AName) {
    return AName == "Post" || AName == "Command";
  });
}

// ---- the connector -----------------------------------------------------------------------------

TApiNorvaneRestConnector::TApiNorvaneRestConnector(IHttpTransportPtr ATransport)
    : Flogger(TLoggerFactory().GetLogger()),
      FTransport(ATransport ? std::move(ATransport) : MakeCurlTransport()),
      FLimits(DefaultLimitsStore()) {}

TTransportAction::TTransportAction(std::function<void()> ABeforeRequest)
    : FBeforeRequest(std::move(ABeforeRequest)), FOuter(CurrentAction) {
  // Actions nest like a stack: the new one becomes current and remembers the one around it. They
  // must therefore end in reverse order and on the thread that made them.
  CurrentAction = this;
}

TTransportAction::~TTransportAction() {
  CurrentAction = FOuter;
  // What an inner action found holds for the action around it too.
  if (FOuter) {
    FOuter->FUnreachable = FOuter->FUnreachable || FUnreachable;
    // The counts add up outwards: an outer action with 1 request around an inner one with 2 ends
    // with 3.
    FOuter->FSent += FSent;
  }
}

TTransportAction* TTransportAction::Current() {
  return CurrentAction;
}

void TTransportAction::BeforeRequest() noexcept {
  // Counted before the callback runs, so a callback that throws does not lose the request from the
  // count.
  ++FSent;
  try {
    if (FBeforeRequest) FBeforeRequest();
  } catch (...) {  // the request goes out whatever its busy state does
  }
}

// Returned by value: changing the result does not change the stored defaults, which takes
// SetDefaultTransportLimits.
TTransportLimits TApiNorvaneRestConnector::DefaultTransportLimits() {
  return DefaultLimitsStore();
}

void TApiNorvaneRestConnector::SetDefaultTransportLimits(const TTransportLimits& ALimits) {
  DefaultLimitsStore() = ALimits;
}

void TApiNorvaneRestConnector::SetNorvaneServer(std::string_view AValue) {
  FBaseURL.assign(AValue);
  // Keeps the rule BuildRequestURL relies on, that the base ends with a slash. An empty value
  // becomes a single slash.
  if (FBaseURL.empty() || FBaseURL.back() != '/') FBaseURL.push_back('/');
}

void TApiNorvaneRestConnector::RESTClient1HTTPProtocolError() {
  Flogger->Log(kSender, TLogMsgType::MsgError, "ERROR: RestClient: HTTPProtocolError", false);
}

void TApiNorvaneRestConnector::RESTRequest1HTTPProtocolError() {
  Flogger->Log(kSender, TLogMsgType::MsgError, "ERROR: RestRequest: HTTPProtocolError", false);
}

// Called from inside the handlers of SendDataToNorvane, where a second exception would leave that
// method. ALogURL is empty when the failure came before the URL was built.
void TApiNorvaneRestConnector::LogSendError(std::string_view ALogURL,
                                            std::string_view AMessage) noexcept {
  try {
    Flogger->LogError(kSender,
                      fmt::format("ERROR: NorvaneRestConnector: SendDataToNorvane ERROR. URL: {} "
                                  "ErrorMessage: {}",
                                  ALogURL,
                                  AMessage),
                      false);
  } catch (...) {  // the fixed reply is returned whatever the log does
  }
}

void TApiNorvaneRestConnector::NoThrowBenchMark(std::string_view AMsg) noexcept {
  try {
    Flogger->BenchMark(kSender, AMsg);
  } catch (...) {  // a log that cannot be written must not break the call
  }
}

std::string TApiNorvaneRestConnector::SendDataToNorvane(TRESTRequestMethod ARequestMethod,
                                                        std::string_view aTable,
                                                        std::string_view aData,
                                                        const TJsonLimits& AReplyLimits) {
  NoThrowBenchMark("SendDataToNorvane START");
  FLastStatus = 0;
  std::string result;
  std::string logURL;
  TTransportAction* action = TTransportAction::Current();
  bool sent = false;
  try {
    const std::string url = BuildRequestURL(FBaseURL, aTable);
    logURL = StripUserInfo(url);
    // Masking a large body costs; the logger would drop the line anyway outside debug mode.
    const bool debug = Flogger->GetDebugMode();
    if (debug) {
      Flogger->Log(kSender,
                   TLogMsgType::MsgDebugInfo,
                   "SendDataToNorvane: " + logURL + " Data: " + MaskSecretsForLog(aData),
                   false);
    }

    THttpRequest request;
    request.Method = ARequestMethod;
    request.URL = url;
    request.Headers = {
        {"Accept", std::string(kAcceptHeader)},
        {"Accept-Charset", std::string(kAcceptCharsetHeader)},
        {std::string(kClientHeaderName), std::string(kClientHeaderValue)},
        {"Token", std::string(kTokenHeaderValue)},
        {"Content-Type", std::string(kContentType)},
    };
    request.Body = aData;
    request.FreshConnection = IsWriteRequest(ARequestMethod, aData);
    request.Limits = FLimits;

    if (action && action->Unreachable())
      throw std::runtime_error("not sent: an earlier request of this action found no server");
    if (action) action->BeforeRequest();
    sent = true;
    THttpReply reply = FTransport->Execute(request);
    if (reply.Error.empty() && reply.Status < 100) reply.Error = "no HTTP status in the reply";
    if (!reply.Error.empty()) throw std::runtime_error(reply.Error);
    FLastStatus = reply.Status;
    if (reply.Status >= 500) {
      throw std::runtime_error(fmt::format("HTTP status {}", reply.Status));
    }
    if (reply.Status >= 300) RESTRequest1HTTPProtocolError();
    std::optional<std::string> text =
        ReplyBodyAsUtf8(std::move(reply.Body), reply.ContentType, FLimits.MaxReplyBytes);
    if (!text) {
      throw std::runtime_error(
          fmt::format("reply larger than {} bytes once read as UTF-8", FLimits.MaxReplyBytes));
    }
    result = std::move(*text);
    const std::string breach = JsonLimitBreach(result, AReplyLimits);
    if (!breach.empty()) throw std::runtime_error("the reply holds " + breach);
    if (debug) {
      Flogger->Log(kSender,
                   TLogMsgType::MsgDebugInfo,
                   "SendDataToNorvane REPLY: " + MaskSecretsForLog(result),
                   false);
    }
  } catch (const std::exception& e) {
    result.assign(kServiceUnavailableReply);
    LogSendError(logURL, e.what());
  } catch (...) {
    result.assign(kServiceUnavailableReply);
    LogSendError(logURL, "unknown error");
  }
  // Sent, and no reply came back at all: the server is not there for this action.
  if (action && sent && FLastStatus == 0) action->FUnreachable = true;
  NoThrowBenchMark("SendDataToNorvane END");
  return result;
}

}  // namespace tidora
