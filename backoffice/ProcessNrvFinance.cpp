#include "backoffice/ProcessNrvFinance.h"

#include <string>

namespace tidora {
namespace {

constexpr std::string_view kDimensions = "Dimensions";

}  // namespace

TResponseRec TProcessNrvDimensions::GetDimensions(const TDimensionParams& AParams,
                                                  TDimensionList& ADimensions) {
  const TApiFinance codec(FAccesToken);
  const std::string reply = FRestConnector->SendDataToNorvane(
      TRESTRequestMethod::rmGET, kDimensions, codec.EncodeDimensionRequest(kDimensions, AParams));
  return codec.ConvertDimensionsAsJsonToDimensionList(kDimensions, reply, ADimensions);
}

}  // namespace tidora
