#pragma once
// The codec of one point-of-sale client's settings ("POSSettings"), both halves, and the
// receipt and cash-statement readers whose formats are not settled yet (they do nothing).

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/Logging.h"
#include "common/Response.h"
#include "entity/POS.h"
#include "server/ApiNrvBase.h"

namespace tidora {

class TApiPOS : public TApiNrvBase {
 public:
  using TApiNrvBase::TApiNrvBase;
  // Create: no token; keeps ALogger, which no operation uses.
  explicit TApiPOS(ILoggerPtr ALogger) : TApiNrvBase(0), FOwnLogger(std::move(ALogger)) {}
  std::string_view ClassName() const override { return "TApiPOS"; }

  // ---- client half ----
  std::string EncodePOSSettingsRequest(std::string_view ATableName,
                                       const TPOSSettingsParams& AParams) const;
  // Only with status 200, and from the first item only: the seven fields the reply carries
  // (an absent key empties its field; ClientKey is not touched). A value of the wrong type
  // stops the decoding with a 400 "Pos" entry; the fields read before it keep their values.
  TResponse JsonToPOSSettings(std::string_view AEndpoint,
                              std::string_view AJsonData,
                              TPOSSettingsRec& APOSSettings) const;
  // The same into the caller's reply.
  void JsonToPOSSettings(std::string_view AEndpoint,
                         std::string_view AJsonData,
                         TResponse& AResponse,
                         TPOSSettingsRec& APOSSettings) const;

  // ---- server half ----
  std::string ConvertPOSSettingsToJSON(std::string_view AEndPoint,
                                       const TPOSSettingsRec& ASettingsRec) const;
  // Wrapped under "Customers", the member name this reply carries, not a name of its own.
  std::string GetPluGroupsAsJSON(const TPLUGroupList& APluGroups) const;
  // The last element with "POSClientID" decides AParams.ClientID; an empty reply.
  TResponse DecodePOSSettingsParamsFromJSON(std::string_view ATableName,
                                            std::string_view AJson,
                                            TPOSSettingsParams& AParams) const;

  // ---- not built yet: each answers nothing ----
  TPOSSettingsRec GetPosIdAndKeyFromJSON(std::string_view aJSONData) const;
  std::string SaveReplyToJSON(std::string_view aKeyName,
                              std::string_view aValueName,
                              const TSavedReplyList& aReply) const;
  IBonListPtr ConvertJSONBonArrayToBonList(std::string_view aJSONData) const;
  std::shared_ptr<TSavedReplyList> SaveJSONCashStatementToDb(std::string_view aJSONData) const;

 private:
  ILoggerPtr FOwnLogger;
};

}  // namespace tidora
