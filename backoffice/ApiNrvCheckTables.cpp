/*
 * Encodes the table-check command, which has no parameters, and hands its reply to the shared
 * command-reply decoder.
 */
#include "backoffice/ApiNrvCheckTables.h"

#include "backoffice/ApiNrvVendors.h"

namespace tidora {

std::string TApiCheckTables::EncodeCheckTablesRequest() const {
  return EncodeJSONCommand(kCheckTables);
}

void TApiCheckTables::DecodeReply(std::string_view AReply, INrvMessages& AMessage) const {
  DecodeCommandReply(*this, AReply, AMessage);
}

}  // namespace tidora
