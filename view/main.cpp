// The program's entry: its own options, then the terminal.
#include <cstdio>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "view/CommandLine.h"
#include "view/StartUp.h"

int main(int argc, char** argv) {
  // --help and --version answer without a display, so they are read before Qt starts.
  const tidora::TCommandLine commandLine =
      tidora::ParseCommandLine(std::vector<std::string>(argv, argv + argc));
  if (commandLine.Action != tidora::TCommandLine::TAction::Run) {
    std::fputs(commandLine.Message.c_str(), stdout);
    return 0;
  }
  // libcurl's global set-up once, before anything else runs, rather than implicitly inside the
  // first request.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const int rc = tidora::RunTidora(argc, argv);
  curl_global_cleanup();
  return rc;
}
