#pragma once
// The stand-in Norvane server: an HTTP server on threads of its own that answers each endpoint
// from a handler, records every request in order and can be told to misbehave per endpoint.
// Tests start it in-process on an ephemeral loopback port; norvane-sim runs it as a program.
//
// Adding an endpoint:
//   Server.Handle("Logon", [&](const TSimRequest& R) { return TSimReply{200, Body}; });
// Handlers run one at a time on the server's worker, except that a request with a large body
// (over kSimLargeBody) runs on a second worker beside it: a client that sends a heavy body then
// never makes a log-on wait behind its parse.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Json.h"
#include "simulator/TokenStore.h"

namespace tidora {

using TSimHeaders = std::vector<std::pair<std::string, std::string>>;

struct TSimRequest {
  std::string Method;            // as sent: "GET", "POST"
  std::string Path;              // the target after its leading "/", without a query: "Logon"
  std::string Target;            // the whole request target: "/Logon"
  TSimHeaders Headers;           // in arrival order, names as sent
  std::string Body;              // also read for GET: this protocol's GET carries a body
  std::uint64_t Connection = 0;  // the connection it came on, numbered from 1 as accepted
  bool Reused = false;           // not the first request on that connection
  bool Handled = false;          // its handler ran, so whatever the handler stores is stored
  std::uint64_t Sequence = 0;    // numbered from 1 in the order of arrival

  // Header names compare without regard to case.
  std::size_t HeaderCount(std::string_view AName) const;
  std::optional<std::string> Header(std::string_view AName) const;  // the first one
};

// Produces a streamed reply body piece by piece (sent chunked); an empty piece ends it.
using TSimBodyStream = std::function<std::string()>;

struct TSimReply {
  TSimReply() = default;
  TSimReply(int AStatus,
            std::string ABody,
            std::string AContentType = "application/json",
            TSimHeaders AHeaders = {})
      : Status(AStatus),
        Body(std::move(ABody)),
        ContentType(std::move(AContentType)),
        Headers(std::move(AHeaders)) {}

  int Status = 200;
  std::string Body;
  std::string ContentType = "application/json";
  TSimHeaders Headers;    // sent in addition to Content-Type and the framing headers
  TSimBodyStream Stream;  // when set, the body comes from here and Body is not sent
};

using TSimHandler = std::function<TSimReply(const TSimRequest&)>;

// Whether a fault acts before the handler runs (nothing is stored) or after it (stored).
enum class TSimWhen { Before, After };
enum class TSimAction {
  Reply,  // send a reply (the handler's, or the fault's replacement)
  Hang,   // send nothing and keep the connection open until the client gives up
  Drop,   // close the connection without a reply byte
};

// One misbehaviour of an endpoint. Before: wait Delay, then hang, drop, send the replacement
// (when Status or Body is set) without running the handler, or run the handler and send its
// reply. After: run the handler, wait Delay, then hang, drop, or send the handler's reply with
// the replacements applied.
struct TSimFault {
  TSimWhen When = TSimWhen::Before;
  TSimAction Action = TSimAction::Reply;
  std::optional<int> Status;
  std::optional<std::string> Body;
  std::optional<std::string> ContentType;
  std::chrono::milliseconds Delay{0};
  int Times = -1;           // how many more requests it applies to; -1 until cleared
  bool OnlyReused = false;  // applies only to a request that came on a reused connection
  // When set, applies only to the requests it accepts; the others pass as if there were no
  // fault and do not use it up. Called on a worker of the server.
  std::function<bool(const TSimRequest&)> Only;

  static TSimFault Canned(std::string ABody, TSimWhen AWhen = TSimWhen::Before);
  static TSimFault WithStatus(int AStatus,
                              std::optional<std::string> ABody = std::nullopt,
                              TSimWhen AWhen = TSimWhen::Before);
  static TSimFault Delayed(std::chrono::milliseconds ADelay, TSimWhen AWhen = TSimWhen::Before);
  static TSimFault Hang(TSimWhen AWhen = TSimWhen::Before);
  static TSimFault Drop(TSimWhen AWhen = TSimWhen::Before);
  static TSimFault NotJson(TSimWhen AWhen = TSimWhen::Before);
  // Drops a request that came on a kept-alive connection, after reading it: what a server
  // that closed an idle connection at the wrong moment looks like to the client.
  static TSimFault DropReused(TSimWhen AWhen = TSimWhen::Before);

  TSimFault& Repeat(int ATimes) {
    Times = ATimes;
    return *this;
  }
};

// The body of the NotJson fault.
inline constexpr std::string_view kSimNotJsonBody =
    "<html><body><h1>502 Bad Gateway</h1></body></html>";

// What one client may take of the server, and what all of them together may.
// - Time: a connection waiting for a request's first byte is closed after ReadTimeout; from
//   that byte the head must be whole within HeadTimeout, and from the head's end the body within
//   ReadTimeout; a reply the client does not take within ReadTimeout ends the connection.
//   When MaxConnections are open, a new connection takes the place of the one that
//   has waited longest for its client (idle, or in the middle of a head or body); only when
//   every connection is being answered is the new one closed at once.
// - Memory: a body past MaxBodyBytes is refused 413 before it is read, and one over
//   kSimLargeBody that would take the large bodies held at once past MaxBodyBytesInFlight is
//   refused 503 ("try again"). A body is held until its reply is sent. A body past the JSON limits
//   of its endpoint (the terminal's own reply limits, BackOfficeReplyLimits, and kMaxJsonDepth) is
//   refused 400 before any handler parses it. The head may take 8 KiB (431 beyond). The request log
//   keeps the newest requests, at most MaxLoggedRequests of them and, beyond the newest one, at
//   most MaxLoggedBytes of heads and bodies.
struct TSimLimits {
  std::chrono::milliseconds ReadTimeout{30000};
  std::chrono::milliseconds HeadTimeout{5000};
  std::size_t MaxConnections = 128;
  std::size_t MaxBodyBytes = std::size_t{8} * 1024 * 1024;
  std::size_t MaxBodyBytesInFlight = std::size_t{64} * 1024 * 1024;
  std::size_t MaxLoggedRequests = 10000;
  std::size_t MaxLoggedBytes = std::size_t{32} * 1024 * 1024;
};

// A body larger than this is handled on the worker of large bodies.
inline constexpr std::size_t kSimLargeBody = std::size_t{64} * 1024;

// The folder of the demo data files (the source's simulator/ folder).
std::string SimDataDir();

class TSimServer {
 public:
  TSimServer();
  ~TSimServer();  // stops the server
  TSimServer(const TSimServer&) = delete;
  TSimServer& operator=(const TSimServer&) = delete;

  // Binds and starts serving: one thread reads and writes every connection, two workers run
  // the handlers. APort 0 takes a free port. Returns the port. Throws std::system_error when
  // the address cannot be bound.
  std::uint16_t Start(std::uint16_t APort = 0, const std::string& ABindAddress = "127.0.0.1");
  // Closes every connection (a hanging client sees its connection end) and joins the threads.
  void Stop();
  bool IsRunning() const;
  std::uint16_t Port() const;
  std::string BaseURL() const;  // "http://127.0.0.1:PORT/"

  // The handler of the endpoint APath (no leading "/"); replaces an earlier one. A path with no
  // handler is answered 404 with a "Response" body.
  void Handle(std::string APath, TSimHandler AHandler);
  void RemoveHandler(std::string_view APath);

  // The fault of the endpoint APath; the empty path stands for every endpoint without a fault
  // of its own.
  void SetFault(std::string APath, TSimFault AFault);
  void ClearFault(std::string_view APath);
  void ClearFaults();

  // Apply to connections and requests from now on.
  void SetLimits(const TSimLimits& ALimits);
  TSimLimits Limits() const;
  // Connections open at this moment.
  std::size_t OpenConnections() const;

  // The requests received, in order of arrival, whatever their fault did with them: all of
  // them, unless the log's limits made it drop the oldest.
  std::vector<TSimRequest> Requests() const;
  std::vector<TSimRequest> Requests(std::string_view APath) const;
  std::size_t RequestCount(std::string_view APath) const;
  void ClearRequests();
  // Waits until the log holds at least ACount requests; false on time-out.
  bool WaitForRequests(std::size_t ACount, std::chrono::milliseconds ATimeout) const;

  TTokenStore& Tokens() { return FTokens; }

  // The server's data, loaded from the data file; handlers and tests reach it under a lock.
  template <typename F>
  decltype(auto) WithData(F&& AFunc) {
    std::lock_guard lock(FDataMutex);
    return std::forward<F>(AFunc)(*FData);
  }
  void SetData(TJSONValue AData);
  // Reads a JSON file into the data; false with AError set when it cannot be read or parsed.
  bool LoadData(const std::string& AFile, std::string& AError);

  struct TImpl;  // the connections' shared state; SimServer.cpp only

 private:
  std::unique_ptr<TImpl> FImpl;
  TTokenStore FTokens;
  std::mutex FDataMutex;
  std::unique_ptr<TJSONValue> FData;
};

}  // namespace tidora
