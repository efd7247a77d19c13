#pragma once
// The codec of the logged-on user's company ("Company") and its application modules
// ("AppModules"), both halves.

#include <string>
#include <string_view>

#include "common/Response.h"
#include "entity/Company.h"
#include "server/ApiNrvBase.h"

namespace tidora {

class TApiNrvCompany : public TApiNrvBase {
 public:
  using TApiNrvBase::TApiNrvBase;
  std::string_view ClassName() const override { return "TApiNrvCompany"; }

  // ---- client half ----
  std::string EncodeCompanyRequest(const TCompanyParams& AParams, std::string_view AEndPoint) const;
  // Only with status 200: every item in turn overwrites the ten fields it carries (an absent
  // key empties its field), so the last item wins. A value of the wrong type stops the
  // decoding with a 400 "Nrv innritan: " entry; the fields read before it keep their values.
  TResponse ConvertJSONToCompanyInfo(std::string_view AEndPoint,
                                     std::string_view AJSONValue,
                                     TCompanyRec& ACompany) const;
  std::string EncodeAppModulesRequest(const TAppModuleParams& AParams) const;
  // Only with status 200: the dictionary is emptied, then every item, read into a fresh
  // record, is stored under its module name (a later one replaces an earlier one). An item
  // without a name, or with a value of the wrong type, stops the decoding with a 400
  // "Nrv innritan: " entry; the modules before it stay.
  TResponse ConvertJSONToAppModules(std::string_view AJSONValue, TAppModuleList& AppModules) const;

  // ---- server half ----
  std::string ConvertCompanyToJSON(const TCompanyRec& ACompany) const;
  std::string ConvertAppModulesToJSON(const TAppModuleList& AppModules) const;
  // A request without the "Company" parameter array gives the parameters untouched.
  TCompanyParams GetCompanyRequestParamsFromJSON(std::string_view ARequest) const;
};

}  // namespace tidora
