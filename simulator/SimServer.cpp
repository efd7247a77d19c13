/*
 * Runs an HTTP server on one background thread that accepts connections, reads requests, runs the
 * handlers and writes the replies, so a slow handler holds up the other connections. Each request
 * is logged first, then matched against the injected faults, and then answered by the handler of
 * its path or by the fault. A session loops from reply to next read while the connection is kept
 * alive. Callers on other threads change handlers, faults and limits and read the log through one
 * mutex, while the JSON data has its own. Stop joins the thread before it tears down the sockets.
 */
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

namespace tidora {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Larger posts than any the terminal sends; a request past it closes the connection.
constexpr std::uint64_t kMaxRequestBody = 64u * 1024u * 1024u;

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

}  // namespace

// ---- shared state ------------------------------------------------------------------------------

struct TSimServer::TImpl {
  // Guards the handlers, faults, log and limits. It is not recursive and is released before a
  // handler runs, so a handler may itself call Handle, SetFault or Requests.
  mutable std::mutex Mutex;
  mutable std::condition_variable LogChanged;
  std::map<std::string, TSimHandler, std::less<>> Handlers;
  // Keyed by path; the empty key holds the fault for paths that have none of their own.
  std::map<std::string, TSimFault, std::less<>> Faults;
  std::deque<TSimRequest> Log;
  std::size_t LoggedBytes = 0;  // of the bodies in Log
  std::uint64_t NextSequence = 1;
  TSimLimits Limits;  // under Mutex
  // Atomic because callers read it without the mutex. It stands before Io so that it outlives the
  // sessions, which count themselves out when the context is destroyed.
  std::atomic<std::size_t> OpenConnections{0};

  // Touched only by Start/Stop and the server thread.
  std::unique_ptr<asio::io_context> Io;
  // Declared after Io, and so destroyed before it: an acceptor must not outlive its context.
  std::unique_ptr<tcp::acceptor> Acceptor;
  std::thread Thread;
  std::uint64_t NextConnection = 1;
  std::uint16_t Port = 0;
  std::string Address;

  void Accept();

  // Numbers the request and stores it; the returned number lets RunHandler find the entry again.
  // With a limit of 3 requests, a fourth pushes out the first, and a single body over the byte
  // limit stays until the next request arrives.
  std::uint64_t Record(TSimRequest ARequest) {
    std::lock_guard lock(Mutex);
    ARequest.Sequence = NextSequence++;
    const std::uint64_t sequence = ARequest.Sequence;
    LoggedBytes += ARequest.Body.size();
    Log.push_back(std::move(ARequest));
    // A client that posts large bodies without end must not grow the server without end: the
    // oldest go first, and the newest always stays, so a test sees what it just sent.
    while (Log.size() > 1 &&
           (Log.size() > Limits.MaxLoggedRequests || LoggedBytes > Limits.MaxLoggedBytes)) {
      LoggedBytes -= Log.front().Body.size();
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

// One client connection. Nobody else stores the session: each pending operation holds a shared
// pointer to it, and when the last one finishes without starting another, the session is destroyed
// and its connection no longer counts.
class TSession : public std::enable_shared_from_this<TSession> {
 public:
  TSession(tcp::socket ASocket,
           TSimServer::TImpl& AServer,
           std::uint64_t AId,
           std::chrono::milliseconds AReadTimeout)
      : FSocket(std::move(ASocket)),
        FTimer(FSocket.get_executor()),
        FDeadline(FSocket.get_executor()),
        FServer(AServer),
        FId(AId),
        FReadTimeout(AReadTimeout) {
    ++FServer.OpenConnections;
  }
  ~TSession() { --FServer.OpenConnections; }
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  void Start() { ReadRequest(); }

 private:
  void ReadRequest() {
    // A parser serves one message, so each request gets a new one. FBuffer is kept across
    // requests, because a read may already have taken in the start of the next one.
    FParser.emplace();
    FParser->body_limit(kMaxRequestBody);
    // One deadline for the whole request, not one per read: a client that sends a byte now
    // and then would otherwise hold the connection for ever.
    FDeadline.expires_after(FReadTimeout);
    FDeadline.async_wait([self = shared_from_this()](beast::error_code AError) {
      // Cancelling the timer also completes this wait, but with an error; just a deadline that
      // really passed closes the connection.
      if (!AError) self->Close();
    });
    http::async_read(FSocket,
                     FBuffer,
                     *FParser,
                     [self = shared_from_this()](beast::error_code AError, std::size_t) {
                       self->OnRequest(AError);
                     });
  }

  void OnRequest(beast::error_code AError) {
    // The deadline covers reading alone; handler time, fault delays and a deliberate hang are not
    // cut short by it.
    FDeadline.cancel();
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
    // False for the first request on a connection and true for each later one, which is what
    // OnlyReused faults go by.
    request.Reused = FRequestsSeen++ > 0;
    FKeepAlive = message.keep_alive();
    FVersion = message.version();

    // Logged before any fault acts, so a request that is dropped or left hanging still shows up.
    // Record works on a copy, hence the number is put back into this one.
    request.Sequence = FServer.Record(request);
    FFault = FServer.TakeFault(request);
    FRequest = std::move(request);

    if (!FFault) {
      Send(FServer.RunHandler(FRequest));
    } else if (FFault->When == TSimWhen::Before) {
      AfterDelay([this] { ActBefore(); });
    } else {
      // The handler runs before the fault acts, so its changes to the data stand even when the
      // client never gets the reply.
      FReply = FServer.RunHandler(FRequest);
      AfterDelay([this] { ActAfter(); });
    }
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

  // A fault that sets a status or body answers in the handler's place; one that merely delays goes
  // on to the real handler.
  void ActBefore() {
    if (Interrupted()) return;
    if (FFault->Status || FFault->Body) {
      TSimReply reply;
      ApplyReplacements(reply);
      Send(std::move(reply));
    } else {
      Send(FServer.RunHandler(FRequest));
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
    // The bytes are thrown away; reading is how the server notices that the client has gone and
    // the session can end.
    FSocket.async_read_some(asio::buffer(FScratch),
                            [self = shared_from_this()](beast::error_code AError, std::size_t) {
                              if (AError) {
                                self->Close();
                              } else {
                                self->Hang();
                              }
                            });
  }

  void Send(TSimReply AReply) {
    if (AReply.Stream) {
      SendStreamed(std::move(AReply));
      return;
    }
    // The write refers to this object until it completes, so the completion handler shares its
    // ownership.
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(AReply.Status),
        FVersion);
    response->set(http::field::content_type, AReply.ContentType);
    // insert adds a line per entry, so a name may occur several times in the reply, where set
    // would keep one.
    for (const auto& [name, value] : AReply.Headers) response->insert(name, value);
    response->body() = std::move(AReply.Body);
    response->keep_alive(FKeepAlive);
    // Sets Content-Length from the body, so it has to come after the body is filled.
    response->prepare_payload();
    http::async_write(FSocket,
                      *response,
                      [self = shared_from_this(), response](beast::error_code AError, std::size_t) {
                        if (AError || !self->FKeepAlive) {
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
    // The buffer points into FPiece, which is why that is a member and is refilled only after the
    // previous write has completed.
    asio::async_write(FSocket,
                      asio::buffer(FPiece),
                      [self = shared_from_this(), ALast](beast::error_code AError, std::size_t) {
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

  // May run more than once, for instance from the deadline and then from the read it aborts, so
  // errors are ignored. Cancelling the timers and closing the socket completes what is pending,
  // which releases the session.
  void Close() {
    beast::error_code ignored;
    FTimer.cancel();
    FDeadline.cancel();
    FSocket.shutdown(tcp::socket::shutdown_both, ignored);
    FSocket.close(ignored);
  }

  tcp::socket FSocket;
  asio::steady_timer FTimer;
  asio::steady_timer FDeadline;
  TSimServer::TImpl& FServer;
  const std::uint64_t FId;
  const std::chrono::milliseconds FReadTimeout;
  beast::flat_buffer FBuffer;
  std::optional<http::request_parser<http::string_body>> FParser;
  std::uint64_t FRequestsSeen = 0;
  bool FKeepAlive = true;
  unsigned FVersion = 11;
  TSimRequest FRequest;
  std::optional<TSimFault> FFault;
  TSimReply FReply;
  TSimBodyStream FStream;
  std::string FPiece;
  std::array<char, 4096> FScratch{};
};

}  // namespace

void TSimServer::TImpl::Accept() {
  Acceptor->async_accept([this](beast::error_code AError, tcp::socket ASocket) {
    // A closed acceptor would fail every new accept at once, so the chain ends here instead of
    // starting another.
    if (!Acceptor->is_open()) return;
    if (!AError) {
      // Copied for each connection: changed limits apply from the next accept, while an open
      // session keeps the read timeout it began with.
      TSimLimits limits;
      {
        std::lock_guard lock(Mutex);
        limits = Limits;
      }
      // With a limit of 2 and two connections open, a third is closed without a reply and leaves
      // nothing in the log.
      if (OpenConnections >= limits.MaxConnections) {
        beast::error_code ignored;
        ASocket.close(ignored);
      } else {
        std::make_shared<TSession>(std::move(ASocket), *this, NextConnection++, limits.ReadTimeout)
            ->Start();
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

// Starting again replaces the running server but keeps its handlers, faults, log and data. The
// sockets are built in locals, so a bad address or a port in use throws and leaves the server
// stopped.
std::uint16_t TSimServer::Start(std::uint16_t APort, const std::string& ABindAddress) {
  Stop();
  auto io = std::make_unique<asio::io_context>(1);
  auto acceptor = std::make_unique<tcp::acceptor>(*io);
  const tcp::endpoint endpoint(asio::ip::make_address(ABindAddress), APort);
  acceptor->open(endpoint.protocol());
  // Lets a restart bind the same port while old connections on it are still winding down.
  acceptor->set_option(asio::socket_base::reuse_address(true));
  acceptor->bind(endpoint);
  acceptor->listen(asio::socket_base::max_listen_connections);
  // Asked of the socket, since port 0 makes the system choose one.
  FImpl->Port = acceptor->local_endpoint().port();
  FImpl->Address = ABindAddress;
  FImpl->Io = std::move(io);
  FImpl->Acceptor = std::move(acceptor);
  // Queued before the thread starts, because run returns at once when the context has no work.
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

// The order matters: once the thread is joined, nothing else touches the acceptor or the sessions.
// Since handlers run on that thread, a handler must not call this. A second call finds no context
// and returns.
void TSimServer::Stop() {
  if (!FImpl->Io) return;
  FImpl->Io->stop();
  if (FImpl->Thread.joinable()) FImpl->Thread.join();
  beast::error_code ignored;
  FImpl->Acceptor->close(ignored);
  FImpl->Acceptor.reset();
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
