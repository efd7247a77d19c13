/*
 * Turns the argument list into a TSimOptions and applies that to a server in a second step, so a
 * command line can be checked without starting anything. Parsing stops at the first refusal and
 * leaves the reason in Error; the caller has to look at Help and Error before using the other
 * fields. Applying sets the token store first and then loads the data, from a folder or a single
 * file.
 */
#include "simulator/Options.h"

#include <charconv>
#include <filesystem>

#include "simulator/Endpoints.h"

namespace tidora {

namespace {

constexpr std::string_view kOtherOptions =
    "  --token-lifetime SECONDS lifetime of an issued access token (default 3600)\n"
    "  --token-error FORM       form of the code 900 reply to an unknown or expired token:\n"
    "                           Response (default) or MultiResponse\n"
    "  --help                   show this text\n";

template <typename T>
bool ParseNumber(std::string_view AText, T& AValue) {
  // The whole text must be the number and fit T: "80x" stops short of the end, and 70000 is out of
  // range for the 16-bit port, so both are refused.
  const char* end = AText.data() + AText.size();
  const auto [ptr, ec] = std::from_chars(AText.data(), end, AValue);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string SimUsage() {
  return "Usage: norvane-sim [options]\n"
         "The stand-in Norvane server: answers the terminal's requests from a JSON data file.\n"
         "\n"
         "  --port N                 port to listen on (default 8090; 0 takes a free one)\n"
         "  --bind ADDRESS           address to listen on (default 127.0.0.1)\n"
         "  --data PATH              JSON data file, or a folder of them (default: the demo\n"
         "                           data in " +
         SimDemoDataDir() + ")\n" + std::string(kOtherOptions);
}

TSimOptions ParseSimOptions(const std::vector<std::string>& AArgs) {
  TSimOptions options;
  for (std::size_t i = 0; i < AArgs.size(); ++i) {
    const std::string& arg = AArgs[i];
    if (arg == "--help" || arg == "-h") {
      options.Help = true;
      return options;
    }
    // Each option past the help flag takes a value, so a last argument standing alone is refused
    // before its name is looked at; an unknown name followed by a value gets as far as the final
    // else.
    if (i + 1 >= AArgs.size()) {
      options.Error = "unknown option or missing value: " + arg;
      return options;
    }
    const std::string& value = AArgs[++i];
    long long seconds = 0;
    if (arg == "--port") {
      if (!ParseNumber(value, options.Port)) options.Error = "not a port: " + value;
    } else if (arg == "--bind") {
      options.BindAddress = value;
    } else if (arg == "--data") {
      options.Data = value;
    } else if (arg == "--token-lifetime") {
      if (!ParseNumber(value, seconds) || seconds < 0)
        options.Error = "not a number of seconds: " + value;
      else
        options.TokenLifetime = std::chrono::seconds(seconds);
    } else if (arg == "--token-error") {
      if (value == "Response")
        options.TokenErrorForm = TTokenErrorForm::Response;
      else if (value == "MultiResponse")
        options.TokenErrorForm = TTokenErrorForm::MultiResponse;
      else
        options.Error = "not Response or MultiResponse: " + value;
    } else {
      options.Error = "unknown option: " + arg;
    }
    if (!options.Error.empty()) return options;
  }
  return options;
}

bool ApplySimOptions(TSimServer& AServer, const TSimOptions& AOptions, std::string& AError) {
  AServer.Tokens().SetLifetime(AOptions.TokenLifetime);
  AServer.Tokens().SetErrorForm(AOptions.TokenErrorForm);
  // The token settings above stay applied even when this load fails.
  const std::string path = AOptions.Data.empty() ? SimDemoDataDir() : AOptions.Data;
  return std::filesystem::is_directory(path) ? LoadDataDir(AServer, path, AError)
                                             : AServer.LoadData(path, AError);
}

}  // namespace tidora
