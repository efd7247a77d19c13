#pragma once
// The process class of the finance dimensions. It catches nothing: a reply value of the wrong
// type reaches the caller as EJsonError.

#include <string_view>

#include "backoffice/ApiNrvFinance.h"
#include "common/Response.h"
#include "entity/Finance.h"
#include "server/ProcessBase.h"

namespace tidora {

class TProcessNrvDimensions : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string_view ClassName() const override { return "TProcessNrvDimensions"; }

  // Appends the dimensions to ADimensions; the result as the decoder gives it.
  TResponseRec GetDimensions(const TDimensionParams& AParams, TDimensionList& ADimensions);
};

}  // namespace tidora
