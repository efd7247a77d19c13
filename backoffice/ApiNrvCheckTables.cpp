#include "backoffice/ApiNrvCheckTables.h"

namespace tidora {

std::string TApiCheckTables::EncodeCheckTablesRequest() const {
  return EncodeJSONCommand(kCheckTables);
}

void TApiCheckTables::DecodeReply(std::string_view AReply, INrvMessages& AMessage) const {
  DecodeResponseMessages(AReply, AMessage);
}

}  // namespace tidora
