// The point-of-sale settings reply decoder against its server half. Decode -> server half ->
// decode gives the same settings over the fields both halves carry (the client key travels
// only out of the server).

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvPOS.h"
#include "fuzz/FuzzSupport.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(AInput) {
  const TApiPOS codec;
  fuzz::CheckServerHalfRoundTrip<TPOSSettingsRec>(
      AInput,
      [&](std::string_view AText, TPOSSettingsRec& ASettings) {
        codec.JsonToPOSSettings("POSSettings", AText, ASettings);
      },
      [&](const TPOSSettingsRec& ASettings) {
        return codec.ConvertPOSSettingsToJSON("POSSettings", ASettings);
      });
}
