/*
 * Runs the table check as one GET to the commands endpoint and turns the reply's entries into the
 * returned TResponse; an exception on the way goes to ReportUnreadable together with that same
 * result.
 */
#include "backoffice/ProcessNrvCheckTables.h"

#include <exception>
#include <string>

#include "backoffice/Endpoints.h"

namespace tidora {

TResponse TProcessNrvCheckTables::CheckTables() {
  TResponse result;
  try {
    const TApiCheckTables codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                                                endpoint::kCommands,
                                                                codec.EncodeCheckTablesRequest());
    result.JSONToResponse(reply);
  } catch (const std::exception& e) {
    ReportUnreadable("CheckTables", "CheckTables", e, result);
  }
  return result;
}

}  // namespace tidora
