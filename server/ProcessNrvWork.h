#pragma once
// The process class of the work domain: one operation per server call, each making a TApiWork
// with the token this object holds now, sending through the connector and decoding. Nothing
// is raised to the caller. Catalogue operations: ProcessNrvWorkCatalogue.cpp; clockings and
// presets: ProcessNrvWorkClocking.cpp; shifts, used items, invoice command:
// ProcessNrvWorkShifts.cpp.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Response.h"
#include "entity/Logins.h"
#include "entity/Project.h"
#include "entity/Shifts.h"
#include "server/ApiWork.h"
#include "server/PostResult.h"
#include "server/ProcessBase.h"

namespace tidora {

// The paged works fetch stops after this many pages, or once the pages' text passes the byte
// bound, with an error entry: a server that keeps offering a higher "LastRecord" would
// otherwise be asked for ever. A real catalogue is a few pages of 100 works.
inline constexpr int kMaxWorkPages = 500;
inline constexpr std::size_t kMaxWorkPagesBytes = std::size_t{128} * 1024 * 1024;

class TProcessNrvWork : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string_view ClassName() const override { return "TProcessNrvWork"; }

  // ---- work catalogue ----
  // What the reply said of itself and its list; an exception is one 400 entry.
  TResponse FetchWorkTypes(const TWorkTypeParams& AParams, TWorkTypeList& AWorkTypes);
  TResponse FetchWorkHeaders(const TWorkHeaderParams& AParams, TWorkHeaderList& AHeaders);
  TResponse FetchWorkStatusList(TWorkStatusList& AWorkStatusList,
                                const TWorkStatusListParams& AParams);
  TResponse FetchWorkSubGroups(const TMainAndSubGroupParams& AParams, TWorkSubGroupList& AHeaders);
  void FetchWorkCategories(const TWorkerGroupParams& AParams, TWorkerGroupList& AWorkGroupList);
  TResponseRec PostWorkHeader(const TWorkHeaderRec& OrgWorkHeader,
                              const TWorkHeaderRec& NewWorkHeader);

  // ---- clockings and presets ----
  TResponse FetchWorkLog(const TLoginParams& AParams, TLoginList& AWorkLogList);
  TPostResult PostWorkLogRec(const TLoginRec& AWorkLog);
  TResponse PostWorkLogExtRelation(const TTimeEntryExtRelation& AExtRelations);
  TResponse FetchAutoLogin(const TAutoLoginParams& AParams, TAutoLoginList& AAutologinList);
  TResponseRec PostAutoLogin(const TAutoLoginParams& AParams, const TAutoLoginRec& AAutologin);

  // ---- shifts, used items, the invoice command ----
  TResponse FetchShiftTemplateList(const TShiftTemplateParams& AParams,
                                   TShiftTemplateList& AShiftTemplates);
  TResponseRec PostShiftTemplate(const TShiftTemplateParams& AParams, const TShiftTemplate& AItem);
  TResponse FetchShiftTemplEmployees(const TShiftTemplEmployeeParams& AParams,
                                     TShiftTemplEmployeeList& AShiftTemplEmpl);
  TResponseRec PostShiftTemplEmployee(const TShiftTemplEmployeeParams& AParams,
                                      const TShiftTemplEmployee& AItem);
  TResponseRec FetchUsedItemsList(const TUsedItemsParams& AParams, TUsedItemList& AUsedItems);
  TResponseRec PostUsedItem(const TUsedItemsParams& AParams, const TUsedItemLine& AUsedItemLine);
  TResponse CreateInvoiceFromWork(const TWorkHeaderParams& AParams);

 private:
  // The shift and used-item posts: the body from AEncode, the reply's "Response" into the
  // result; failing, the line "[ADDRESS] AOperation ERROR! reason".
  template <typename TParams, typename TItem>
  TResponseRec PostRecord(std::string_view AEndPoint,
                          std::string (TApiWork::*AEncode)(std::string_view,
                                                           const TParams&,
                                                           const TItem&) const,
                          const TParams& AParams,
                          const TItem& AItem,
                          std::string_view AOperation);
};

}  // namespace tidora
