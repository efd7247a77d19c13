#pragma once
// The process of the company facts and the application modules: one GET exchange each, on
// behalf of the token's user. Each tells its caller whether its records came; an exception on
// the way is caught and logged.

#include <optional>
#include <string_view>

#include "backoffice/ApiNrvCompany.h"
#include "entity/Company.h"
#include "server/ProcessBase.h"

namespace tidora {

class TProcessNrvCompany : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string_view ClassName() const override { return "TProcessNrvCompany"; }

  // The company of the token's user; no value unless one came.
  std::optional<TCompanyRec> GetCompanyInfo();
  // Fills the caller's dictionary and says whether the modules came; a reply without modules
  // leaves it as it was.
  bool GetAppModules(TAppModuleList& AppModuleList);
};

}  // namespace tidora
