// The company operations.

#include "backoffice/ProcessNrvCompany.h"

#include <exception>
#include <optional>
#include <string>

#include "backoffice/Endpoints.h"

namespace tidora {
namespace {

// The user's ID and client key as conditions of the request.
template <typename TParams>
TParams UserConditions(const TClientAccesToken& AToken) {
  // TParams must offer UserID and ClientKey, each with a SetValue taking an optional string and an
  // operator; TCompanyParams and TAppModuleParams are the two types used with it.
  TParams params;
  params.UserID.SetValue(std::optional<std::string>(AToken.GetUser().UserID), "=");
  params.ClientKey.SetValue(std::optional<std::string>(AToken.GetUser().ClientKey), "=");
  return params;
}

}  // namespace

std::optional<TCompanyRec> TProcessNrvCompany::GetCompanyInfo() {
  try {
    const TApiNrvCompany codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kCompany,
        codec.EncodeCompanyRequest(UserConditions<TCompanyParams>(FAccesToken),
                                   endpoint::kCompany));
    TCompanyRec company;
    // The decoder fills the local record and its response code decides. With any code but
    // kResponseSuccess the record is dropped and control falls to the final nullopt, the same end
    // a caught exception reaches.
    if (codec.ConvertJSONToCompanyInfo(endpoint::kCompany, reply, company).GetResponseCode() ==
        kResponseSuccess) {
      return company;
    }
  } catch (const std::exception&) {
    // The same fixed line as GetAppModules writes, "GetEmployee!", whichever of the two failed.
    LogErrorLine("GetEmployee!");
  }
  return std::nullopt;
}

bool TProcessNrvCompany::GetAppModules(TAppModuleList& AppModuleList) {
  try {
    const TApiNrvCompany codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kAppModules,
        codec.EncodeAppModulesRequest(UserConditions<TAppModuleParams>(FAccesToken)));
    // The result follows the decoder's code alone; the list itself is not inspected. The decoder
    // writes straight into the caller's list, with no local copy in between.
    return codec.ConvertJSONToAppModules(reply, AppModuleList).GetResponseCode() ==
           kResponseSuccess;
  } catch (const std::exception&) {
    LogErrorLine("GetEmployee!");
  }
  return false;
}

}  // namespace tidora
