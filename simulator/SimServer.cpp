#include "simulator/SimServer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <fmt/format.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "backoffice/ReplyLimits.h"
#include "common/Json.h"

namespace tidora {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using TSteadyTime = std::chrono::steady_clock::time_point;

// Beast's own default, said here because the limits' description names it.
constexpr std::uint32_t kMaxRequestHead = 8 * 1024;

bool EqualsIgnoringCase(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
           // The casts matter: tolower is undefined for a negative char, which a header byte above
           // 127 can be.
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// Gives the key that handlers, faults and the log are looked up by: "/WorkTypes?a=1" becomes
// "WorkTypes". One leading slash is removed and the case is kept.
std::string PathOfTarget(std::string_view ATarget) {
  const std::size_t query = ATarget.find_first_of("?#");
  if (query != std::string_view::npos) ATarget = ATarget.substr(0, query);
  if (!ATarget.empty() && ATarget.front() == '/') ATarget.remove_prefix(1);
  return std::string(ATarget);
}

// The same number becomes the HTTP status and the ResponseCode in the body, so a client that reads
// just one of them still sees the failure.
TSimReply ErrorReply(int AStatus, std::string_view AMessage, std::string_view ADescription) {
  TJSONValue body;
  body["Response"]["ResponseCode"] = AStatus;
  body["Response"]["ResponseMessage"] = AMessage;
  body["Response"]["Description"] = ADescription;
  TSimReply reply;
  reply.Status = AStatus;
  reply.Body = DumpJson(body);
  return reply;
}

// What a request costs the log, about: its texts and the records that hold them. Many small
// headers cost more in their records than in their text.
std::size_t LoggedSize(const TSimRequest& ARequest) {
  std::size_t size = sizeof(TSimRequest) + ARequest.Method.size() + ARequest.Target.size() +
                     ARequest.Path.size() + ARequest.Body.size();
  for (const auto& [name, value] : ARequest.Headers) {
    size += sizeof(TSimHeaders::value_type) + name.size() + value.size();
  }
  return size;
}

// Why a body is refused before anything parses it; empty when it keeps to the limits the
// terminal holds the replies of the same endpoint to, and its tree, which the handlers build
// whole, to the memory budget of a text of its size.
std::string BodyBreach(const TSimRequest& ARequest) {
  if (ARequest.Body.empty()) return {};
  if (!JsonDepthWithin(ARequest.Body)) {
    return fmt::format("nested deeper than {} levels", kMaxJsonDepth);
  }
  TJsonLimits limits = BackOfficeReplyLimits(ARequest.Path);
  limits.ParsedWhole = true;
  return JsonLimitBreach(ARequest.Body, limits);
}

// One thread that runs what it is given, in order.
class TWorker {
 public:
  void Start() {
    FStopping = false;
    FThread = std::thread([this] { Run(); });
  }
  void Post(std::function<void()> ATask) {
    std::lock_guard lock(FMutex);
    if (FStopping) return;
    FTasks.push_back(std::move(ATask));
    FWake.notify_one();
  }
  // Waits for the task in hand; the others are dropped.
  void Stop() {
    {
      std::lock_guard lock(FMutex);
      FStopping = true;
    }
    FWake.notify_one();
    if (FThread.joinable()) FThread.join();
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(FMutex);
    dropped.swap(FTasks);
  }

 private:
  void Run() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(FMutex);
        FWake.wait(lock, [this] { return FStopping || !FTasks.empty(); });
        if (FStopping) return;
        task = std::move(FTasks.front());
        FTasks.pop_front();
      }
      try {
        task();
      } catch (...) {  // a fault in one request must not end the worker
      }
    }
  }

  std::mutex FMutex;
  std::condition_variable FWake;
  std::deque<std::function<void()>> FTasks;
  bool FStopping = false;
  std::thread FThread;
};

class TSession;

}  // namespace

// ---- shared state ------------------------------------------------------------------------------

struct TSimServer::TImpl {
  mutable std::mutex Mutex;
  mutable std::condition_variable LogChanged;
  std::map<std::string, TSimHandler, std::less<>> Handlers;
  std::map<std::string, TSimFault, std::less<>> Faults;
  std::deque<TSimRequest> Log;
  std::size_t LoggedBytes = 0;  // LoggedSize of the requests in Log
  std::uint64_t NextSequence = 1;
  TSimLimits Limits;  // under Mutex
  std::atomic<std::size_t> OpenConnections{0};
  std::atomic<std::size_t> BodyBytesHeld{0};  // reserved by the connections for their bodies

  // Small requests go to one worker and large ones to the other, so that however many clients
  // send heavy bodies, a log-on waits for nothing but the log-ons before it. Handlers stay
  // one at a time as long as bodies are small, which is what handlers written for one thread
  // rely on.
  TWorker Small;
  TWorker Large;

  // Touched only by Start/Stop and the server thread.
  std::unique_ptr<asio::io_context> Io;
  std::unique_ptr<tcp::acceptor> Acceptor;
  std::thread Thread;
  std::uint64_t NextConnection = 1;
  std::uint16_t Port = 0;
  std::string Address;
  std::vector<std::weak_ptr<TSession>> Sessions;

  void Accept();
  // Closes the connection that has waited longest for its client; false when none is waiting.
  bool EvictLongestWaiting();

  TSimLimits CurrentLimits() const {
    std::lock_guard lock(Mutex);
    return Limits;
  }

  // Takes AByteCount of the body budget; false when that would pass it.
  bool ReserveBody(std::size_t AByteCount, std::size_t AMax) {
    std::size_t held = BodyBytesHeld.load();
    do {
      if (AByteCount > AMax || held > AMax - AByteCount) return false;
    } while (!BodyBytesHeld.compare_exchange_weak(held, held + AByteCount));
    return true;
  }
  void ReleaseBody(std::size_t AByteCount) { BodyBytesHeld -= AByteCount; }

  std::uint64_t Record(TSimRequest ARequest) {
    std::lock_guard lock(Mutex);
    ARequest.Sequence = NextSequence++;
    const std::uint64_t sequence = ARequest.Sequence;
    LoggedBytes += LoggedSize(ARequest);
    Log.push_back(std::move(ARequest));
    // A client that posts large requests without end must not grow the server without end:
    // the oldest go first, and the newest always stays, so a test sees what it just sent.
    while (Log.size() > 1 &&
           (Log.size() > Limits.MaxLoggedRequests || LoggedBytes > Limits.MaxLoggedBytes)) {
      LoggedBytes -= LoggedSize(Log.front());
      Log.pop_front();
    }
    LogChanged.notify_all();
    return sequence;
  }

  // The fault that applies to ARequest, used up by one when it counts its uses.
  std::optional<TSimFault> TakeFault(const TSimRequest& ARequest) {
    // The fault's Only condition is called with this lock held, so it must not call back into
    // server methods that take the same mutex.
    std::lock_guard lock(Mutex);
    auto it = Faults.find(ARequest.Path);
    // The general fault is tried just when the path has none of its own; a path fault whose
    // conditions fail does not fall back to it.
    if (it == Faults.end()) it = Faults.find(std::string_view());
    if (it == Faults.end()) return std::nullopt;
    TSimFault fault = it->second;
    if (fault.OnlyReused && !ARequest.Reused) return std::nullopt;
    if (fault.Only && !fault.Only(ARequest)) return std::nullopt;
    // Uses are spent after the conditions hold, so a request that is passed over costs nothing.
    // Times 2 goes to 1, then to 0 and is erased; a fault that starts at 0 stays until cleared.
    // The copy made above is returned, as the entry may be gone by now.
    if (it->second.Times > 0 && --it->second.Times == 0) Faults.erase(it);
    return fault;
  }

  TSimReply RunHandler(const TSimRequest& ARequest) {
    // The handler is copied out so that it can run without the lock, and so that replacing or
    // removing it meanwhile does not disturb this call.
    TSimHandler handler;
    {
      std::lock_guard lock(Mutex);
      const auto it = Handlers.find(ARequest.Path);
      if (it != Handlers.end()) handler = it->second;
      // Marked before the handler runs: a test that sees the reply sees the mark.
      for (auto r = Log.rbegin(); r != Log.rend(); ++r) {
        // Searched from the newest entry, where the request normally is. It may already have been
        // trimmed or cleared from the log, and then nothing is marked.
        if (r->Sequence == ARequest.Sequence) {
          r->Handled = true;
          break;
        }
      }
    }
    if (!handler) {
      return ErrorReply(404, "Not found", "No endpoint " + ARequest.Path);
    }
    try {
      return handler(ARequest);
    } catch (const std::exception& e) {
      return ErrorReply(500, "Internal Server Error", e.what());
    } catch (...) {
      return ErrorReply(500, "Internal Server Error", "unknown error");
    }
  }
};

// ---- one connection ----------------------------------------------------------------------------

namespace {

// What the worker made of a request: the fault that applies, and the reply when a handler ran
// or the body was refused.
struct TOutcome {
  std::optional<TSimFault> Fault;
  TSimReply Reply;
};

class TSession : public std::enable_shared_from_this<TSession> {
 public:
  TSession(tcp::socket ASocket, TSimServer::TImpl& AServer, std::uint64_t AId)
      : FSocket(std::move(ASocket)),
        FTimer(FSocket.get_executor()),
        FDeadline(FSocket.get_executor()),
        FServer(AServer),
        FId(AId) {
    ++FServer.OpenConnections;
  }
  ~TSession() {
    FServer.ReleaseBody(FBodyBytes);
    --FServer.OpenConnections;
  }
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  void Start() { ReadRequest(); }

  // Waiting for its client (for a request, or in the middle of one) since this time; no value
  // while the server has the turn.
  std::optional<TSteadyTime> WaitingSince() const {
    if (FClosed || !FWaiting) return std::nullopt;
    return FWaitingSince;
  }

  void Close() {
    beast::error_code ignored;
    FClosed = true;
    FTimer.cancel();
    FDeadline.cancel();
    FSocket.shutdown(tcp::socket::shutdown_both, ignored);
    FSocket.close(ignored);
  }

 private:
  void ReadRequest() {
    FLimits = FServer.CurrentLimits();
    FParser.emplace();
    FParser->header_limit(kMaxRequestHead);
    FParser->body_limit(FLimits.MaxBodyBytes);
    Wait();
    if (FBuffer.size() > 0) {  // the next request came with the last one
      ReadHead();
      return;
    }
    Arm(FLimits.ReadTimeout);
    FSocket.async_wait(tcp::socket::wait_read,
                       [self = shared_from_this()](beast::error_code AError) {
                         if (AError) {
                           self->Close();
                         } else {
                           self->ReadHead();
                         }
                       });
  }

  // A client that sends a byte now and then must not hold the connection for ever: the head
  // and the body each have one deadline, not one per read.
  void Arm(std::chrono::milliseconds ATimeout) {
    FDeadline.expires_after(ATimeout);
    FDeadline.async_wait([self = shared_from_this(), armed = ++FArmed](beast::error_code AError) {
      if (!AError && armed == self->FArmed) self->Close();
    });
  }
  // A deadline that expired as its wait ended may already be on its way: it must not close
  // the connection while a worker has the request.
  void Disarm() {
    ++FArmed;
    FDeadline.cancel();
  }

  void Wait() {
    FWaiting = true;
    FWaitingSince = std::chrono::steady_clock::now();
  }

  void ReadHead() {
    Arm(FLimits.HeadTimeout);
    http::async_read_header(FSocket,
                            FBuffer,
                            *FParser,
                            [self = shared_from_this()](beast::error_code AError, std::size_t) {
                              self->OnHead(AError);
                            });
  }

  void OnHead(beast::error_code AError) {
    Disarm();
    if (AError == http::error::body_limit) {  // by its length, before a byte of it is read
      RefuseTooLarge();
      return;
    }
    if (AError == http::error::header_limit) {
      Refuse(431,
             "Request Header Fields Too Large",
             fmt::format("a head of more than {} bytes", kMaxRequestHead));
      return;
    }
    if (AError) {
      Close();
      return;
    }
    // A body without a length may grow to the limit, so it is counted at the limit. A small
    // body takes no share: the connection limit bounds those, and clients that hold the budget
    // with large bodies sent slowly must not turn a log-on away.
    const std::size_t bodyBytes =
        FParser->chunked() ? FLimits.MaxBodyBytes
                           : static_cast<std::size_t>(FParser->content_length().value_or(0));
    if (bodyBytes > kSimLargeBody &&
        !FServer.ReserveBody(bodyBytes, FLimits.MaxBodyBytesInFlight)) {
      Refuse(503,
             "Service Unavailable",
             fmt::format("more than {} bytes of bodies at once; try again",
                         FLimits.MaxBodyBytesInFlight));
      return;
    }
    FBodyBytes = bodyBytes > kSimLargeBody ? bodyBytes : 0;
    if (FParser->is_done()) {
      OnRequest({});
      return;
    }
    Arm(FLimits.ReadTimeout);
    const auto expect = FParser->get().find(http::field::expect);
    if (expect != FParser->get().end() &&
        EqualsIgnoringCase(std::string_view(expect->value().data(), expect->value().size()),
                           "100-continue")) {
      // Else the client waits a second before it sends the body.
      asio::async_write(FSocket,
                        asio::buffer(kContinue),
                        [self = shared_from_this()](beast::error_code AError, std::size_t) {
                          if (AError) {
                            self->Close();
                          } else {
                            self->ReadBody();
                          }
                        });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    http::async_read(FSocket,
                     FBuffer,
                     *FParser,
                     [self = shared_from_this()](beast::error_code AError, std::size_t) {
                       self->OnRequest(AError);
                     });
  }

  // Answers a request whose body is not read, and ends the connection: what is left of the
  // request would be read as the next one.
  void Refuse(int AStatus, std::string_view AMessage, std::string_view AReason) {
    FWaiting = false;
    FKeepAlive = false;
    FRefused = true;
    FVersion = FParser->is_header_done() ? FParser->get().version() : 11;
    Send(ErrorReply(AStatus, AMessage, AReason));
  }

  void RefuseTooLarge() {
    Refuse(413,
           "Payload Too Large",
           fmt::format("a body of more than {} bytes", FLimits.MaxBodyBytes));
  }

  void OnRequest(beast::error_code AError) {
    Disarm();
    FWaiting = false;
    if (AError == http::error::body_limit) {  // a body without a length grew past the limit
      RefuseTooLarge();
      return;
    }
    if (AError) {
      Close();
      return;
    }
    http::request<http::string_body>& message = FParser->get();
    TSimRequest request;
    request.Method = std::string(message.method_string());
    request.Target = std::string(message.target());
    request.Path = PathOfTarget(request.Target);
    for (const auto& field : message) {
      request.Headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    request.Body = std::move(message.body());
    request.Connection = FId;
    request.Reused = FRequestsSeen++ > 0;
    FKeepAlive = message.keep_alive();
    FVersion = message.version();
    FParser.reset();

    request.Sequence = FServer.Record(request);
    FRequest = std::move(request);

    OnWorker(
        [this]() {
          TOutcome outcome;
          if (std::string breach = BodyBreach(FRequest); !breach.empty()) {
            outcome.Reply = ErrorReply(400, "Bad Request", breach);
            return outcome;
          }
          outcome.Fault = FServer.TakeFault(FRequest);
          if (!outcome.Fault || outcome.Fault->When == TSimWhen::After) {
            outcome.Reply = FServer.RunHandler(FRequest);
          }
          return outcome;
        },
        [this](TOutcome AOutcome) {
          FFault = std::move(AOutcome.Fault);
          if (!FFault) {
            Send(std::move(AOutcome.Reply));
          } else if (FFault->When == TSimWhen::Before) {
            AfterDelay([this] { ActBefore(); });
          } else {
            FReply = std::move(AOutcome.Reply);
            AfterDelay([this] { ActAfter(); });
          }
        });
  }

  // Runs AWork on the worker for the request's size, then AThen with its result back on the
  // server's thread. While the worker has it, the server's thread touches nothing AWork does.
  template <typename Work, typename Then>
  void OnWorker(Work AWork, Then AThen) {
    TWorker& worker = FRequest.Body.size() > kSimLargeBody ? FServer.Large : FServer.Small;
    worker.Post([self = shared_from_this(), AWork, AThen]() mutable {
      auto result = AWork();
      const auto executor = self->FSocket.get_executor();
      // The session goes with the result: its last owner must be on the server's thread.
      asio::post(executor, [self = std::move(self), AThen, result = std::move(result)]() mutable {
        if (!self->FClosed) AThen(std::move(result));
      });
    });
  }

  // Hangs or drops the connection as the fault says; false when the fault lets a reply go.
  bool Interrupted() {
    switch (FFault->Action) {
      case TSimAction::Hang:
        Hang();
        return true;
      case TSimAction::Drop:
        Close();
        return true;
      case TSimAction::Reply:
        break;
    }
    return false;
  }

  void ActBefore() {
    if (Interrupted()) return;
    if (FFault->Status || FFault->Body) {
      TSimReply reply;
      ApplyReplacements(reply);
      Send(std::move(reply));
    } else {
      OnWorker([this] { return FServer.RunHandler(FRequest); },
               [this](TSimReply AReply) { Send(std::move(AReply)); });
    }
  }

  void ActAfter() {
    if (Interrupted()) return;
    TSimReply reply = std::move(FReply);
    ApplyReplacements(reply);
    Send(std::move(reply));
  }

  void ApplyReplacements(TSimReply& AReply) const {
    if (FFault->Status) AReply.Status = *FFault->Status;
    if (FFault->Body) {
      AReply.Body = *FFault->Body;
      // Send prefers a stream over a body, so a stream left here would hide the replacement.
      AReply.Stream = nullptr;
    }
    if (FFault->ContentType) AReply.ContentType = *FFault->ContentType;
  }

  template <typename Next>
  void AfterDelay(Next ANext) {
    // Without a delay the action runs at once inside the caller. Otherwise the wait holds the
    // session, which keeps the bare this captured in ANext valid.
    if (FFault->Delay.count() <= 0) {
      ANext();
      return;
    }
    FTimer.expires_after(FFault->Delay);
    FTimer.async_wait([self = shared_from_this(), ANext](beast::error_code AError) {
      if (!AError) ANext();
    });
  }

  // Reads until the client closes its end: no reply byte is ever sent.
  void Hang() {
    ReleaseBody();
    Discard();
  }

  // After a refusal: closed at once, a socket with unread bytes resets the connection, and the
  // client may lose the reply it was sent. So the server stops sending and reads what the
  // client still sends, without keeping it, until the client closes or the head's time is up.
  void Linger() {
    beast::error_code ignored;
    FSocket.shutdown(tcp::socket::shutdown_send, ignored);
    Wait();  // it gives up its place to a new connection like any slow client
    Arm(FLimits.HeadTimeout);
    Discard();
  }
  // Reads and drops what the client sends until it closes its end.
  void Discard() {
    FSocket.async_read_some(asio::buffer(FScratch),
                            [self = shared_from_this()](beast::error_code AError, std::size_t) {
                              if (AError) {
                                self->Close();
                              } else {
                                self->Discard();
                              }
                            });
  }

  // The body is done with once its reply is on its way.
  void ReleaseBody() {
    FServer.ReleaseBody(FBodyBytes);
    FBodyBytes = 0;
    FRequest.Body = std::string();
  }

  void Send(TSimReply AReply) {
    ReleaseBody();
    if (AReply.Stream) {
      SendStreamed(std::move(AReply));
      return;
    }
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(AReply.Status),
        FVersion);
    response->set(http::field::content_type, AReply.ContentType);
    for (const auto& [name, value] : AReply.Headers) response->insert(name, value);
    response->body() = std::move(AReply.Body);
    response->keep_alive(FKeepAlive);
    response->prepare_payload();
    Arm(FLimits.ReadTimeout);  // a client that reads nothing must not keep its place
    http::async_write(FSocket,
                      *response,
                      [self = shared_from_this(), response](beast::error_code AError, std::size_t) {
                        self->Disarm();
                        if (!AError && self->FRefused) {
                          self->Linger();
                        } else if (AError || !self->FKeepAlive) {
                          self->Close();
                        } else {
                          self->ReadRequest();
                        }
                      });
  }

  // Chunked, so the client learns no size in advance; the connection ends with the body.
  void SendStreamed(TSimReply AReply) {
    // The header is built by hand and goes out as the first piece; from then on each finished
    // write asks for the next one.
    FStream = std::move(AReply.Stream);
    const auto reason = http::obsolete_reason(static_cast<http::status>(AReply.Status));
    FPiece = fmt::format("HTTP/1.1 {} {}\r\nContent-Type: {}\r\n",
                         AReply.Status,
                         std::string_view(reason.data(), reason.size()),
                         AReply.ContentType);
    for (const auto& [name, value] : AReply.Headers) {
      FPiece += fmt::format("{}: {}\r\n", name, value);
    }
    FPiece += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    WritePiece(false);
  }

  void WritePiece(bool ALast) {
    Arm(FLimits.ReadTimeout);
    asio::async_write(FSocket,
                      asio::buffer(FPiece),
                      [self = shared_from_this(), ALast](beast::error_code AError, std::size_t) {
                        self->Disarm();
                        if (AError || ALast) {
                          self->Close();
                        } else {
                          self->NextPiece();
                        }
                      });
  }

  void NextPiece() {
    std::string piece;
    try {
      piece = FStream();
    } catch (...) {
      // The status line is already sent, so no error reply is possible. Closing without the final
      // chunk lets the client see that the body is incomplete.
      Close();
      return;
    }
    // An empty piece means the stream has ended. It could not be sent as data anyway, since a
    // chunk of size 0 is the end marker.
    if (piece.empty()) {
      FPiece = "0\r\n\r\n";
      WritePiece(true);
      return;
    }
    // A chunk is its size in hexadecimal, then the bytes, each followed by a line break: 26 bytes
    // are announced as "1a".
    FPiece = fmt::format("{:x}\r\n", piece.size());
    FPiece += piece;
    FPiece += "\r\n";
    WritePiece(false);
  }

  static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

  tcp::socket FSocket;
  asio::steady_timer FTimer;
  asio::steady_timer FDeadline;
  TSimServer::TImpl& FServer;
  const std::uint64_t FId;
  TSimLimits FLimits;  // of the request being read
  beast::flat_buffer FBuffer;
  std::optional<http::request_parser<http::string_body>> FParser;
  std::uint64_t FRequestsSeen = 0;
  bool FKeepAlive = true;
  unsigned FVersion = 11;
  bool FWaiting = false;
  TSteadyTime FWaitingSince;
  bool FClosed = false;
  bool FRefused = false;       // answered without reading its body: the connection ends
  std::uint64_t FArmed = 0;    // the deadline's generation
  std::size_t FBodyBytes = 0;  // of the budget, held for the request's body
  TSimRequest FRequest;
  std::optional<TSimFault> FFault;
  TSimReply FReply;
  TSimBodyStream FStream;
  std::string FPiece;
  std::array<char, 4096> FScratch{};
};

}  // namespace

bool TSimServer::TImpl::EvictLongestWaiting() {
  std::shared_ptr<TSession> victim;
  std::optional<TSteadyTime> since;
  std::erase_if(Sessions, [&](const std::weak_ptr<TSession>& AWeak) {
    std::shared_ptr<TSession> session = AWeak.lock();
    if (!session) return true;
    const std::optional<TSteadyTime> waiting = session->WaitingSince();
    if (waiting && (!since || *waiting < *since)) {
      since = waiting;
      victim = std::move(session);
    }
    return false;
  });
  if (!victim) return false;
  victim->Close();
  return true;
}

void TSimServer::TImpl::Accept() {
  Acceptor->async_accept([this](beast::error_code AError, tcp::socket ASocket) {
    if (!Acceptor->is_open()) return;
    if (!AError) {
      const std::size_t maxConnections = CurrentLimits().MaxConnections;
      std::erase_if(Sessions, [](const std::weak_ptr<TSession>& AWeak) { return AWeak.expired(); });
      if (OpenConnections >= maxConnections && !EvictLongestWaiting()) {
        beast::error_code ignored;
        ASocket.close(ignored);
      } else {
        auto session = std::make_shared<TSession>(std::move(ASocket), *this, NextConnection++);
        Sessions.push_back(session);
        session->Start();
      }
    }
    Accept();
  });
}

// ---- faults ------------------------------------------------------------------------------------

TSimFault TSimFault::Canned(std::string ABody, TSimWhen AWhen) {
  // With Before the handler is skipped and the body goes out with a default reply's status; with
  // After the handler runs and keeps its status and headers.
  TSimFault fault;
  fault.When = AWhen;
  fault.Body = std::move(ABody);
  return fault;
}

TSimFault TSimFault::WithStatus(int AStatus, std::optional<std::string> ABody, TSimWhen AWhen) {
  TSimFault fault;
  fault.When = AWhen;
  fault.Status = AStatus;
  // Before the handler there is no body to keep: the reply is empty unless one is given.
  fault.Body = ABody ? std::move(ABody)
                     : (AWhen == TSimWhen::Before ? std::optional<std::string>("") : std::nullopt);
  return fault;
}

// The real reply is still sent. Before puts the wait ahead of the handler, After puts it between
// the handler and the sending.
TSimFault TSimFault::Delayed(std::chrono::milliseconds ADelay, TSimWhen AWhen) {
  TSimFault fault;
  fault.When = AWhen;
  fault.Delay = ADelay;
  return fault;
}

TSimFault TSimFault::Hang(TSimWhen AWhen) {
  TSimFault fault;
  fault.When = AWhen;
  fault.Action = TSimAction::Hang;
  return fault;
}

TSimFault TSimFault::Drop(TSimWhen AWhen) {
  TSimFault fault;
  fault.When = AWhen;
  fault.Action = TSimAction::Drop;
  return fault;
}

TSimFault TSimFault::NotJson(TSimWhen AWhen) {
  TSimFault fault;
  fault.When = AWhen;
  fault.Body = std::string(kSimNotJsonBody);
  fault.ContentType = "text/html";
  return fault;
}

TSimFault TSimFault::DropReused(TSimWhen AWhen) {
  // Acts like a server that closes an idle kept-alive connection: the first request on each
  // connection passes and uses up none of the fault's Times.
  TSimFault fault = Drop(AWhen);
  fault.OnlyReused = true;
  return fault;
}

// ---- requests ----------------------------------------------------------------------------------

std::size_t TSimRequest::HeaderCount(std::string_view AName) const {
  return static_cast<std::size_t>(
      std::count_if(Headers.begin(), Headers.end(), [AName](const auto& AHeader) {
        return EqualsIgnoringCase(AHeader.first, AName);
      }));
}

// The first of several equal names wins; a missing header gives no value, unlike one that is
// present but empty.
std::optional<std::string> TSimRequest::Header(std::string_view AName) const {
  for (const auto& [name, value] : Headers) {
    if (EqualsIgnoringCase(name, AName)) return value;
  }
  return std::nullopt;
}

std::string SimDataDir() {
#ifdef TIDORA_SIM_DATA_DIR
  return TIDORA_SIM_DATA_DIR;
#else
  return "simulator";
#endif
}

// ---- the server --------------------------------------------------------------------------------

TSimServer::TSimServer()
    : FImpl(std::make_unique<TImpl>()), FData(std::make_unique<TJSONValue>(TJSONValue::object())) {}

// The thread must be joined before FImpl goes, as destroying a joinable std::thread ends the
// program.
TSimServer::~TSimServer() {
  Stop();
}

std::uint16_t TSimServer::Start(std::uint16_t APort, const std::string& ABindAddress) {
  Stop();
  auto io = std::make_unique<asio::io_context>(1);
  auto acceptor = std::make_unique<tcp::acceptor>(*io);
  const tcp::endpoint endpoint(asio::ip::make_address(ABindAddress), APort);
  acceptor->open(endpoint.protocol());
  acceptor->set_option(asio::socket_base::reuse_address(true));
  acceptor->bind(endpoint);
  acceptor->listen(asio::socket_base::max_listen_connections);
  FImpl->Port = acceptor->local_endpoint().port();
  FImpl->Address = ABindAddress;
  FImpl->Io = std::move(io);
  FImpl->Acceptor = std::move(acceptor);
  FImpl->Small.Start();
  FImpl->Large.Start();
  FImpl->Accept();
  FImpl->Thread = std::thread([io = FImpl->Io.get()] {
    for (;;) {
      try {
        io->run();
        return;
      } catch (...) {  // a fault in one connection must not end the server
      }
    }
  });
  return FImpl->Port;
}

void TSimServer::Stop() {
  if (!FImpl->Io) return;
  FImpl->Io->stop();
  if (FImpl->Thread.joinable()) FImpl->Thread.join();
  beast::error_code ignored;
  FImpl->Acceptor->close(ignored);
  FImpl->Acceptor.reset();
  // A request in a worker posts its reply to the stopped context, which drops it with the
  // rest; the requests waiting for a worker are dropped here.
  FImpl->Small.Stop();
  FImpl->Large.Stop();
  FImpl->Sessions.clear();
  // Destroying the context destroys the pending operations and with them every session, which
  // closes its socket: a hanging client sees its connection end.
  FImpl->Io.reset();
}

bool TSimServer::IsRunning() const {
  return FImpl->Io != nullptr;
}

std::uint16_t TSimServer::Port() const {
  return FImpl->Port;
}

std::string TSimServer::BaseURL() const {
  const bool v6 = FImpl->Address.find(':') != std::string::npos;
  return fmt::format("http://{}{}{}:{}/",
                     v6 ? "[" : "",
                     FImpl->Address,
                     v6 ? "]" : "",
                     FImpl->Port);
}

void TSimServer::Handle(std::string APath, TSimHandler AHandler) {
  std::lock_guard lock(FImpl->Mutex);
  FImpl->Handlers.insert_or_assign(std::move(APath), std::move(AHandler));
}

void TSimServer::RemoveHandler(std::string_view APath) {
  std::lock_guard lock(FImpl->Mutex);
  const auto it = FImpl->Handlers.find(APath);
  if (it != FImpl->Handlers.end()) FImpl->Handlers.erase(it);
}

void TSimServer::SetFault(std::string APath, TSimFault AFault) {
  std::lock_guard lock(FImpl->Mutex);
  // Replaces an earlier fault of the path whole, including what was left of its Times.
  FImpl->Faults.insert_or_assign(std::move(APath), std::move(AFault));
}

void TSimServer::ClearFault(std::string_view APath) {
  std::lock_guard lock(FImpl->Mutex);
  const auto it = FImpl->Faults.find(APath);
  if (it != FImpl->Faults.end()) FImpl->Faults.erase(it);
}

void TSimServer::ClearFaults() {
  std::lock_guard lock(FImpl->Mutex);
  FImpl->Faults.clear();
}

void TSimServer::SetLimits(const TSimLimits& ALimits) {
  std::lock_guard lock(FImpl->Mutex);
  // Lower log limits take effect when the next request is recorded; the log is not trimmed here.
  FImpl->Limits = ALimits;
}

TSimLimits TSimServer::Limits() const {
  std::lock_guard lock(FImpl->Mutex);
  return FImpl->Limits;
}

std::size_t TSimServer::OpenConnections() const {
  return FImpl->OpenConnections;
}

std::vector<TSimRequest> TSimServer::Requests() const {
  std::lock_guard lock(FImpl->Mutex);
  return {FImpl->Log.begin(), FImpl->Log.end()};
}

std::vector<TSimRequest> TSimServer::Requests(std::string_view APath) const {
  std::lock_guard lock(FImpl->Mutex);
  std::vector<TSimRequest> result;
  for (const auto& request : FImpl->Log) {
    if (request.Path == APath) result.push_back(request);
  }
  return result;
}

std::size_t TSimServer::RequestCount(std::string_view APath) const {
  std::lock_guard lock(FImpl->Mutex);
  return static_cast<std::size_t>(
      std::count_if(FImpl->Log.begin(), FImpl->Log.end(), [APath](const TSimRequest& ARequest) {
        return ARequest.Path == APath;
      }));
}

void TSimServer::ClearRequests() {
  std::lock_guard lock(FImpl->Mutex);
  FImpl->Log.clear();
  // Reset together with the log, or Record would trim new entries for bytes no longer held. The
  // sequence numbers run on.
  FImpl->LoggedBytes = 0;
}

bool TSimServer::WaitForRequests(std::size_t ACount, std::chrono::milliseconds ATimeout) const {
  std::unique_lock lock(FImpl->Mutex);
  // Counts what the log holds now, earlier requests included, so clear it first to wait for new
  // ones. Trimming keeps the log within its limits, and a count above them runs into the timeout,
  // which returns false.
  return FImpl->LogChanged.wait_for(lock, ATimeout, [&] { return FImpl->Log.size() >= ACount; });
}

void TSimServer::SetData(TJSONValue AData) {
  std::lock_guard lock(FDataMutex);
  *FData = std::move(AData);
}

bool TSimServer::LoadData(const std::string& AFile, std::string& AError) {
  std::ifstream file(AFile, std::ios::binary);
  if (!file) {
    AError = "cannot open " + AFile;
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  // Read and parsed before the data lock is taken, so a file that fails leaves the current data as
  // it was. Valid JSON that is not an object, such as "[]", is refused too.
  std::optional<TJSONValue> data = ParseJson(text.str());
  if (!data || !data->is_object()) {
    AError = AFile + " is not a JSON object";
    return false;
  }
  SetData(std::move(*data));
  return true;
}

}  // namespace tidora
