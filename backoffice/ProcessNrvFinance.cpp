/*
 * Fetches the finance dimensions with one GET exchange: TApiFinance builds the body and decodes
 * the reply, and a standard exception on the way becomes a result with code 400.
 */
#include "backoffice/ProcessNrvFinance.h"

#include <exception>
#include <string>

#include "backoffice/Endpoints.h"

namespace tidora {

TResponseRec TProcessNrvDimensions::GetDimensions(const TDimensionParams& AParams,
                                                  TDimensionList& ADimensions) {
  // Declared outside the try so that the handler can pass the text on; it is still empty when
  // encoding or sending threw.
  std::string reply;
  try {
    const TApiFinance codec(FAccesToken);
    reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kDimensions,
        codec.EncodeDimensionRequest(endpoint::kDimensions, AParams));
    return codec.ConvertDimensionsAsJsonToDimensionList(endpoint::kDimensions, reply, ADimensions);
  } catch (const std::exception& e) {
    // A 900 without a message still reads 900 here, so the facade repeats the call.
    TResponseRec result;
    ReportUnreadable("GetDimensions", reply, e, result);
    result.ResponseID = std::int32_t{400};
    return result;
  }
}

}  // namespace tidora
