// The facade's back-office operations: each names its pre-check, its repeat scheme, its
// refusal and its target, in the interface's order. Writes repeat only on an entry with code
// 900 (nothing was stored then); a write's reply without any entry goes back as it came. The
// commands that tell their outcome in the caller's messages (10 to 12, 43, 52, 76 to 78) go
// through Command: a 900 in either reply form gets one new logon and one repeat, and only the
// last attempt's messages reach the caller.

#include <utility>

#include "backoffice/ProcessNrvAls.h"
#include "backoffice/ProcessNrvCheckTables.h"
#include "backoffice/ProcessNrvCompany.h"
#include "backoffice/ProcessNrvCustomers.h"
#include "backoffice/ProcessNrvFinance.h"
#include "backoffice/ProcessNrvInventory.h"
#include "backoffice/ProcessNrvMail.h"
#include "backoffice/ProcessNrvPOS.h"
#include "backoffice/ProcessNrvSalary.h"
#include "backoffice/ProcessNrvVendors.h"
#include "facade/ProcessNrvMain.h"

namespace tidora {

using nrvfacade::Check;
using nrvfacade::IntoReply;
using nrvfacade::kLogonFailed;
using nrvfacade::Refused;
using nrvfacade::Repeat;

// Short names of the target domains, so each operation stays one statement.
using CheckTablesTarget = TProcessNrvCheckTables;
using CompanyTarget = TProcessNrvCompany;
using VendorsTarget = TProcessNrvVendors;
using InventoryTarget = TProcessNrvInventory;
using CustomersTarget = TProcessNrvCustomers;
using DimensionsTarget = TProcessNrvDimensions;
using MailTarget = TProcessNrvMail;
using POSTarget = TProcessNrvPOSSettings;
using SalaryTarget = TProcessNrvSalary;
using ALSTarget = TProcessNrvALS;

namespace {

constexpr std::string_view kPostItemFailed = "Error: Post Item MainGroup.";
constexpr std::string_view kGetMailTemplatesFailed = "Error: GetMailTemplates failed.";
constexpr std::string_view kGetMailJobListFailed = "Error: GetMailJobList failed.";
constexpr std::string_view kGetShiftTemplatesFailed = "Error: GetShiftTemplates failed.";

}  // namespace

// 3: a command the server did nothing for under a rejected token, so a 900 entry gets the
// repeat; a reply without entries may come from a check that ran, so it does not.
TResponse TProcessNrvMain::CheckTables() {
  return Forward<CheckTablesTarget>(Check::Full,
                                    Repeat::OnFlagWrite,
                                    Refused::Log(kLogonFailed),
                                    [](CheckTablesTarget& P) { return P.CheckTables(); });
}

// 8
std::optional<TCompanyRec> TProcessNrvMain::GetCompanyInfo() {
  return Forward<CompanyTarget>(Check::Full,
                                Repeat::None,
                                Refused::Log("Error: GetCompany failed: Token not valid"),
                                [](CompanyTarget& P) { return P.GetCompanyInfo(); });
}

// 9
bool TProcessNrvMain::GetAppModules(TAppModuleList& AppModuleList) {
  return Forward<CompanyTarget>(Check::Full,
                                Repeat::None,
                                Refused::Log("Error: GetAppmodules failed: Token not valid"),
                                [&](CompanyTarget& P) { return P.GetAppModules(AppModuleList); });
}

// 10
void TProcessNrvMain::ImportOIOUBLInvoices(INrvMessages& AMessages) {
  Command<VendorsTarget>(
      Check::Full,
      Refused::Log(kLogonFailed),
      AMessages,
      [&](VendorsTarget& P, INrvMessages& M) { return P.ImportOIOUBLInvoices(M); });
}

// 11
void TProcessNrvMain::ImportRecommendedPrices(INrvMessages& AMessages) {
  Command<VendorsTarget>(
      Check::Full,
      Refused::Log(kLogonFailed),
      AMessages,
      [&](VendorsTarget& P, INrvMessages& M) { return P.ImportRecommendedPrices(M); });
}

// 12
void TProcessNrvMain::PostCreditorInvoice(std::int32_t AInvoiceID, INrvMessages& AMessages) {
  Command<VendorsTarget>(
      Check::Full,
      Refused::Log(kLogonFailed),
      AMessages,
      [&](VendorsTarget& P, INrvMessages& M) { return P.PostCreditorInvoice(AInvoiceID, M); });
}

// 13
TResponse TProcessNrvMain::GetItems(const TItemParams& AParams, TItemList& AItems) {
  return Forward<InventoryTarget>(Check::Full,
                                  Repeat::OnFlag,
                                  Refused::Log(kLogonFailed),
                                  [&](InventoryTarget& P) { return P.GetItems(AParams, AItems); });
}

// 14
TResponseRec TProcessNrvMain::PostItem(const TItemParams& AParams, const TItemRec& AItem) {
  return Forward<InventoryTarget>(Check::Full,
                                  Repeat::None,
                                  Refused::Log(kPostItemFailed),
                                  [&](InventoryTarget& P) { return P.PostItem(AParams, AItem); });
}

// 15
TResponseRec TProcessNrvMain::PostItemMainGroup(const TItemMainGroupParams& AParams,
                                                const TItemMainGroup& AGroup) {
  return Forward<InventoryTarget>(
      Check::Full,
      Repeat::None,
      Refused::Log(kPostItemFailed),
      [&](InventoryTarget& P) { return P.PostItemMainGroup(AParams, AGroup); });
}

// 16
TResponseRec TProcessNrvMain::PostItemSubGroup(const TItemSubGroupParams& AParams,
                                               const TItemSubGroup& AGroup) {
  return Forward<InventoryTarget>(
      Check::Full,
      Repeat::None,
      Refused::Log(kPostItemFailed),
      [&](InventoryTarget& P) { return P.PostItemSubGroup(AParams, AGroup); });
}

// 17
TResponseRec TProcessNrvMain::PostItemUnit(const TItemUnitParams& AParams, const TItemUnit& AUnit) {
  return Forward<InventoryTarget>(
      Check::Full,
      Repeat::None,
      Refused::Log(kPostItemFailed),
      [&](InventoryTarget& P) { return P.PostItemUnit(AParams, AUnit); });
}

// 18
TResponseRec TProcessNrvMain::GetItemUnits(const TItemUnitParams& AParams, TItemUnitList& AUnits) {
  return Forward<InventoryTarget>(
      Check::Full,
      Repeat::None,
      Refused::Log(kLogonFailed),
      [&](InventoryTarget& P) { return P.GetItemUnits(AParams, AUnits); });
}

// 19 PostWorkHeader to 36 PostShiftTemplEmployee: ProcessNrvMainOperations.cpp

// 37
TResponse TProcessNrvMain::GetCustomers(const TCustomerParams& AParams, TCustomerList& ACustomers) {
  return Forward<CustomersTarget>(
      Check::Full,
      Repeat::OnFlag,
      Refused::Log(kLogonFailed),
      [&](CustomersTarget& P) { return P.GetCustomers(AParams, ACustomers); });
}

// 38
TResponse TProcessNrvMain::UpdateCustomers(const TCustomerParams& AParams,
                                           const TCustomerList& ACustomers) {
  return Forward<CustomersTarget>(
      Check::Refresh,
      Repeat::OnFlagWrite,
      Refused::Log(kLogonFailed),
      [&](CustomersTarget& P) { return P.UpdateCustomers(AParams, ACustomers); });
}

// 39
TResponseRec TProcessNrvMain::GetInvoice(const TCustInvoiceParams& AParams,
                                         TCustInvoice& ACustInvoice) {
  return Forward<CustomersTarget>(
      Check::Refresh,
      Repeat::OnCode900,
      Refused::Preset901(kLogonFailed),
      [&](CustomersTarget& P) { return P.GetInvoice(AParams, ACustInvoice); });
}

// 40
TResponseRec TProcessNrvMain::SaveInvoice(const TCustInvoice& ACustInvoice) {
  return Forward<CustomersTarget>(Check::Refresh,
                                  Repeat::OnCode900,
                                  Refused::Log(kLogonFailed),
                                  [&](CustomersTarget& P) { return P.SaveInvoice(ACustInvoice); });
}

// 41
TResponseRec TProcessNrvMain::PostPaymentTerms(const TPaymentTermList& APaymentTerms) {
  return Forward<CustomersTarget>(
      Check::Refresh,
      Repeat::OnCode900,
      Refused::Log(kLogonFailed),
      [&](CustomersTarget& P) { return P.PostPaymentTerms(APaymentTerms); });
}

// 42
TResponseRec TProcessNrvMain::GetPaymentTerms(const TPaymTermParam& AParams,
                                              TPaymentTermList& APaymentTerms) {
  return Forward<CustomersTarget>(
      Check::Refresh,
      Repeat::OnCode900,
      Refused::Preset901(kLogonFailed),
      [&](CustomersTarget& P) { return P.GetPaymentTerms(AParams, APaymentTerms); });
}

// 43
void TProcessNrvMain::RegisterSalaryYear(std::int16_t AYear, INrvMessages& AMessages) {
  Command<SalaryTarget>(
      Check::Full,
      Refused::Log(kLogonFailed),
      AMessages,
      [&](SalaryTarget& P, INrvMessages& M) { return P.RegisterSalaryYear(AYear, M); });
}

// 44
TResponseRec TProcessNrvMain::GetHolidaySalaryPerYearTable(std::int16_t AYear,
                                                           THolidayInfoList& AHolidays) {
  THolidayInfoParams params;
  params.Year.SetValue(AYear, "=");
  return Forward<SalaryTarget>(
      Check::Full,
      Repeat::None,
      Refused::Code900(kLogonFailed),
      [&](SalaryTarget& P) { return P.GetHolidaySalaryPerYearTable(params, AHolidays); });
}

// 45
TResponseRec TProcessNrvMain::SaveSalaryHolidayList(const THolidayInfoList& AList) {
  return Forward<SalaryTarget>(Check::Refresh,
                               Repeat::OnCode900,
                               Refused::Log(kLogonFailed),
                               [&](SalaryTarget& P) { return P.SaveSalaryHolidayList(AList); });
}

// 46: the agreements come into a list of this call; the last of them stays in the caller's
// record.
void TProcessNrvMain::GetWorkingAgreement(std::string_view /*AUnused*/,
                                          std::int32_t AWorkAgreemID,
                                          TWorkAgreemRec& AWorkAgreem) {
  TWorkAgreemParams params;
  params.WorkAgreemID.SetValue(AWorkAgreemID, "=");
  TWorkAgreementsList agreements;
  Forward<SalaryTarget>(Check::Full,
                        Repeat::None,
                        Refused::Log("Error: GetWorkingAgreement failed."),
                        [&](SalaryTarget& P) { P.FetchWorkAgreement(params, agreements); });
  if (!agreements.WorkAgreemList().empty()) AWorkAgreem = agreements.WorkAgreemList().back();
}

// 47 Reserved49 to 51 Reserved53: ProcessNrvMain.h

// 52
void TProcessNrvMain::RegisterYear(std::int16_t AYear, INrvMessages& AMessages) {
  Command<SalaryTarget>(
      Check::Full,
      Refused::Log("Error: RegisterYear failed."),
      AMessages,
      [&](SalaryTarget& P, INrvMessages& M) { return P.RegisterSalaryYear(AYear, M); });
}

// 53: as 46.
void TProcessNrvMain::GetSalaryAgreement(std::int32_t ASalaryAgreemID,
                                         TSalaryAgreementRec& ASalaryAgreem) {
  TSalaryAgreemParams params;
  params.ID.SetValue(ASalaryAgreemID, "=");
  TSalaryAgreemList agreements;
  Forward<SalaryTarget>(Check::Full,
                        Repeat::None,
                        Refused::Log("Error: GetSalaryAgreement failed."),
                        [&](SalaryTarget& P) { P.FetchSalaryAgreements(params, agreements); });
  if (!agreements.SalaryAgreemList().empty()) {
    ASalaryAgreem = agreements.SalaryAgreemList().back();
  }
}

// 54 Reserved56: ProcessNrvMain.h

// 55
TResponse TProcessNrvMain::PostSalaryList(const TSalaryList& ASalaryList) {
  return Forward<SalaryTarget>(Check::Full,
                               Repeat::WithLogonReplyWrite,
                               Refused::Error(kLogonFailed),
                               [&](SalaryTarget& P) { return P.PostSalaryList(ASalaryList); });
}

// 56
TResponse TProcessNrvMain::PostSalaryListToFinance(std::int32_t ASalaryListID) {
  return Forward<SalaryTarget>(
      Check::Full,
      Repeat::WithLogonReplyWrite,
      Refused::Error(kLogonFailed),
      [&](SalaryTarget& P) { return P.PostSalaryListToFinance(ASalaryListID); });
}

// 57
void TProcessNrvMain::GetSalaryLists(const TSalaryListParams& AParams,
                                     TSalaryLists& ASalaryList,
                                     TResponse& AResponse) {
  Forward<SalaryTarget>(Check::Full,
                        Repeat::WithLogonReply,
                        Refused::Error(kLogonFailed),
                        IntoReply(AResponse, [&](SalaryTarget& P) {
                          P.GetSalaryLists(AParams, ASalaryList, AResponse);
                        }));
}

// 58: the server writes the export, so it counts as a write: never sent twice.
void TProcessNrvMain::ExportSalaryListToFile(const TSalaryListParams& AParams,
                                             TResponse& AResponse) {
  Forward<SalaryTarget>(
      Check::Full,
      Repeat::WithLogonReplyWrite,
      Refused::Error(kLogonFailed),
      IntoReply(AResponse, [&](SalaryTarget& P) { P.ExportSalaryListToFile(AParams, AResponse); }));
}

// 59
TResponse TProcessNrvMain::PostCurrentSalaryBalance(const TSalaryBalanceParams& AParams) {
  return Forward<SalaryTarget>(
      Check::Full,
      Repeat::OnFlagWrite,
      Refused::Log(kGetShiftTemplatesFailed),
      [&](SalaryTarget& P) { return P.PostCurrentSalaryBalance(AParams); });
}

// 60
std::optional<TSalaryJournal> TProcessNrvMain::GetSalaryBalanceList(std::string_view AEmplID,
                                                                    TDate ADateTo) {
  TSalaryBalanceParams params;
  params.EmplId.SetValue(std::string(AEmplID), "=");
  params.DateTo.SetValue(ADateTo, "<=");
  return Forward<SalaryTarget>(Check::Full,
                               Repeat::None,
                               Refused::Log(kLogonFailed),
                               [&](SalaryTarget& P) { return P.GetSalaryBalanceList(params); });
}

// 61
TResponse TProcessNrvMain::GetCurrentSalaryBalance(const TSalaryBalanceParams& AParams,
                                                   TCurrentSalaryBalanceRec& ASalaryBalance) {
  return Forward<SalaryTarget>(
      Check::Full,
      Repeat::OnFlag,
      Refused::Log(kGetShiftTemplatesFailed),
      [&](SalaryTarget& P) { return P.GetCurrentSalaryBalance(AParams, ASalaryBalance); });
}

// 62
void TProcessNrvMain::AddSalarySlipToSalaryList(const TSalarySlipParamsList& AParams,
                                                TResponse& AResponse) {
  Forward<SalaryTarget>(Check::Full,
                        Repeat::WithLogonReplyWrite,
                        Refused::Log(kLogonFailed),
                        IntoReply(AResponse, [&](SalaryTarget& P) {
                          P.AddSalarySlipToSalaryList(AParams, AResponse);
                        }));
}

// 63: the check only reads, so it repeats as a fetch does. A reply it cannot read is an entry
// of its own, so only a rejected token brings the logon reply.
void TProcessNrvMain::CheckSalaryListLineAgainstSalarySlip(const TSalaryListLineParams& AParams,
                                                           TResponse& AResponse) {
  Forward<SalaryTarget>(Check::Full,
                        Repeat::WithLogonReply,
                        Refused::Error(kLogonFailed),
                        IntoReply(AResponse, [&](SalaryTarget& P) {
                          P.CheckSalaryListLineAgainstSalarySlip(AParams, AResponse);
                        }));
}

// 64: the repeat adds its entries to those of the rejected attempt.
void TProcessNrvMain::GetSalarySlip(const TSalarySlipParams& AParams,
                                    TTimeSheetDictionary& ASalSlipList,
                                    TResponse& AResponse) {
  Forward<SalaryTarget>(Check::Full,
                        Repeat::OnFlag,
                        Refused::Log(kGetShiftTemplatesFailed),
                        IntoReply(AResponse, [&](SalaryTarget& P) {
                          P.GetSalarySlip(AParams, ASalSlipList, AResponse);
                        }));
}

// 65
TResponseRec TProcessNrvMain::GetDimensions(const TDimensionParams& AParams,
                                            TDimensionList& ADimensions) {
  return Forward<DimensionsTarget>(
      Check::Refresh,
      Repeat::OnCode900,
      Refused::Log("Error: GetDimensions."),
      [&](DimensionsTarget& P) { return P.GetDimensions(AParams, ADimensions); });
}

// 66
TResponse TProcessNrvMain::SendMail(const IEmailMessagePtr& AMailMsg) {
  return Forward<MailTarget>(Check::Full,
                             Repeat::None,
                             Refused::Log(kLogonFailed),
                             [&](MailTarget& P) { return P.SendMail(AMailMsg); });
}

// 67
TResponse TProcessNrvMain::GetMailTemplates(const TMailTemplateParams& AParams,
                                            TMailTemplateList& AMailTemplateList) {
  return Forward<MailTarget>(
      Check::Full,
      Repeat::OnFlag,
      Refused::Error(kGetMailTemplatesFailed),
      [&](MailTarget& P) { return P.GetMailTemplates(AParams, AMailTemplateList); });
}

// 68
TResponse TProcessNrvMain::GetMailJobList(const TEmailJobParams& AParams,
                                          TEmailJobList& AEMailJobList) {
  return Forward<MailTarget>(
      Check::Full,
      Repeat::OnFlag,
      Refused::Error(kGetMailJobListFailed),
      [&](MailTarget& P) { return P.GetMailJobList(AParams, AEMailJobList); });
}

// 69
TResponse TProcessNrvMain::UpdateMailJobList(const TEmailJobParams& AParams,
                                             const TEmailJobList& AEMailJobList) {
  return Forward<MailTarget>(
      Check::Refresh,
      Repeat::OnFlagWrite,
      Refused::Error(kGetMailJobListFailed),
      [&](MailTarget& P) { return P.UpdateMailJobList(AParams, AEMailJobList); });
}

// 70
TResponse TProcessNrvMain::GetMailMessages(const TEmailMessageParams& AParams,
                                           TEmailMessageList& AMailMessageList) {
  return Forward<MailTarget>(
      Check::Full,
      Repeat::OnFlag,
      Refused::Error(kGetMailTemplatesFailed),
      [&](MailTarget& P) { return P.GetMailMessages(AParams, AMailMessageList); });
}

// 71
TResponse TProcessNrvMain::GetWorkStatusMails(const TWorkStatusMailParams& AParams,
                                              TWorkStatusMailList& AWorkStatusMailList) {
  return Forward<MailTarget>(
      Check::Full,
      Repeat::OnFlag,
      Refused::Log("Error: GetWorkHeaders failed."),
      [&](MailTarget& P) { return P.GetWorkStatusMails(AParams, AWorkStatusMailList); });
}

// 72
TResponse TProcessNrvMain::AddTimeSheetToMailQueue(const TSalarySlipParamsList& AParams) {
  return Forward<SalaryTarget>(Check::Full,
                               Repeat::WithLogonReplyWrite,
                               Refused::Log(kLogonFailed),
                               [&](SalaryTarget& P) { return P.AddTimeSheetToMailQueue(AParams); });
}

// 73: the server sends the queued mails, so an entry-less reply is never sent again.
TResponse TProcessNrvMain::ExecuteMailQueue(const TEmailMessageParams& AParams) {
  return Forward<MailTarget>(Check::Full,
                             Repeat::OnFlagWrite,
                             Refused::Log(kLogonFailed),
                             [&](MailTarget& P) { return P.ExecuteMailQueue(AParams); });
}

// 74
TResponse TProcessNrvMain::PostMailTemplate(const TMailTemplate& AMailTemplate) {
  return Forward<MailTarget>(Check::Full,
                             Repeat::OnFlagWrite,
                             Refused::Log(kLogonFailed),
                             [&](MailTarget& P) { return P.PostMailTemplate(AMailTemplate); });
}

// 75
TResponse TProcessNrvMain::PostMailMessages(const TEmailMessageList& AMailMessages) {
  return Forward<MailTarget>(Check::Full,
                             Repeat::OnFlagWrite,
                             Refused::Log(kLogonFailed),
                             [&](MailTarget& P) { return P.PostMailMessages(AMailMessages); });
}

// 76
void TProcessNrvMain::SendWeekReport(std::int32_t AWeekReportID, INrvMessages& AMessages) {
  Command<ALSTarget>(
      Check::Full,
      Refused::Log(kLogonFailed),
      AMessages,
      [&](ALSTarget& P, INrvMessages& M) { return P.SendWeekReport(AWeekReportID, M); });
}

// 77
void TProcessNrvMain::CalculateWeek(const TDate& AStartOfWeek, INrvMessages& AMessages) {
  Command<ALSTarget>(
      Check::Full,
      Refused::Log(kLogonFailed),
      AMessages,
      [&](ALSTarget& P, INrvMessages& M) { return P.CalculateWeek(AStartOfWeek, M); });
}

// 78
void TProcessNrvMain::CreateFVKortPeriod(INrvMessages& AMessages) {
  Command<ALSTarget>(Check::Full,
                     Refused::Log(kLogonFailed),
                     AMessages,
                     [&](ALSTarget& P, INrvMessages& M) { return P.CreateFVKortPeriod(M); });
}

// 79
TResponse TProcessNrvMain::LoadPOSSettings(const TPOSSettingsParams& AParams,
                                           TPOSSettingsRec& ASettings) {
  return Forward<POSTarget>(Check::Refresh,
                            Repeat::None,
                            Refused::Log(kLogonFailed),
                            [&](POSTarget& P) { return P.LoadPOSSettings(AParams, ASettings); });
}

// 80: the target is handed the active token as it is at each call, so the repeat gets the
// refreshed one.
TResponseRec TProcessNrvMain::PostEcoLayouts(const TEcoLayoutList& AEcoLayouts) {
  return Forward<CustomersTarget>(
      Check::Refresh,
      Repeat::OnCode900,
      Refused::Log(kLogonFailed),
      [&](CustomersTarget& P) { return P.PostEcoLayouts(AEcoLayouts, FActiveAccesToken); });
}

// 81
TResponseRec TProcessNrvMain::GetEcoLayouts(const TEcoLayoutParam& AParams,
                                            TEcoLayoutList& AEcoLayouts) {
  return Forward<CustomersTarget>(
      Check::Refresh,
      Repeat::OnCode900,
      Refused::Log(kLogonFailed),
      [&](CustomersTarget& P) { return P.GetEcoLayouts(AParams, AEcoLayouts); });
}

}  // namespace tidora
