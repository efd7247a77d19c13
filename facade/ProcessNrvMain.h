#pragma once
// The server facade: the one object through which the application reaches the server. It owns
// the connector and the active access token, checks the token before an operation goes out,
// and for some operations logs on again and repeats the call once when the server rejected the
// token. Every operation makes its own process object with a copy of the token; nothing is
// kept between calls.
//
// The operations stand in the interface's fixed order, the back-office ones among them at
// their numbers (their bodies: ProcessNrvMainBackOffice.cpp).

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "common/AccessToken.h"
#include "common/Logging.h"
#include "common/Messages.h"
#include "common/Response.h"
#include "common/SharedTypes.h"
// The records of the clocking, the work catalogue and the employee come whole: the application's
// sources, which include this header, use them. The back-office ones are only named here; the
// facade's sources see them whole, so that a change of one rebuilds the facade, not the
// application and the window. The application's headers name the interface alone
// (ProcessNrvMainFwd.h), so that a change here does not rebuild the window either.
#include "entity/BackOfficeFwd.h"
#include "entity/Employee.h"
#include "entity/Logins.h"
#include "entity/Project.h"
#include "facade/ProcessNrvMainFwd.h"
#include "server/ApiNrvEmployees.h"
#include "server/PostResult.h"
#include "server/ProcessBase.h"
#include "server/RestConnector.h"

namespace tidora {

class INrvProcessMain {
 public:
  virtual ~INrvProcessMain() = default;

  // 1: a copy of the active token; empty before the first logon.
  virtual TClientAccesToken GetAccesToken() const = 0;
  // The HTTP status of the reply to the last request sent; 0 when it got no complete reply (no
  // server, a time-out, a dropped connection, or not sent at all). A 500 stays 500 here,
  // although the reply handed on is the connector's fixed 503: this is how a caller tells a
  // server that answered with an error from one that did not answer.
  virtual long LastHttpStatus() const = 0;
  // 2: logs AUser on and makes the outcome the active token, also when the logon failed (the
  // token then has no text but keeps the user). AMessage gets the logon's failure text.
  virtual bool Logon(const TUserRec& AUser, std::string& AMessage) = 0;
  // 3: a 900 entry gets one new logon and one repeat.
  virtual TResponse CheckTables() = 0;
  // 4: the employee by user name ("=" when not empty) and id ("=" when above 0). No value
  // when refused or when the reply held no employee.
  virtual std::optional<TEmployeeRec> GetEmployee(std::string_view AEmplID, std::int32_t AID) = 0;
  // 5: the rights per object name; no value (no dictionary) when refused.
  virtual std::optional<TUserRights> GetUserRights(std::string_view AEmplID,
                                                   std::string_view AClassName) = 0;
  // 6: the server address for every later call; the active token stays.
  virtual void RefreshBaseURL(std::string_view ABaseURL) = 0;
  // 7: tells the server the company of the logged-on user; the reply is dropped.
  virtual void SetDataArea(std::int32_t ADataAreaID) = 0;
  // 8: the company of the logged-on user; no value when refused or when no company came, so
  // that a caller's record is left as it was.
  virtual std::optional<TCompanyRec> GetCompanyInfo() = 0;
  // 9: fills AppModuleList and says whether the modules came; a reply without modules leaves
  // it as it was.
  virtual bool GetAppModules(TAppModuleList& AppModuleList) = 0;
  // 10 to 12: the server's messages are added to AMessages, and a failure in either reply form
  // as one MsgError message beside them; a 900 gets one new logon and one repeat, and only the
  // repeat's messages are added then.
  virtual void ImportOIOUBLInvoices(INrvMessages& AMessages) = 0;
  virtual void ImportRecommendedPrices(INrvMessages& AMessages) = 0;
  virtual void PostCreditorInvoice(std::int32_t AInvoiceID, INrvMessages& AMessages) = 0;
  // 13
  virtual TResponse GetItems(const TItemParams& AParams, TItemList& AItems) = 0;
  // 14 to 17
  virtual TResponseRec PostItem(const TItemParams& AParams, const TItemRec& AItem) = 0;
  virtual TResponseRec PostItemMainGroup(const TItemMainGroupParams& AParams,
                                         const TItemMainGroup& AGroup) = 0;
  virtual TResponseRec PostItemSubGroup(const TItemSubGroupParams& AParams,
                                        const TItemSubGroup& AGroup) = 0;
  virtual TResponseRec PostItemUnit(const TItemUnitParams& AParams, const TItemUnit& AUnit) = 0;
  // 18
  virtual TResponseRec GetItemUnits(const TItemUnitParams& AParams, TItemUnitList& AUnits) = 0;
  // 19
  virtual TResponseRec PostWorkHeader(const TWorkHeaderRec& AOrgWorkHeader,
                                      const TWorkHeaderRec& ANewWorkHeader) = 0;
  // 20: appends the clockings to AWorkLogList.
  virtual TResponse FetchWorkLog(const TLoginParams& AParams, TLoginList& AWorkLogList) = 0;
  // 21: whether the server stored the clocking, refused it, or may have stored it.
  virtual TPostResult PostWorkLogRec(const TLoginRec& AWorkLog) = 0;
  // 22
  virtual TResponse PostWorkLogExtRelation(const TTimeEntryExtRelation& AExtRelations) = 0;
  // 23: what the reply said of itself and its list (no entry when refused); a refused token
  // logs on again and asks once more.
  virtual TResponse FetchWorkTypes(const TWorkTypeParams& AParams, TWorkTypeList& AWorkTypes) = 0;
  // 24: AMessages is not read (the application passes a fresh list). Every page's works are
  // appended to AHeaders.
  virtual TResponse FetchWorkHeaders(const INrvMessagesPtr& AMessages,
                                     const TWorkHeaderParams& AParams,
                                     TWorkHeaderList& AHeaders) = 0;
  // 25: as 23.
  virtual TResponse FetchWorkSubGroups(const TMainAndSubGroupParams& AParams,
                                       TWorkSubGroupList& AHeaders) = 0;
  // 26: asks for the categories with ID 0 and "="; true once the fetch ran.
  virtual bool FetchWorkCategories(TWorkerGroupList& AWorkGroupList) = 0;
  // 27: AUnused is not read.
  virtual TResponse FetchWorkStatusList(std::string_view AUnused,
                                        TWorkStatusList& AWorkStatusList,
                                        const TWorkStatusListParams& AParams) = 0;
  // 28
  virtual TResponseRec FetchUsedItemsList(const TUsedItemsParams& AParams,
                                          TUsedItemList& AUsedItems) = 0;
  // 29
  virtual TResponseRec PostUsedItem(const TUsedItemsParams& AParams,
                                    const TUsedItemLine& AUsedItemLine) = 0;
  // 30
  virtual TResponse FetchAutoLogin(const TAutoLoginParams& AParams,
                                   TAutoLoginList& AAutologinList) = 0;
  // 31
  virtual TResponseRec PostAutoLogin(const TAutoLoginParams& AParams,
                                     const TAutoLoginRec& AAutologin) = 0;
  // 32
  virtual TResponse CreateInvoiceFromWork(const TWorkHeaderParams& AParams) = 0;
  // 33
  virtual TResponse FetchShiftTemplateList(const TShiftTemplateParams& AParams,
                                           TShiftTemplateList& AShiftTemplates) = 0;
  // 34
  virtual TResponseRec PostShiftTemplate(const TShiftTemplateParams& AParams,
                                         const TShiftTemplate& AItem) = 0;
  // 35
  virtual TResponse FetchShiftTemplEmployees(const TShiftTemplEmployeeParams& AParams,
                                             TShiftTemplEmployeeList& AShiftTemplEmpl) = 0;
  // 36
  virtual TResponseRec PostShiftTemplEmployee(const TShiftTemplEmployeeParams& AParams,
                                              const TShiftTemplEmployee& AItem) = 0;
  // 37
  virtual TResponse GetCustomers(const TCustomerParams& AParams, TCustomerList& ACustomers) = 0;
  // 38
  virtual TResponse UpdateCustomers(const TCustomerParams& AParams,
                                    const TCustomerList& ACustomers) = 0;
  // 39: 901 unless the server's reply gave a code; 901 also when refused.
  virtual TResponseRec GetInvoice(const TCustInvoiceParams& AParams,
                                  TCustInvoice& ACustInvoice) = 0;
  // 40, 41
  virtual TResponseRec SaveInvoice(const TCustInvoice& ACustInvoice) = 0;
  virtual TResponseRec PostPaymentTerms(const TPaymentTermList& APaymentTerms) = 0;
  // 42: as GetInvoice.
  virtual TResponseRec GetPaymentTerms(const TPaymTermParam& AParams,
                                       TPaymentTermList& APaymentTerms) = 0;
  // 43: a successful answer becomes one MsgInfo message in AMessages, its whole text; a failed
  // call one MsgError message with the reason. A 900 gets one new logon and one repeat.
  virtual void RegisterSalaryYear(std::int16_t AYear, INrvMessages& AMessages) = 0;
  // 44: the year's rows, asked for with Year "="; code 900 when refused.
  virtual TResponseRec GetHolidaySalaryPerYearTable(std::int16_t AYear,
                                                    THolidayInfoList& AHolidays) = 0;
  // 45
  virtual TResponseRec SaveSalaryHolidayList(const THolidayInfoList& AList) = 0;
  // 46: AUnused is not read. The last agreement the server gave goes into AWorkAgreem; none
  // leaves it as it was.
  virtual void GetWorkingAgreement(std::string_view AUnused,
                                   std::int32_t AWorkAgreemID,
                                   TWorkAgreemRec& AWorkAgreem) = 0;
  // 47 to 51, 54: kept places without effect; they check nothing, send nothing, log nothing.
  virtual void Reserved49(std::int32_t AUnused) = 0;
  virtual void Reserved50(std::int32_t AUnused) = 0;
  virtual void Reserved51() = 0;
  virtual void Reserved52() = 0;
  virtual void Reserved53() = 0;
  // 52: RegisterSalaryYear under its own refusal line.
  virtual void RegisterYear(std::int16_t AYear, INrvMessages& AMessages) = 0;
  // 53: as GetWorkingAgreement.
  virtual void GetSalaryAgreement(std::int32_t ASalaryAgreemID,
                                  TSalaryAgreementRec& ASalaryAgreem) = 0;
  // 54
  virtual bool Reserved56(std::int32_t AUnused) = 0;
  // 55 to 58, 62, 63 and 72: after a rejected token the new logon's reply takes the place of
  // the caller's reply, and the repeat adds its entries to it. 57, 58 and 62 to 64 write into
  // the caller's AResponse; refused, they leave it as it was.
  virtual TResponse PostSalaryList(const TSalaryList& ASalaryList) = 0;
  virtual TResponse PostSalaryListToFinance(std::int32_t ASalaryListID) = 0;
  virtual void GetSalaryLists(const TSalaryListParams& AParams,
                              TSalaryLists& ASalaryList,
                              TResponse& AResponse) = 0;
  virtual void ExportSalaryListToFile(const TSalaryListParams& AParams, TResponse& AResponse) = 0;
  // 59
  virtual TResponse PostCurrentSalaryBalance(const TSalaryBalanceParams& AParams) = 0;
  // 60: the journal of AEmplID up to ADateTo; no journal when refused or when none came.
  virtual std::optional<TSalaryJournal> GetSalaryBalanceList(std::string_view AEmplID,
                                                             TDate ADateTo) = 0;
  // 61
  virtual TResponse GetCurrentSalaryBalance(const TSalaryBalanceParams& AParams,
                                            TCurrentSalaryBalanceRec& ASalaryBalance) = 0;
  // 62 to 64
  virtual void AddSalarySlipToSalaryList(const TSalarySlipParamsList& AParams,
                                         TResponse& AResponse) = 0;
  virtual void CheckSalaryListLineAgainstSalarySlip(const TSalaryListLineParams& AParams,
                                                    TResponse& AResponse) = 0;
  virtual void GetSalarySlip(const TSalarySlipParams& AParams,
                             TTimeSheetDictionary& ASalSlipList,
                             TResponse& AResponse) = 0;
  // 65: appends to ADimensions.
  virtual TResponseRec GetDimensions(const TDimensionParams& AParams,
                                     TDimensionList& ADimensions) = 0;
  // 66
  virtual TResponse SendMail(const IEmailMessagePtr& AMailMsg) = 0;
  // 67 to 71: the fetches of the mail queue; 69 writes the jobs back.
  virtual TResponse GetMailTemplates(const TMailTemplateParams& AParams,
                                     TMailTemplateList& AMailTemplateList) = 0;
  virtual TResponse GetMailJobList(const TEmailJobParams& AParams,
                                   TEmailJobList& AEMailJobList) = 0;
  virtual TResponse UpdateMailJobList(const TEmailJobParams& AParams,
                                      const TEmailJobList& AEMailJobList) = 0;
  virtual TResponse GetMailMessages(const TEmailMessageParams& AParams,
                                    TEmailMessageList& AMailMessageList) = 0;
  virtual TResponse GetWorkStatusMails(const TWorkStatusMailParams& AParams,
                                       TWorkStatusMailList& AWorkStatusMailList) = 0;
  // 72: the logon reply scheme, as 55.
  virtual TResponse AddTimeSheetToMailQueue(const TSalarySlipParamsList& AParams) = 0;
  // 73 to 75
  virtual TResponse ExecuteMailQueue(const TEmailMessageParams& AParams) = 0;
  virtual TResponse PostMailTemplate(const TMailTemplate& AMailTemplate) = 0;
  virtual TResponse PostMailMessages(const TEmailMessageList& AMailMessages) = 0;
  // 76 to 78: as 43.
  virtual void SendWeekReport(std::int32_t AWeekReportID, INrvMessages& AMessages) = 0;
  virtual void CalculateWeek(const TDate& AStartOfWeek, INrvMessages& AMessages) = 0;
  virtual void CreateFVKortPeriod(INrvMessages& AMessages) = 0;
  // 79
  virtual TResponse LoadPOSSettings(const TPOSSettingsParams& AParams,
                                    TPOSSettingsRec& ASettings) = 0;
  // 80, 81
  virtual TResponseRec PostEcoLayouts(const TEcoLayoutList& AEcoLayouts) = 0;
  virtual TResponseRec GetEcoLayouts(const TEcoLayoutParam& AParams,
                                     TEcoLayoutList& AEcoLayouts) = 0;

  // The result-in-caller form of GetEmployee: AEmployee is written only when an employee came
  // back, so a refused call or an empty reply leaves the caller's record as it was.
  bool GetEmployee(std::string_view AEmplID, std::int32_t AID, TEmployeeRec& AEmployee) {
    std::optional<TEmployeeRec> employee = GetEmployee(AEmplID, AID);
    if (!employee) return false;
    AEmployee = std::move(*employee);
    return true;
  }
};

// ---- The vocabulary of the operation table ------------------------------------------------

namespace nrvfacade {

// What an operation asks of the active token before it goes out.
enum class Check {
  None,     // nothing: the operation needs no token
  Full,     // log on again when the token is not valid; still not valid: "Invalid Token."
  Refresh,  // the same without the log line
  Valid,    // go ahead only with a valid token; no new logon
};

// Whether, after a reply that rejected the token, the facade logs on again and calls once more.
// A fetch reads a reply without any entry as a rejection too; a write never does, because a
// write repeated on a reply that may have been stored would post twice.
enum class Repeat {
  None,
  OnFlag,               // TResponse fetch: token flag False or an entry with code 900
  OnFlagWrite,          // TResponse write: only an entry with code 900 (nothing was stored)
  OnCode900,            // TResponseRec, or a clocking post's result: code 900
  WithLogonReply,       // as OnFlag, and the new logon's reply replaces the caller's reply
  WithLogonReplyWrite,  // as OnFlagWrite, with the logon reply
};

// What an operation refused for want of a valid token does instead.
struct Refused {
  enum class TForm { Nothing, Log, Error, Reply900, Code900, Preset901 };
  TForm Form = TForm::Nothing;
  std::string_view Text;

  // ILogger::Log of kind MsgError.
  static constexpr Refused Log(std::string_view AText) { return {TForm::Log, AText}; }
  // ILogger::LogError.
  static constexpr Refused Error(std::string_view AText) { return {TForm::Error, AText}; }
  // The entry (900, "Sakir", "Tú mást rita inn av nýggjum") in the caller's TResponse.
  static constexpr Refused Reply900() { return {TForm::Reply900, {}}; }
  // Code 900 in the caller's TResponseRec, then the log line AText.
  static constexpr Refused Code900(std::string_view AText) { return {TForm::Code900, AText}; }
  // Code 901 stands in the caller's TResponseRec before the check: refused, it stays there
  // beside the log line AText; gone ahead, it stays unless the target's reply set a code.
  static constexpr Refused Preset901(std::string_view AText) { return {TForm::Preset901, AText}; }
  static constexpr Refused Nothing() { return {}; }
};

// What a target that writes into the caller's TResponse (in place of returning one) hands to
// Forward: the repeat schemes then read and replace that reply itself, and the repeat writes
// into it again. A refused operation leaves it as it was.
struct TCallerReply {
  TResponse* Reply = nullptr;
};

// The call of such a target, with the reply it writes into beside it: a failure that leaves
// the call before it returned still lands in that reply.
template <typename F>
struct TIntoReply {
  TResponse& Reply;
  F Call;
  template <typename TProcess>
  TCallerReply operator()(TProcess& AProcess) {
    Call(AProcess);
    return {&Reply};
  }
};
template <typename F>
TIntoReply<std::decay_t<F>> IntoReply(TResponse& AReply, F&& ACall) {
  return {AReply, std::forward<F>(ACall)};
}

// The call of a command whose outcome goes to the person as messages in AMessages: it gives the
// status its reply carried (a 900 asks for the repeat), and a failure that leaves it becomes
// one MsgError message there.
template <typename F>
struct TIntoMessages {
  INrvMessages& Messages;
  F Call;
  template <typename TProcess>
  TResponseRec operator()(TProcess& AProcess) {
    return Call(AProcess, Messages);
  }
};

template <typename T>
inline constexpr bool kIntoMessages = false;
template <typename F>
inline constexpr bool kIntoMessages<TIntoMessages<F>> = true;

inline constexpr std::string_view kLogonFailed = "Error: Logon failed.";
inline constexpr std::string_view kInvalidToken = "Invalid Token.";
inline constexpr std::string_view kRefusedHeader = "Sakir";
inline constexpr std::string_view kRefusedMessage =
    "T\xC3\xBA m\xC3\xA1st rita inn av n\xC3\xBDggjum";

}  // namespace nrvfacade

class TProcessNrvMain : public INrvProcessMain {
 public:
  static constexpr std::string_view kSender = "TProcessNrvMain";

  // Takes the process-wide logger and makes the connector on ABaseURL (a null transport means
  // the libcurl one). No server traffic.
  explicit TProcessNrvMain(std::string_view ABaseURL, IHttpTransportPtr ATransport = nullptr);
  ~TProcessNrvMain() override;
  TProcessNrvMain(const TProcessNrvMain&) = delete;
  TProcessNrvMain& operator=(const TProcessNrvMain&) = delete;

  // No effect; not part of the interface.
  void ExportProjects() {}

  TClientAccesToken GetAccesToken() const override { return FActiveAccesToken; }
  long LastHttpStatus() const override;
  bool Logon(const TUserRec& AUser, std::string& AMessage) override;
  TResponse CheckTables() override;
  using INrvProcessMain::GetEmployee;
  std::optional<TEmployeeRec> GetEmployee(std::string_view AEmplID, std::int32_t AID) override;
  std::optional<TUserRights> GetUserRights(std::string_view AEmplID,
                                           std::string_view AClassName) override;
  void RefreshBaseURL(std::string_view ABaseURL) override;
  void SetDataArea(std::int32_t ADataAreaID) override;
  std::optional<TCompanyRec> GetCompanyInfo() override;
  bool GetAppModules(TAppModuleList& AppModuleList) override;
  void ImportOIOUBLInvoices(INrvMessages& AMessages) override;
  void ImportRecommendedPrices(INrvMessages& AMessages) override;
  void PostCreditorInvoice(std::int32_t AInvoiceID, INrvMessages& AMessages) override;
  TResponse GetItems(const TItemParams& AParams, TItemList& AItems) override;
  TResponseRec PostItem(const TItemParams& AParams, const TItemRec& AItem) override;
  TResponseRec PostItemMainGroup(const TItemMainGroupParams& AParams,
                                 const TItemMainGroup& AGroup) override;
  TResponseRec PostItemSubGroup(const TItemSubGroupParams& AParams,
                                const TItemSubGroup& AGroup) override;
  TResponseRec PostItemUnit(const TItemUnitParams& AParams, const TItemUnit& AUnit) override;
  TResponseRec GetItemUnits(const TItemUnitParams& AParams, TItemUnitList& AUnits) override;
  TResponseRec PostWorkHeader(const TWorkHeaderRec& AOrgWorkHeader,
                              const TWorkHeaderRec& ANewWorkHeader) override;
  TResponse FetchWorkLog(const TLoginParams& AParams, TLoginList& AWorkLogList) override;
  TPostResult PostWorkLogRec(const TLoginRec& AWorkLog) override;
  TResponse PostWorkLogExtRelation(const TTimeEntryExtRelation& AExtRelations) override;
  TResponse FetchWorkTypes(const TWorkTypeParams& AParams, TWorkTypeList& AWorkTypes) override;
  TResponse FetchWorkHeaders(const INrvMessagesPtr& AMessages,
                             const TWorkHeaderParams& AParams,
                             TWorkHeaderList& AHeaders) override;
  TResponse FetchWorkSubGroups(const TMainAndSubGroupParams& AParams,
                               TWorkSubGroupList& AHeaders) override;
  bool FetchWorkCategories(TWorkerGroupList& AWorkGroupList) override;
  TResponse FetchWorkStatusList(std::string_view AUnused,
                                TWorkStatusList& AWorkStatusList,
                                const TWorkStatusListParams& AParams) override;
  TResponseRec FetchUsedItemsList(const TUsedItemsParams& AParams,
                                  TUsedItemList& AUsedItems) override;
  TResponseRec PostUsedItem(const TUsedItemsParams& AParams,
                            const TUsedItemLine& AUsedItemLine) override;
  TResponse FetchAutoLogin(const TAutoLoginParams& AParams,
                           TAutoLoginList& AAutologinList) override;
  TResponseRec PostAutoLogin(const TAutoLoginParams& AParams,
                             const TAutoLoginRec& AAutologin) override;
  TResponse CreateInvoiceFromWork(const TWorkHeaderParams& AParams) override;
  TResponse FetchShiftTemplateList(const TShiftTemplateParams& AParams,
                                   TShiftTemplateList& AShiftTemplates) override;
  TResponseRec PostShiftTemplate(const TShiftTemplateParams& AParams,
                                 const TShiftTemplate& AItem) override;
  TResponse FetchShiftTemplEmployees(const TShiftTemplEmployeeParams& AParams,
                                     TShiftTemplEmployeeList& AShiftTemplEmpl) override;
  TResponseRec PostShiftTemplEmployee(const TShiftTemplEmployeeParams& AParams,
                                      const TShiftTemplEmployee& AItem) override;
  TResponse GetCustomers(const TCustomerParams& AParams, TCustomerList& ACustomers) override;
  TResponse UpdateCustomers(const TCustomerParams& AParams,
                            const TCustomerList& ACustomers) override;
  TResponseRec GetInvoice(const TCustInvoiceParams& AParams, TCustInvoice& ACustInvoice) override;
  TResponseRec SaveInvoice(const TCustInvoice& ACustInvoice) override;
  TResponseRec PostPaymentTerms(const TPaymentTermList& APaymentTerms) override;
  TResponseRec GetPaymentTerms(const TPaymTermParam& AParams,
                               TPaymentTermList& APaymentTerms) override;
  void RegisterSalaryYear(std::int16_t AYear, INrvMessages& AMessages) override;
  TResponseRec GetHolidaySalaryPerYearTable(std::int16_t AYear,
                                            THolidayInfoList& AHolidays) override;
  TResponseRec SaveSalaryHolidayList(const THolidayInfoList& AList) override;
  void GetWorkingAgreement(std::string_view AUnused,
                           std::int32_t AWorkAgreemID,
                           TWorkAgreemRec& AWorkAgreem) override;
  void Reserved49(std::int32_t) override {}
  void Reserved50(std::int32_t) override {}
  void Reserved51() override {}
  void Reserved52() override {}
  void Reserved53() override {}
  void RegisterYear(std::int16_t AYear, INrvMessages& AMessages) override;
  void GetSalaryAgreement(std::int32_t ASalaryAgreemID,
                          TSalaryAgreementRec& ASalaryAgreem) override;
  bool Reserved56(std::int32_t) override { return false; }
  TResponse PostSalaryList(const TSalaryList& ASalaryList) override;
  TResponse PostSalaryListToFinance(std::int32_t ASalaryListID) override;
  void GetSalaryLists(const TSalaryListParams& AParams,
                      TSalaryLists& ASalaryList,
                      TResponse& AResponse) override;
  void ExportSalaryListToFile(const TSalaryListParams& AParams, TResponse& AResponse) override;
  TResponse PostCurrentSalaryBalance(const TSalaryBalanceParams& AParams) override;
  std::optional<TSalaryJournal> GetSalaryBalanceList(std::string_view AEmplID,
                                                     TDate ADateTo) override;
  TResponse GetCurrentSalaryBalance(const TSalaryBalanceParams& AParams,
                                    TCurrentSalaryBalanceRec& ASalaryBalance) override;
  void AddSalarySlipToSalaryList(const TSalarySlipParamsList& AParams,
                                 TResponse& AResponse) override;
  void CheckSalaryListLineAgainstSalarySlip(const TSalaryListLineParams& AParams,
                                            TResponse& AResponse) override;
  void GetSalarySlip(const TSalarySlipParams& AParams,
                     TTimeSheetDictionary& ASalSlipList,
                     TResponse& AResponse) override;
  TResponseRec GetDimensions(const TDimensionParams& AParams, TDimensionList& ADimensions) override;
  TResponse SendMail(const IEmailMessagePtr& AMailMsg) override;
  TResponse GetMailTemplates(const TMailTemplateParams& AParams,
                             TMailTemplateList& AMailTemplateList) override;
  TResponse GetMailJobList(const TEmailJobParams& AParams, TEmailJobList& AEMailJobList) override;
  TResponse UpdateMailJobList(const TEmailJobParams& AParams,
                              const TEmailJobList& AEMailJobList) override;
  TResponse GetMailMessages(const TEmailMessageParams& AParams,
                            TEmailMessageList& AMailMessageList) override;
  TResponse GetWorkStatusMails(const TWorkStatusMailParams& AParams,
                               TWorkStatusMailList& AWorkStatusMailList) override;
  TResponse AddTimeSheetToMailQueue(const TSalarySlipParamsList& AParams) override;
  TResponse ExecuteMailQueue(const TEmailMessageParams& AParams) override;
  TResponse PostMailTemplate(const TMailTemplate& AMailTemplate) override;
  TResponse PostMailMessages(const TEmailMessageList& AMailMessages) override;
  void SendWeekReport(std::int32_t AWeekReportID, INrvMessages& AMessages) override;
  void CalculateWeek(const TDate& AStartOfWeek, INrvMessages& AMessages) override;
  void CreateFVKortPeriod(INrvMessages& AMessages) override;
  TResponse LoadPOSSettings(const TPOSSettingsParams& AParams, TPOSSettingsRec& ASettings) override;
  TResponseRec PostEcoLayouts(const TEcoLayoutList& AEcoLayouts) override;
  TResponseRec GetEcoLayouts(const TEcoLayoutParam& AParams, TEcoLayoutList& AEcoLayouts) override;

 protected:
  // The shape of every operation that goes to a process object: the pre-check; a process
  // object of TProcess made with a copy of the active token; ACall on it; at most one repeat
  // of ACall on the same object after a new logon, as ARepeat says; the refusal when the
  // pre-check refused. Every call of ACall runs inside Guarded, so what a target throws
  // (a request body that cannot be encoded, a reply nothing read) ends as the operation's
  // failure and never reaches the caller. A refused operation returns the result type's
  // empty value (false, no value, a reply without entries) unless ARefused writes into it. A
  // target without a result (void) has nothing to repeat on.
  template <typename TProcess, typename F>
  auto Forward(nrvfacade::Check ACheck,
               nrvfacade::Repeat ARepeat,
               nrvfacade::Refused ARefused,
               F&& ACall) -> std::invoke_result_t<F&, TProcess&> {
    using TResult = std::invoke_result_t<F&, TProcess&>;
    if constexpr (std::is_void_v<TResult>) {
      if (!PreCheck(ACheck)) {
        RefusalLine(ARefused);
        return;
      }
      TProcess process(*FRestConnector, FActiveAccesToken);
      Guarded<TResult>(process, ACall);
    } else {
      if (!PreCheck(ACheck)) {
        TResult result{};
        Refuse(ARefused, result);
        return result;
      }
      TProcess process(*FRestConnector, FActiveAccesToken);
      TResult result = Guarded<TResult>(process, ACall);
      KeepPreset(ARefused, result);
      if constexpr (kRepeatable<TResult>) {
        if (ARepeat == nrvfacade::Repeat::WithLogonReply ||
            ARepeat == nrvfacade::Repeat::WithLogonReplyWrite) {
          if constexpr (std::is_same_v<TResult, TResponse>) {
            if (RetryOnTokenRejectedWithReply(result, process, ARepeat)) {
              // The repeat's entries go into the logon reply that replaced the caller's.
              result.MergeResponse(Guarded<TResult>(process, ACall));
            }
          } else if constexpr (std::is_same_v<TResult, nrvfacade::TCallerReply>) {
            // The target writes its entries into the caller's reply, now the logon reply.
            if (RetryOnTokenRejectedWithReply(*result.Reply, process, ARepeat)) {
              Guarded<TResult>(process, ACall);
            }
          }
        } else if (AskRepeat(ARepeat, result, process)) {
          result = Guarded<TResult>(process, ACall);
          KeepPreset(ARefused, result);
        }
      }
      return result;
    }
  }

  // A command that tells its outcome in AMessages: each attempt writes into a list of its
  // own and only the last attempt's messages reach AMessages, so a token rejection the repeat
  // mended leaves no error behind. A 900 gets one new logon and one repeat (nothing was done
  // under a rejected token).
  template <typename TProcess, typename F>
  void Command(nrvfacade::Check ACheck,
               nrvfacade::Refused ARefused,
               INrvMessages& AMessages,
               F&& ACall) {
    TNrvMessages attempt;
    auto call = [&](TProcess& P, INrvMessages& M) {
      M.Clear();
      return ACall(P, M);
    };
    Forward<TProcess>(ACheck,
                      nrvfacade::Repeat::OnCode900,
                      ARefused,
                      nrvfacade::TIntoMessages<decltype(call)>{attempt, call});
    for (const TNrvMessageRec& message : attempt.GetMessageList()) {
      AMessages.AddMessage(message.MsgType, message.Header, message.MessageText);
    }
  }

  // True when the operation may go ahead; logs on again first where ACheck says so.
  bool PreCheck(nrvfacade::Check ACheck);
  // Logs on again with the active token's user; the outcome becomes the active token.
  void RefreshToken();

  ILoggerPtr FLogger;

 private:
  // ACall on AProcess; what it throws becomes the failure of its result type (Escaped), with
  // one error line.
  template <typename TResult, typename TProcess, typename F>
  TResult Guarded(TProcess& AProcess, F& ACall) {
    try {
      return ACall(AProcess);
    } catch (const std::exception& e) {
      return Escaped<TResult>(AProcess, ACall, e.what());
    } catch (...) {
      return Escaped<TResult>(AProcess, ACall, "unknown failure");
    }
  }

  // A failed result: an entry or a reply record with code 400 and the reason, an error
  // message for a command, false or no value; a clocking post whose body may have gone out
  // is Unknown.
  template <typename TResult, typename TProcess, typename F>
  TResult Escaped(const TProcess& AProcess, F& ACall, std::string_view AReason) {
    const std::string_view header = AProcess.ClassName();
    EscapedLine(header, AReason);
    if constexpr (std::is_void_v<TResult>) {
      return;
    } else {
      TResult result{};
      if constexpr (std::is_same_v<TResult, nrvfacade::TCallerReply>) {
        ACall.Reply.AddResponse(kResponseBadRequest, header, AReason);
        result.Reply = &ACall.Reply;
      } else if constexpr (std::is_same_v<TResult, TResponse>) {
        result.AddResponse(kResponseBadRequest, header, AReason);
      } else if constexpr (std::is_same_v<TResult, TResponseRec>) {
        if constexpr (nrvfacade::kIntoMessages<std::remove_cvref_t<F>>) {
          ACall.Messages.AddMessage(TNrvMsgType::MsgError, header, AReason);
        }
        result.SetResponseCode(kResponseBadRequest);
        result.SetResponseMessage(std::string(AReason));
      } else if constexpr (std::is_same_v<TResult, TPostResult>) {
        result.Outcome = TPostOutcome::Unknown;
      }
      return result;
    }
  }
  // The one error line of a failure Guarded caught; a log that cannot be written is passed
  // over.
  void EscapedLine(std::string_view AHeader, std::string_view AReason) noexcept;

  template <typename T>
  static constexpr bool kRepeatable =
      std::is_same_v<T, TResponse> || std::is_same_v<T, TResponseRec> ||
      std::is_same_v<T, TPostResult> || std::is_same_v<T, nrvfacade::TCallerReply>;

  // Each asks for one repeat after a refresh and a token update of AProcess, or for none.
  bool AskRepeat(nrvfacade::Repeat ARepeat, TResponse& AReply, TProcessNrvBase& AProcess);
  bool AskRepeat(nrvfacade::Repeat ARepeat, TResponseRec& AReply, TProcessNrvBase& AProcess);
  bool AskRepeat(nrvfacade::Repeat ARepeat, TPostResult& AResult, TProcessNrvBase& AProcess);
  bool AskRepeat(nrvfacade::Repeat ARepeat,
                 nrvfacade::TCallerReply& AResult,
                 TProcessNrvBase& AProcess) {
    return AskRepeat(ARepeat, *AResult.Reply, AProcess);
  }
  bool RetryOnTokenRejectedWithReply(TResponse& AReply,
                                     TProcessNrvBase& AProcess,
                                     nrvfacade::Repeat ARepeat);
  // Refresh, then hand the new token to AProcess.
  void RefreshFor(TProcessNrvBase& AProcess);

  void Refuse(const nrvfacade::Refused& ARefused, TResponse& AReply);
  void Refuse(const nrvfacade::Refused& ARefused, TResponseRec& AReply);
  // Nothing was sent: the clocking is known not to be stored.
  void Refuse(const nrvfacade::Refused& ARefused, TPostResult& AResult);
  template <typename T>
  void Refuse(const nrvfacade::Refused& ARefused, T&) {
    RefusalLine(ARefused);
  }
  void RefusalLine(const nrvfacade::Refused& ARefused);
  // The preset 901 stays in a reply record the target gave no code.
  static void KeepPreset(const nrvfacade::Refused& ARefused, TResponseRec& AReply);
  template <typename T>
  static void KeepPreset(const nrvfacade::Refused&, T&) {}

  // Nothing stores a token here, so every logon starts from a fresh token; Logon still looks
  // the user up first.
  std::map<std::string, TClientAccesToken, std::less<>> FAccesTokens;
  std::unique_ptr<TApiNorvaneRestConnector> FRestConnector;
  TClientAccesToken FActiveAccesToken;
};

}  // namespace tidora
