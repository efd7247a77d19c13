#pragma once
// The finance codec: the fetch of finance dimensions, and the server's half of the dimension,
// VAT code and system-account replies (which the stand-in uses). Nothing here catches: a reply
// value of the wrong type reaches the caller as EJsonError.

#include <string>
#include <string_view>

#include "common/Response.h"
#include "entity/Finance.h"
#include "server/ApiNrvBase.h"

namespace tidora {

class TApiFinance : public TApiNrvBase {
 public:
  using TApiNrvBase::TApiNrvBase;
  std::string_view ClassName() const override { return "TApiFinance"; }

  std::string EncodeDimensionRequest(std::string_view ATableName,
                                     const TDimensionParams& AParams) const;
  // Appends the reply's dimensions to ADimensions (the list is never emptied). The result's
  // ResponseID is 200 when the reply held a dimension list (an empty one too), with code 200;
  // otherwise ResponseID 400 with the code and message of the reply's status (the connector's
  // 503, a rejected token's 900, 400 for a reply that is not JSON or holds no list).
  TResponseRec ConvertDimensionsAsJsonToDimensionList(std::string_view AEndPoint,
                                                      std::string_view AResultAsJSON,
                                                      TDimensionList& ADimensions) const;

  // ---- server half ----
  std::string ConvertDimensionToJSON(const TDimensionList& ADimensionList) const;
  std::string ConvertVatCodesToJSON(const TVatCodeList& AVatCodeList) const;
  // In the dictionary's order (by system name); an empty Items array when none is stored.
  std::string ConvertSysAccountsToJSON(std::string_view ATableName,
                                       const TSystemAccounts& ASysAccounts) const;
};

}  // namespace tidora
