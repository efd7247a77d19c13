#pragma once
// norvane-sim's command line, read into options and applied to a server; in the library so the
// tests read and apply a command line exactly as the program does.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/SimServer.h"
#include "simulator/TokenStore.h"

namespace tidora {

// The --help text; it names the folder of the demo data this program reads by default.
std::string SimUsage();

struct TSimOptions {
  std::uint16_t Port = 8090;
  std::string BindAddress = "127.0.0.1";
  std::string Data;  // a file or a folder; empty: the demo data
  std::chrono::seconds TokenLifetime = kDefaultTokenLifetime;
  TTokenErrorForm TokenErrorForm = TTokenErrorForm::Response;
  bool Help = false;
  std::string Error;  // not empty: the command line was refused, for this reason
};

// AArgs without the program's name.
TSimOptions ParseSimOptions(const std::vector<std::string>& AArgs);

// The token settings of AOptions, and its data (or the demo data); false with AError set when
// the data cannot be read.
bool ApplySimOptions(TSimServer& AServer, const TSimOptions& AOptions, std::string& AError);

}  // namespace tidora
