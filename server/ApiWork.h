#pragma once
// The codec of the work domain: work catalogue (ApiWorkCatalogue.cpp), clockings and
// auto-login presets (ApiWorkClocking.cpp), shift templates, used items and the invoice
// command (ApiWorkShifts.cpp). Each family also carries the server's half of its messages.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "entity/Logins.h"
#include "entity/Project.h"
#include "entity/Shifts.h"
#include "server/ApiNrvBase.h"

namespace tidora {

class TApiWork : public TApiNrvBase {
 public:
  using TApiNrvBase::TApiNrvBase;
  std::string_view ClassName() const override { return "TApiWork"; }

  // ---- work catalogue ----
  std::string EncodeWorkTypeRequest(std::string_view ATableName,
                                    const TWorkTypeParams& AParams) const;
  bool ConvertJSONToWorkTypeList(std::string_view AJSONString, TWorkTypeList& AWorkTypeList) const;
  // The same, and what the reply says of itself and of its list goes into AStatus: its own
  // status members (a refused token in either form), then the list's entry ("Empty Array" under
  // "WorkTypes" for a list without rows).
  bool ConvertJSONToWorkTypeList(std::string_view AJSONString,
                                 TWorkTypeList& AWorkTypeList,
                                 TResponse& AStatus) const;
  std::string EncodeWorkHeaderRequest(std::string_view ATableName,
                                      const TWorkHeaderParams& AParams) const;
  TResponse ConvertJsonToWorkHeaderList(std::string_view AJSONString,
                                        TWorkHeaderList& AWorkHeaders) const;
  // The same, handing out the page's tree (without its works; no value when it is not JSON) so
  // that the paged fetch reads the page's "LastRecord" from the same parse.
  TResponse ConvertJsonToWorkHeaderList(std::string_view AJSONString,
                                        TWorkHeaderList& AWorkHeaders,
                                        std::optional<TJSONValue>& APage) const;
  std::string EncodeWorkHeaderPost(std::string_view ATableName,
                                   const TWorkHeaderParams& AParams,
                                   const TWorkHeaderRec& AWorkHeader) const;
  std::string EncodeWorkSubGroupRequest(std::string_view ATableName,
                                        const TMainAndSubGroupParams& AWorkSubGroupParams) const;
  bool ConvertJsonToWorkSubGroupList(std::string_view AJSONString,
                                     TWorkSubGroupList& AWorkSubGroups) const;
  // The same with the reply's status in AStatus, as for the work types; a value that cannot be
  // read is a 400 entry there.
  bool ConvertJsonToWorkSubGroupList(std::string_view AJSONString,
                                     TWorkSubGroupList& AWorkSubGroups,
                                     TResponse& AStatus) const;
  std::string EncodeWorkerGroupRequest(std::string_view ATableName,
                                       const TWorkerGroupParams& AWorkGroupParams) const;
  bool ConvertJsonToWorkCategoryList(std::string_view AJSONString,
                                     TWorkerGroupList& AWorkGroups) const;
  std::string EncodeWorkStatusListRequest(std::string_view ATableName,
                                          const TWorkStatusListParams& AParams) const;
  TResponse ConvertJsonToWorkStatusList(std::string_view AJSONString,
                                        TWorkStatusList& AWorkStatusList) const;
  // server half
  std::string ConvertProjectHeadersToJSONArray(const TWorkHeaderList& AProjectHeaders,
                                               std::int32_t LastHeaderID) const;
  TWorkHeaderParams GetWorkHeaderParamsFromJSON(std::string_view ARequest) const;
  std::string ConvertWorkTypeListToJSON(const TWorkTypeList& AWorkTypeList) const;
  TWorkTypeParams GetWorkTypeParamsFromJSON(std::string_view ARequest) const;
  std::string ConvertWorkSubGroupToJSON(const TWorkSubGroupList& AWorkSubGroupList) const;
  TMainAndSubGroupParams GetWorkSubGroupParamsFromJSON(std::string_view ARequest) const;
  std::string ConvertWorkerGroupToJSON(const TWorkerGroupList& AWorkGroupList) const;
  std::string ConvertWorkerGroupLinesToJSON(const TWorkerGroupLines& AWorkGroupLines) const;
  TWorkerGroupParams GetWorkerGroupParamsFromJSON(std::string_view ARequest) const;
  TWorkGroupLineParams GetWorkerGroupLinesParamsFromJSON(std::string_view ARequest) const;
  std::string ConvertWorkStatusListToJSON(const TWorkStatusList& AWorkStatusList) const;
  TWorkStatusListParams GetWorkStatusParamsFromJSON(std::string_view ARequest) const;

  // ---- clockings, external relations and auto-login presets ----
  std::string EncodeWorkLogRequest(std::string_view ATableName, const TLoginParams& AParams) const;
  // Leaves out the reply's tree; use one of the two overloads below when the status is needed as
  // well or the reply is already parsed.
  TResponse ConvertJsonToLoginList(std::string_view AJSONString, TLoginList& AWorkLog) const;
  // The same, handing out the reply's tree (without its clockings; no value when it is not
  // JSON) so that the fetch reads the reply's status from the same parse.
  TResponse ConvertJsonToLoginList(std::string_view AJSONString,
                                   TLoginList& AWorkLog,
                                   std::optional<TJSONValue>& AReply) const;
  // The same on a reply parsed whole (nullptr: not JSON).
  TResponse ConvertJsonToLoginList(const TJSONValue* AReply, TLoginList& AWorkLog) const;
  std::string EncodeWorkLoginPost(std::string_view ATableName, const TLoginRec& ALoginRec) const;
  std::string EncodeWorkLogExtRelPost(std::string_view ATableName,
                                      const TTimeEntryExtRelation& ALogRecExtRelation) const;
  TTimeEntryExtRelation ConvertJsonToTimeEntryExtRelation(std::string_view AJsonString) const;
  std::string EncodeAutoLoginRequest(std::string_view ATableName,
                                     const TAutoLoginParams& AParams) const;
  TResponse ConvertJsonToAutoLoginList(std::string_view AEndPoint,
                                       std::string_view AJSONString,
                                       TAutoLoginList& AAutoLoginList) const;
  std::string EncodeAutoLoginPost(std::string_view ATableName,
                                  const TAutoLoginParams& AParams,
                                  const TAutoLoginRec& AItem) const;
  // server half
  TLoginParams GetLoginParamsFromJSON(std::string_view ARequest) const;
  std::string ConvertLoginListtoJSON(const TLoginList& ALoginList) const;
  TAutoLoginParams DecodeJsonToAutoLoginParams(std::string_view ARequest) const;
  std::string ConvertAutoLoginListtoJSON(const TAutoLoginList& AAutoLoginList) const;

  // ---- shift templates, used items, the invoice command ----
  std::string EncodeShiftTemplatesRequest(std::string_view ATableName,
                                          const TShiftTemplateParams& AParams) const;
  // The endpoint comes from the caller here, while the catalogue decoders each have theirs built
  // in.
  TResponse ConvertJSONToShiftTemplateList(std::string_view AEndPoint,
                                           std::string_view AJSONString,
                                           TShiftTemplateList& AShiftTemplateList) const;
  std::string EncodeShiftTemplatePost(std::string_view ATableName,
                                      const TShiftTemplateParams& AParams,
                                      const TShiftTemplate& AItem) const;
  std::string EncodeShiftTemplEmplRequest(std::string_view ATableName,
                                          const TShiftTemplEmployeeParams& AParams) const;
  TResponse ConvertJSONToShiftTemplEmplList(std::string_view AEndPoint,
                                            std::string_view AJSONString,
                                            TShiftTemplEmployeeList& AShiftTemplEmplList) const;
  std::string EncodeShiftTemplEmployeePost(std::string_view ATableName,
                                           const TShiftTemplEmployeeParams& AParams,
                                           const TShiftTemplEmployee& AItem) const;
  std::string EncodeUsedItemsRequest(std::string_view ATableName,
                                     const TUsedItemsParams& AParams) const;
  TResponse ConvertJSONToUsedITemsList(std::string_view AJSONString,
                                       TUsedItemList& AUsedItemsList) const;
  std::string EncodeUsedItemPost(std::string_view ATableName,
                                 const TUsedItemsParams& AParams,
                                 const TUsedItemLine& AUSedItem) const;
  // Gives a JSON value for one line, not finished text, so the result still has to be placed in a
  // message.
  TJSONValue ConvertUsedItemsLineToJSONObject(const TUsedItemLine& UsedItemLine) const;
  std::string EncodeCreateInvoiceFromWorkCmd(std::string_view JSONCommand,
                                             const TWorkHeaderParams& AParams) const;
  // server half
  std::string ConvertShiftsToJSON(std::string_view AEndPoint,
                                  const TShiftTemplateList& AShiftTemplateList) const;
  TShiftTemplateParams GetShiftTemplateParamsFromJSON(std::string_view AENDPOINT,
                                                      std::string_view ARequest) const;
  std::string ConvertShiftTempEmplToJSON(std::string_view AEndPoint,
                                         const TShiftTemplEmployeeList& AShiftTempEmplList) const;
  TShiftTemplEmployeeParams GetShiftTempEmplParamsFromJSON(std::string_view AENDPOINT,
                                                           std::string_view ARequest) const;
  std::string ConvertUsedItemsLinesToJSON(const TUsedItemList& AUsedItemsList) const;
  TUsedItemsParams GetUsedItemsParamsFromJSON(std::string_view ARequest) const;

 private:
  // Builds the item of EncodeWorkHeaderPost. The server's work list writes its rows from the same
  // field table, so a key added to that table appears in both messages.
  TJSONValue ConvertWorkHeaderToJSONObject(const TWorkHeaderRec& AWorkHeader) const;
  TJSONValue ConvertAutoLoginToJSONObject(const TAutoLoginRec& AAutoLogin) const;
  TJSONValue ConvertShiftTemplateToJSONObject(const TShiftTemplate& AItem) const;
  TJSONValue ConvertShiftTemplEmployeeToJSONObject(const TShiftTemplEmployee& AItem) const;
};

}  // namespace tidora
