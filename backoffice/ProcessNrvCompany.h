#pragma once
// The process of the company facts and the application modules: one GET exchange each, on
// behalf of the token's user. Neither operation tells success from failure; an exception on
// the way is caught and logged.

#include <string_view>

#include "backoffice/ApiNrvCompany.h"
#include "entity/Company.h"
#include "server/ProcessBase.h"

namespace tidora {

class TProcessNrvCompany : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string_view ClassName() const override { return "TProcessNrvCompany"; }

  // The company of the token's user; an empty record when nothing came.
  TCompanyRec GetCompanyInfo();
  // Fills the caller's dictionary; a reply without modules leaves it as it was.
  void GetAppModules(TAppModuleList& AppModuleList);
};

}  // namespace tidora
