#include "backoffice/ProcessNrvCheckTables.h"

#include <exception>
#include <string>

namespace tidora {

TResponse TProcessNrvCheckTables::CheckTables() {
  TResponse result;
  try {
    const TApiCheckTables codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                                                "Commands",
                                                                codec.EncodeCheckTablesRequest());
    result.JSONToResponse(reply);
  } catch (const std::exception& e) {
    ReportUnreadable("CheckTables", "CheckTables", e, result);
  }
  return result;
}

}  // namespace tidora
