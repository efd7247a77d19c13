// norvane-sim: the stand-in Norvane server as a program, for the demo and for trying the
// terminal by hand. Serves until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <pthread.h>

#include "simulator/Endpoints.h"
#include "simulator/Options.h"
#include "simulator/SimServer.h"

namespace {

int Fail(const std::string& AMessage) {
  std::fprintf(stderr, "norvane-sim: %s\n%s", AMessage.c_str(), tidora::SimUsage().c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const tidora::TSimOptions options =
      tidora::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (options.Help) {
    std::fputs(tidora::SimUsage().c_str(), stdout);
    return 0;
  }
  if (!options.Error.empty()) return Fail(options.Error);

  // Blocked before the server's threads start, so only sigwait below receives them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  tidora::TSimServer server;
  tidora::RegisterAllEndpoints(server);
  if (std::string error; !tidora::ApplySimOptions(server, options, error)) return Fail(error);
  try {
    server.Start(options.Port, options.BindAddress);
  } catch (const std::exception& e) {
    return Fail("cannot listen on " + options.BindAddress + ":" + std::to_string(options.Port) +
                ": " + e.what());
  }
  std::printf("norvane-sim listening on %s\n", server.BaseURL().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
