#pragma once
// The program's own options. Every other argument is Qt's (-platform xcb, -style ...), which
// QApplication reads and removes; unknown ones it ignores.

#include <string>
#include <vector>

namespace tidora {

struct TCommandLine {
  enum class TAction { Run, Help, Version };
  TAction Action = TAction::Run;
  std::string Message;  // the text to print for Help and Version
};

TCommandLine ParseCommandLine(const std::vector<std::string>& AArgs);

}  // namespace tidora
