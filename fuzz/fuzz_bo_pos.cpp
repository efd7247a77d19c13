// The point-of-sale settings reply decoder against its server half. Decode -> server half ->
// decode gives the same settings over the fields both halves carry (the client key travels
// only out of the server).

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvPOS.h"
#include "fuzz/FuzzSupport.h"

using namespace tidora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InstallSilentLogger();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  const TApiPOS codec;
  fuzz::CheckServerHalfRoundTrip<TPOSSettingsRec>(
      fuzz::AsText(AData, ASize),
      [&](std::string_view AText, TPOSSettingsRec& ASettings) {
        codec.JsonToPOSSettings("POSSettings", AText, ASettings);
      },
      [&](const TPOSSettingsRec& ASettings) {
        return codec.ConvertPOSSettingsToJSON("POSSettings", ASettings);
      });
  return 0;
}
