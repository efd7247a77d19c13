#include "backoffice/ApiNrvCheckTables.h"

#include "backoffice/ApiNrvVendors.h"

namespace tidora {

std::string TApiCheckTables::EncodeCheckTablesRequest() const {
  return EncodeJSONCommand(kCheckTables);
}

TResponseRec TApiCheckTables::DecodeReply(std::string_view AReply, INrvMessages& AMessage) const {
  return DecodeCommandReply(*this, AReply, AMessage);
}

}  // namespace tidora
