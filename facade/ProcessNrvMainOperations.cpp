// The facade's operation table: each operation names its pre-check, its repeat scheme, its
// refusal and its target, in the interface's order. The back-office operations take their
// places at the numbered gaps.

#include <utility>

#include "facade/ProcessNrvMain.h"
#include "server/ProcessNrvLogon.h"
#include "server/ProcessNrvWork.h"

namespace tidora {

using nrvfacade::Check;
using nrvfacade::kLogonFailed;
using nrvfacade::Refused;
using nrvfacade::Repeat;

// Short names of the two target domains, so each operation stays one statement.
using LogonTarget = TProcessNrvLogon;
using WorkTarget = TProcessNrvWork;

// 1 GetAccesToken, 2 Logon: ProcessNrvMain.cpp
// 3 CheckTables (back office)

// 4
std::optional<TEmployeeRec> TProcessNrvMain::GetEmployee(std::string_view AEmplID,
                                                         std::int32_t AID) {
  // Only arguments that carry something become conditions: ("A7", 0) sets EmplID alone, ("", 12)
  // sets ID alone, and ("A7", 12) sets both. With neither given, the call still goes to the
  // target, with the parameters as they were constructed.
  TEmployeeParams params;
  if (!AEmplID.empty()) params.EmplID.SetValue(std::string(AEmplID), "=");
  // Zero and negative numbers count as not given, so 1 is the smallest ID that sets a condition.
  if (AID > 0) params.ID.SetValue(AID, "=");
  // The lambda holds params by reference, which works because Forward hands back the lambda's
  // result and so has finished with it before this local goes away. Code that kept the lambda for
  // later would need a copy.
  return Forward<LogonTarget>(Check::Refresh,
                              Repeat::None,
                              Refused::Log("Error: GetEmployee failed."),
                              [&](LogonTarget& P) { return P.GetEmployee(params); });
}

// 5
std::optional<TUserRights> TProcessNrvMain::GetUserRights(std::string_view AEmplID,
                                                          std::string_view AClassName) {
  // Unlike GetEmployee, both conditions are set whatever the arguments hold: an empty class name
  // becomes a comparison with empty text, not a missing condition.
  TUserRightsParams params;
  params.EmplId.SetValue(std::string(AEmplID), "=");
  params.ClassName.SetValue(std::string(AClassName), "=");
  // The lambda names the optional as its result, matching this method's return type, so an empty
  // optional can stand for a call that gave no answer.
  return Forward<LogonTarget>(
      Check::Full,
      Repeat::None,
      Refused::Log("Error: GetUserRights failed."),
      [&](LogonTarget& P) { return std::optional<TUserRights>(P.GetUserRights(params)); });
}

// 6 RefreshBaseURL: ProcessNrvMain.cpp

// 7
void TProcessNrvMain::SetDataArea(std::int32_t ADataAreaID) {
  // The method is void, so the outcome of the forwarded call is dropped here: a caller cannot tell
  // from this call alone whether the data area was set or the call was refused.
  Forward<LogonTarget>(Check::Refresh,
                       Repeat::None,
                       Refused::Log(kLogonFailed),
                       [&](LogonTarget& P) { return P.SetDataArea(ADataAreaID); });
}

// 8 GetCompanyInfo, 9 GetAppModules, 10 ImportOIOUBLInvoices, 11 ImportRecommendedPrices,
// 12 PostCreditorInvoice, 13 GetItems, 14 PostItem, 15 PostItemMainGroup, 16 PostItemSubGroup,
// 17 PostItemUnit, 18 GetItemUnits (back office)

// 19
TResponseRec TProcessNrvMain::PostWorkHeader(const TWorkHeaderRec& AOrgWorkHeader,
                                             const TWorkHeaderRec& ANewWorkHeader) {
  // Both headers have the same type, so swapping them would still compile: the header as it was
  // goes first, the new one second. The lambda changes neither, so a repeated attempt sends the
  // same pair again.
  return Forward<WorkTarget>(
      Check::Full,
      Repeat::OnCode900,
      Refused::Log(kLogonFailed),
      [&](WorkTarget& P) { return P.PostWorkHeader(AOrgWorkHeader, ANewWorkHeader); });
}

// 20
TResponse TProcessNrvMain::FetchWorkLog(const TLoginParams& AParams, TLoginList& AWorkLogList) {
  // The answer comes back two ways: the status as the return value, the records through
  // AWorkLogList. The lambda holds the caller's own list, so each attempt works on that list and
  // not on a copy as in FetchWorkHeaders.
  return Forward<WorkTarget>(Check::Full,
                             Repeat::OnFlag,
                             Refused::Log(kLogonFailed),
                             [&](WorkTarget& P) { return P.FetchWorkLog(AParams, AWorkLogList); });
}

// 21
TPostResult TProcessNrvMain::PostWorkLogRec(const TLoginRec& AWorkLog) {
  // The repeat scheme is that of PostWorkHeader but the pre-check is Refresh instead of Full: the
  // two settings are chosen separately for each operation, so one cannot be inferred from the
  // other.
  return Forward<WorkTarget>(Check::Refresh,
                             Repeat::OnCode900,
                             Refused::Log(kLogonFailed),
                             [&](WorkTarget& P) { return P.PostWorkLogRec(AWorkLog); });
}

// 22
TResponse TProcessNrvMain::PostWorkLogExtRelation(const TTimeEntryExtRelation& AExtRelations) {
  // The one operation in this table that asks for Check::Valid. Its refusal is Reply900, which
  // takes no message, where most operations name a text for the log.
  return Forward<WorkTarget>(
      Check::Valid,
      Repeat::OnFlagWrite,
      Refused::Reply900(),
      [&](WorkTarget& P) { return P.PostWorkLogExtRelation(AExtRelations); });
}

// 23
TResponse TProcessNrvMain::FetchWorkTypes(const TWorkTypeParams& AParams,
                                          TWorkTypeList& AWorkTypes) {
  return Forward<WorkTarget>(Check::Refresh,
                             Repeat::OnFlag,
                             Refused::Log(kLogonFailed),
                             [&](WorkTarget& P) { return P.FetchWorkTypes(AParams, AWorkTypes); });
}

// 24
TResponse TProcessNrvMain::FetchWorkHeaders(const INrvMessagesPtr& /*AMessages: not read*/,
                                            const TWorkHeaderParams& AParams,
                                            TWorkHeaderList& AHeaders) {
  // The target appends page after page. A repeat after a later page was rejected starts from
  // page 1 again, so each attempt fills a copy of the caller's list as it came in, and the
  // last attempt's copy becomes the caller's list.
  TWorkHeaderList pages;
  // Tells a refused call from one that ran. When Forward refuses, the lambda is never entered and
  // pages stays empty; moving it out regardless would wipe the records the caller came with.
  bool ran = false;
  // The reply is kept in a local instead of being returned at once, because the list can be handed
  // over only after the last attempt has ended.
  TResponse reply = Forward<WorkTarget>(Check::Full,
                                        Repeat::OnFlag,
                                        Refused::Log("Error: GetWorkHeaders failed."),
                                        [&](WorkTarget& P) {
                                          // An assignment, not an append, so it throws away what
                                          // an earlier attempt gathered. Say the caller holds 2
                                          // headers and the first attempt adds 50 before a later
                                          // page is rejected: the second attempt starts from the 2
                                          // again, and those 50 do not appear twice. AHeaders must
                                          // stay untouched until Forward returns.
                                          pages = AHeaders;
                                          // Set before the target is called, so an attempt that
                                          // ends in an error reply counts too, and the pages it
                                          // did read reach the caller.
                                          ran = true;
                                          return P.FetchWorkHeaders(AParams, pages);
                                        });
  // If an exception leaves Forward, this line is not reached and the caller's list is unchanged.
  if (ran) AHeaders = std::move(pages);
  return reply;
}

// 25
TResponse TProcessNrvMain::FetchWorkSubGroups(const TMainAndSubGroupParams& AParams,
                                              TWorkSubGroupList& AHeaders) {
  return Forward<WorkTarget>(
      Check::Refresh,
      Repeat::OnFlag,
      Refused::Log("Error: GetWorkSubGroups failed."),
      [&](WorkTarget& P) { return P.FetchWorkSubGroups(AParams, AHeaders); });
}

// 26
bool TProcessNrvMain::FetchWorkCategories(TWorkerGroupList& AWorkGroupList) {
  TWorkerGroupParams params;
  // Zero is a real condition here, whereas GetEmployee leaves out an ID of 0.
  params.ID.SetValue(0, "=");
  return Forward<WorkTarget>(Check::Full,
                             Repeat::None,
                             Refused::Log("Error: GetWorkSubGroups failed."),
                             [&](WorkTarget& P) {
                               // Whatever the target's method returns is not passed on. The true
                               // below says only that the call came back, not that the list gained
                               // any group.
                               P.FetchWorkCategories(params, AWorkGroupList);
                               return true;
                             });
}

// 27
TResponse TProcessNrvMain::FetchWorkStatusList(std::string_view /*AUnused*/,
                                               TWorkStatusList& AWorkStatusList,
                                               const TWorkStatusListParams& AParams) {
  // This target method takes the list before the parameters, the reverse of the other fetches. The
  // first argument of the operation is unnamed, so what a caller passes there has no effect.
  return Forward<WorkTarget>(Check::Full, Repeat::OnFlag, Refused::Reply900(), [&](WorkTarget& P) {
    return P.FetchWorkStatusList(AWorkStatusList, AParams);
  });
}

// 28
TResponseRec TProcessNrvMain::FetchUsedItemsList(const TUsedItemsParams& AParams,
                                                 TUsedItemList& AUsedItems) {
  return Forward<WorkTarget>(
      Check::Full,
      Repeat::None,
      Refused::Log("Error: GetUsedItems failed."),
      [&](WorkTarget& P) { return P.FetchUsedItemsList(AParams, AUsedItems); });
}

// 29
TResponseRec TProcessNrvMain::PostUsedItem(const TUsedItemsParams& AParams,
                                           const TUsedItemLine& AUsedItemLine) {
  // With Repeat::None a failed post goes back to the caller as the reply, and sending the line
  // again is the caller's decision.
  return Forward<WorkTarget>(Check::Full,
                             Repeat::None,
                             Refused::Log(kLogonFailed),
                             [&](WorkTarget& P) { return P.PostUsedItem(AParams, AUsedItemLine); });
}

// 30
TResponse TProcessNrvMain::FetchAutoLogin(const TAutoLoginParams& AParams,
                                          TAutoLoginList& AAutologinList) {
  return Forward<WorkTarget>(
      Check::Full,
      Repeat::None,
      Refused::Log("Error: GetAutologin failed: Token not valid"),
      [&](WorkTarget& P) { return P.FetchAutoLogin(AParams, AAutologinList); });
}

// 31
TResponseRec TProcessNrvMain::PostAutoLogin(const TAutoLoginParams& AParams,
                                            const TAutoLoginRec& AAutologin) {
  return Forward<WorkTarget>(Check::Full,
                             Repeat::None,
                             Refused::Log(kLogonFailed),
                             [&](WorkTarget& P) { return P.PostAutoLogin(AParams, AAutologin); });
}

// 32
TResponse TProcessNrvMain::CreateInvoiceFromWork(const TWorkHeaderParams& AParams) {
  // A write that answers with a TResponse takes OnFlagWrite, as PostWorkLogExtRelation does; the
  // posts here that answer with a TResponseRec use OnCode900 or None.
  return Forward<WorkTarget>(Check::Full,
                             Repeat::OnFlagWrite,
                             Refused::Log(kLogonFailed),
                             [&](WorkTarget& P) { return P.CreateInvoiceFromWork(AParams); });
}

// 33
TResponse TProcessNrvMain::FetchShiftTemplateList(const TShiftTemplateParams& AParams,
                                                  TShiftTemplateList& AShiftTemplates) {
  return Forward<WorkTarget>(
      Check::Full,
      Repeat::OnFlag,
      Refused::Log("Error: GetShiftTemplates failed."),
      [&](WorkTarget& P) { return P.FetchShiftTemplateList(AParams, AShiftTemplates); });
}

// 34
TResponseRec TProcessNrvMain::PostShiftTemplate(const TShiftTemplateParams& AParams,
                                                const TShiftTemplate& AItem) {
  return Forward<WorkTarget>(Check::Full,
                             Repeat::None,
                             Refused::Log(kLogonFailed),
                             [&](WorkTarget& P) { return P.PostShiftTemplate(AParams, AItem); });
}

// 35
TResponse TProcessNrvMain::FetchShiftTemplEmployees(const TShiftTemplEmployeeParams& AParams,
                                                    TShiftTemplEmployeeList& AShiftTemplEmpl) {
  return Forward<WorkTarget>(
      Check::Full,
      Repeat::OnFlag,
      Refused::Log("Error: GetShiftTemplates failed."),
      [&](WorkTarget& P) { return P.FetchShiftTemplEmployees(AParams, AShiftTemplEmpl); });
}

// 36
TResponseRec TProcessNrvMain::PostShiftTemplEmployee(const TShiftTemplEmployeeParams& AParams,
                                                     const TShiftTemplEmployee& AItem) {
  return Forward<WorkTarget>(
      Check::Full,
      Repeat::None,
      Refused::Log(kLogonFailed),
      [&](WorkTarget& P) { return P.PostShiftTemplEmployee(AParams, AItem); });
}

// 37 GetCustomers, 38 UpdateCustomers, 39 GetInvoice, 40 SaveInvoice, 41 PostPaymentTerms,
// 42 GetPaymentTerms, 43 RegisterSalaryYear, 44 GetHolidaySalaryPerYearTable,
// 45 SaveSalaryHolidayList, 46 GetWorkingAgreement (back office)
// 47 Reserved49 to 51 Reserved53: ProcessNrvMain.h
// 52 RegisterYear, 53 GetSalaryAgreement (back office)
// 54 Reserved56: ProcessNrvMain.h
// 55 PostSalaryList to 81 GetEcoLayouts (back office)

}  // namespace tidora
