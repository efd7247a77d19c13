#include "backoffice/ProcessNrvCheckTables.h"

#include <exception>
#include <string>

#include "backoffice/Endpoints.h"
#include "server/CodecSupport.h"

namespace tidora {

TResponse TProcessNrvCheckTables::CheckTables() {
  TResponse result;
  std::string reply;
  try {
    const TApiCheckTables codec(FAccesToken);
    reply = FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                              endpoint::kCommands,
                                              codec.EncodeCheckTablesRequest());
    // The commands' reader refuses what no status can be read from (an HTML page, an empty or
    // cut-off text), which would otherwise leave the result without a word of the failure.
    codec::ReadCommandStatus(reply);
    result.JSONToResponse(reply);
  } catch (const std::exception& e) {
    ReportUnreadable("CheckTables", "CheckTables", reply, e, result);
  }
  return result;
}

}  // namespace tidora
