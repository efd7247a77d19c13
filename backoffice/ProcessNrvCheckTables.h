#pragma once
// The process class of the table check. Nothing is caught: a reply whose entries cannot be
// read reaches the caller as EJsonError.

#include <string_view>

#include "backoffice/ApiNrvCheckTables.h"
#include "common/Response.h"
#include "server/ProcessBase.h"

namespace tidora {

class TProcessNrvCheckTables : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string_view ClassName() const override { return "TProcessNrvCheckTables"; }

  // The reply's "Response" or "MultiResponse" entries (the connector's 503 among them).
  TResponse CheckTables();
};

}  // namespace tidora
