#pragma once
// The process class of the finance dimensions. What fails on the way (a request that cannot be
// written, a reply value of the wrong type) is reported, never thrown: the reply record gets
// code 400 with the reason (900 when the reply rejected the token, with or without its
// message) and one error line is written.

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
