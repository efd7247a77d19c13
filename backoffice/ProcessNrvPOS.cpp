// The point-of-sale settings operation.

#include "backoffice/ProcessNrvPOS.h"

#include <exception>
#include <string>

#include "backoffice/Endpoints.h"

namespace tidora {

TResponse TProcessNrvPOSSettings::LoadPOSSettings(const TPOSSettingsParams& AParams,
                                                  TPOSSettingsRec& ASettings) {
  TResponse result;
  try {
    const TApiPOS codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kPOSSettings,
        codec.EncodePOSSettingsRequest(endpoint::kPOSSettings, AParams));
    codec.JsonToPOSSettings(endpoint::kPOSSettings, reply, result, ASettings);
  } catch (const std::exception&) {
    // A fixed line without the reason; it names "GetItems" although this reads the settings.
    LogErrorLine("GetItems Error!", TErrorLineVia::LogError);
  }
  return result;
}

}  // namespace tidora
