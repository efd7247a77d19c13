#pragma once
// The table-check command: the server checks its tables and answers with its status entries.

#include <string>
#include <string_view>

#include "common/Messages.h"
#include "server/ApiNrvBase.h"

namespace tidora {

class TApiCheckTables : public TApiNrvBase {
 public:
  using TApiNrvBase::TApiNrvBase;
  std::string_view ClassName() const override { return "TApiCheckTables"; }

  static constexpr std::string_view kCheckTables = "CheckTables";

  std::string EncodeCheckTablesRequest() const;
  // As the vendors' reader (DecodeCommandReply).
  TResponseRec DecodeReply(std::string_view AReply, INrvMessages& AMessage) const;
};

}  // namespace tidora
