/*
 * Picks the action from the arguments and returns it with the text to print; nothing is printed
 * here. The first match decides, so "--version --help" gives Version. With no match the result
 * stays at Run with an empty message.
 */
#include "view/CommandLine.h"

namespace tidora {

namespace {

constexpr const char* kUsage =
    "Usage: tidora [--help] [--version] [Qt options]\n"
    "\n"
    "The Tidora staff terminal. It reads its settings from Tidora.ini in the folder \"tidora\"\n"
    "of the user's configuration folder and talks to the Norvane server named there.\n"
    "\n"
    "  --help      show this text and end\n"
    "  --version   show the program's version and end\n"
    "\n"
    "Qt options are Qt's: -platform offscreen|xcb|wayland|linuxfb|eglfs chooses how the window\n"
    "is shown (the environment variable QT_QPA_PLATFORM does the same).\n";

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& AArgs) {
  TCommandLine result;
  // Element 0 is the program's own name. An empty vector skips the loop and gives Run.
  for (std::size_t i = 1; i < AArgs.size(); ++i) {
    const std::string& arg = AArgs[i];
    if (arg == "--help" || arg == "-h") {
      result.Action = TCommandLine::TAction::Help;
      result.Message = kUsage;
      return result;
    }
    if (arg == "--version") {
      result.Action = TCommandLine::TAction::Version;
      result.Message = std::string("tidora ") + TIDORA_VERSION + "\n";
      return result;
    }
  }
  return result;
}

}  // namespace tidora
