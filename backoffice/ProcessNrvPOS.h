#pragma once
// The process of the point-of-sale settings: one GET exchange. An exception on the way is
// caught and logged; the reply keeps what was added before it.

#include <string_view>

#include "backoffice/ApiNrvPOS.h"
#include "common/Response.h"
#include "entity/POS.h"
#include "server/ProcessBase.h"

namespace tidora {

class TProcessNrvPOSSettings : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string_view ClassName() const override { return "TProcessNrvPOSSettings"; }

  // The settings of one client into ASettings; without a settings reply ASettings stays.
  TResponse LoadPOSSettings(const TPOSSettingsParams& AParams, TPOSSettingsRec& ASettings);
};

}  // namespace tidora
