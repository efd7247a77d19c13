// norvane-sim: the stand-in Norvane server as a program, for the demo and for trying the
// terminal by hand. Serves until SIGINT or SIGTERM.
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include <filesystem>

#include <pthread.h>

#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: norvane-sim [options]\n"
    "The stand-in Norvane server: answers the terminal's requests from a JSON data file.\n"
    "\n"
    "  --port N                 port to listen on (default 8090; 0 takes a free one)\n"
    "  --bind ADDRESS           address to listen on (default 127.0.0.1)\n"
    "  --data PATH              JSON data file, or a folder of them (default: the demo data)\n"
    "  --token-lifetime SECONDS lifetime of an issued access token (default 3600)\n"
    "  --help                   show this text\n";

template <typename T>
bool ParseNumber(std::string_view AText, T& AValue) {
  const char* end = AText.data() + AText.size();
  const auto [ptr, ec] = std::from_chars(AText.data(), end, AValue);
  return ec == std::errc() && ptr == end;
}

int Fail(const std::string& AMessage) {
  std::fprintf(stderr, "norvane-sim: %s\n%s", AMessage.c_str(), std::string(kUsage).c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint16_t port = 8090;
  std::string bindAddress = "127.0.0.1";
  std::string dataFile;
  long long lifetime = tidora::kDefaultTokenLifetime.count();

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(std::string(kUsage).c_str(), stdout);
      return 0;
    }
    if (i + 1 >= argc) return Fail("unknown option or missing value: " + std::string(arg));
    const std::string_view value = argv[++i];
    if (arg == "--port") {
      if (!ParseNumber(value, port)) return Fail("not a port: " + std::string(value));
    } else if (arg == "--bind") {
      bindAddress = value;
    } else if (arg == "--data") {
      dataFile = value;
    } else if (arg == "--token-lifetime") {
      if (!ParseNumber(value, lifetime) || lifetime < 0) {
        return Fail("not a number of seconds: " + std::string(value));
      }
    } else {
      return Fail("unknown option: " + std::string(arg));
    }
  }

  // Blocked before the server thread starts, so only sigwait below receives them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  tidora::TSimServer server;
  server.Tokens().SetLifetime(std::chrono::seconds(lifetime));
  tidora::RegisterAllEndpoints(server);
  {
    std::string error;
    const std::string path = dataFile.empty() ? tidora::SimDemoDataDir() : dataFile;
    const bool loaded = std::filesystem::is_directory(path)
                            ? tidora::LoadDataDir(server, path, error)
                            : server.LoadData(path, error);
    if (!loaded) return Fail(error);
  }
  try {
    server.Start(port, bindAddress);
  } catch (const std::exception& e) {
    return Fail("cannot listen on " + bindAddress + ":" + std::to_string(port) + ": " + e.what());
  }
  std::printf("norvane-sim listening on %s\n", server.BaseURL().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
