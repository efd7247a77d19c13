#include "backoffice/ProcessNrvCheckTables.h"

#include <string>

namespace tidora {

TResponse TProcessNrvCheckTables::CheckTables() {
  TResponse result;
  const TApiCheckTables codec(FAccesToken);
  const std::string reply = FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET, "Commands",
                                                              codec.EncodeCheckTablesRequest());
  result.JSONToResponse(reply);
  return result;
}

}  // namespace tidora
