// The facade's back-office operations against the in-process stand-in, whose back-office
// endpoints answer canned replies behind the stand-in's token gate: what each operation sends
// with the token valid, expired, expired with the logon refused and rejected by the server in
// both reply forms; the refusal forms; the preset codes; the rule that a write is sent again
// only after an entry with code 900.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvSalary.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "common/Response.h"
#include "entity/Company.h"
#include "entity/CustomerInvoice.h"
#include "entity/Customers.h"
#include "entity/Finance.h"
#include "entity/Inventory.h"
#include "entity/Mail.h"
#include "entity/POS.h"
#include "entity/Salary.h"
#include "facade/ProcessNrvMain.h"
#include "simulator/Endpoints.h"
#include "simulator/SimServer.h"
#include "tests/support/Entries.h"
#include "tests/support/FacadeFixture.h"
#include "tests/support/StandIn.h"

namespace tidora {
namespace {

using nrvfacade::Check;
using test_support::TPaths;
using test_support::TStandInTest;

// Runs the facade's operations from one table through a fixed set of token states and replies,
// then compares the requests sent, the error lines logged and the result with what the table row
// predicts. A row holds a function that calls the operation and folds its result into a TOutcome,
// so one loop can check operations of different shapes. The fixture puts a handler on the
// back-office endpoints that first checks the token and then gives the reply stored for that
// endpoint. A loop pass must log on first, since that empties the stored replies, then set replies
// or token state, and then run. The later tests call the facade directly to check preset codes,
// built conditions and the caller's records.
constexpr std::string_view kSender = TProcessNrvMain::kSender;
// The single form: one record directly under "Response". Canned falls back to it when a test has
// stored nothing for an endpoint.
const std::string kSingle200 =
    R"({"Response":{"ResponseCode":200,"Description":"Success","ResponseMessage":"Ok"}})";
// The list form: the same success as one entry of "MultiResponse", for operations whose reply is
// read as a list of entries.
const std::string kMulti200 =
    R"({"ResponsId":0,"MultiResponse":[{"ResponseCode":200,"Description":"Success",)"
    R"("MessageHeader":"Ok","ResponseMessage":"Ok"}]})";

// Every back-office endpoint the operations reach.
const char* const kEndpoints[] = {
    "Commands",          "Company",
    "AppModules",        "Items",
    "ItemUnits",         "ItemMainGroups",
    "ItemSubGroups",     "Customers",
    "SalesInvoice",      "PaymentTerms",
    "EconomicLayouts",   "Dimensions",
    "MailTemplates",     "WorkStatusMailTemplates",
    "EmailJobList",      "EmailMessages",
    "SalaryList",        "SalarySlip",
    "SalaryBalanceList", "CurrentSalaryBalance",
    "SalaryHolidays",    "SalaryAgreements",
    "WorkingAgreements", "SendMail",
    "POSSettings",
};

std::string TokenOf(const TSimRequest& ARequest) {
  const std::optional<TJSONValue> body = ParseJson(ARequest.Body);
  if (!body || !body->is_object() || !body->contains("Token")) return "<none>";
  return (*body)["Token"].get<std::string>();
}

std::size_t RowsOf(const TItemList& AList) {
  return AList.ItemList().size();
}
std::size_t RowsOf(const TCustomerList& AList) {
  return AList.CustomerList().size();
}
template <typename T>
std::size_t RowsOf(const T& AList) {
  return AList.size();
}

// What an operation handed back, in a form every operation fits.
struct TOutcome {
  std::optional<bool> Result;                // whether a value came back
  std::optional<TResponse> Reply;            // a TResponse result, or the caller's reply it wrote
  std::optional<TResponseRec> Rec;           // a TResponseRec result
  std::optional<TNrvMessageList> Msgs = {};  // the caller's message list it filled
  std::optional<std::size_t> Rows = {};      // the rows in the caller's list (or record) after it

  template <typename TList>
  TOutcome WithRows(const TList& AList) && {
    Rows = RowsOf(AList);
    return std::move(*this);
  }
};

// The overloads pick the slot by the static type of the operation's result, so a table row can
// wrap the call without naming the form. Rows whose operation hands back an optional pass
// has_value() and land here.
TOutcome Of(bool AValue) {
  return {AValue, std::nullopt, std::nullopt};
}
// Taken by value: a temporary from an operation is moved into the outcome, while IntoReply passes
// its local reply and gets a copy.
TOutcome Of(TResponse AReply) {
  return {std::nullopt, std::move(AReply), std::nullopt};
}
TOutcome Of(TResponseRec ARec) {
  return {std::nullopt, std::nullopt, std::move(ARec)};
}

// How an operation reacts to a reply that rejected the token.
enum class TScheme {
  None,             // handed back as it came
  Fetch,            // the token flag False or an entry with 900: one new logon, one repeat
  Write,            // only an entry with 900
  LogonReply,       // as Fetch, the new logon's reply replacing the caller's
  LogonReplyWrite,  // as Write, the same
  Code900,          // a reply record with code 900
  Command,          // a command's reply with code 900 in either form; its messages are the repeat's
};

// What the caller sees of a failed call.
enum class TSees {
  ErrorEntry,    // its reply (returned or its own) holds an entry of code 300 or more, or none
  ErrorCode,     // the reply record's code is 300 or more
  ErrorMessage,  // its message list holds a MsgError message
  NoValue,       // false, or no value
  Untouched,     // its record stays as it was
};

// Groups the schemes that the test for replies without entries runs on. Code900 is left out even
// for rows that save something, because that test needs a TResponse and Code900 stands for a reply
// record.
bool IsWrite(TScheme AScheme) {
  return AScheme == TScheme::Write || AScheme == TScheme::LogonReplyWrite;
}
// Tells the repeat test to look for the logon reply at the front of the caller's reply. For the
// other schemes that test checks just the requests and their tokens.
bool IsLogonReply(TScheme AScheme) {
  return AScheme == TScheme::LogonReply || AScheme == TScheme::LogonReplyWrite;
}

struct TBoCase {
  const char* Name;
  const char* Endpoint;
  Check CheckKind;
  TScheme Scheme;
  // The 900 of the "MultiResponse" form reaches the facade. A target that reads only the
  // "Response" form's code (a reply record, a list decoder reading the reply's status) never
  // sees it, so the facade cannot tell the token was rejected.
  bool MultiForm;
  const char* RefusedLine;  // the facade's own line when refused
  bool ViaLogError;         // written with LogError
  int RefusedCode;          // the code in the reply record when refused; 0: none
  TSees Sees;               // what the caller is left with when the call failed
  TOutcome (*Run)(INrvProcessMain&);
  const char* TakenAsDone = nullptr;  // a failure form this operation reads as a success
};

// Runs an operation against a fresh message object and copies out the list afterwards, so the
// messages seen come from this one call. The other slots stay empty, which leaves the log and the
// requests as the remaining evidence.
TOutcome Messages(void (*ACall)(INrvProcessMain&, INrvMessages&), INrvProcessMain& F) {
  TNrvMessages messages;
  ACall(F, messages);
  return {std::nullopt, std::nullopt, std::nullopt, messages.GetMessageList()};
}

// An operation that writes into the caller's reply, from a fresh one.
TOutcome IntoReply(void (*ACall)(INrvProcessMain&, TResponse&), INrvProcessMain& F) {
  // Starting without entries matters: the refusal test expects none afterwards, and the repeat
  // test expects the logon reply at index 0.
  TResponse reply;
  ACall(F, reply);
  return Of(reply);
}

// A list with one slip condition, ID equal to 4, shared by the rows that put a slip on a salary
// list or a time sheet in the mail queue.
TSalarySlipParamsList OneSlip() {
  TSalarySlipParams slip;
  slip.ID.SetValue(4, "=");
  return {slip};
}

// The refusal line shared by the rows that do not log a text of their own.
constexpr const char* kL = "Error: Logon failed.";
constexpr Check kFull = Check::Full;
constexpr Check kRefresh = Check::Refresh;

// The back-office operations in the interface's order.
const TBoCase kOps[] = {
    {"CheckTables",
     "Commands",
     kFull,
     TScheme::Write,
     true,
     kL,
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) { return Of(F.CheckTables()); }},
    {"GetCompanyInfo",
     "Company",
     kFull,
     TScheme::None,
     true,
     "Error: GetCompany failed: Token not valid",
     false,
     0,
     TSees::NoValue,
     [](INrvProcessMain& F) { return Of(F.GetCompanyInfo().has_value()); }},
    {"GetAppModules",
     "AppModules",
     kFull,
     TScheme::None,
     true,
     "Error: GetAppmodules failed: Token not valid",
     false,
     0,
     TSees::NoValue,
     [](INrvProcessMain& F) {
       TAppModuleList modules;
       return Of(F.GetAppModules(modules)).WithRows(modules);
     }},
    {"ImportOIOUBLInvoices",
     "Commands",
     kFull,
     TScheme::Command,
     true,
     kL,
     false,
     0,
     TSees::ErrorMessage,
     [](INrvProcessMain& F) {
       // The inner lambda runs the call as a statement, so the outcome is built from the message
       // list alone, whatever the call itself may return.
       return Messages([](INrvProcessMain& G, INrvMessages& M) { G.ImportOIOUBLInvoices(M); }, F);
     }},
    {"ImportRecommendedPrices",
     "Commands",
     kFull,
     TScheme::Command,
     true,
     kL,
     false,
     0,
     TSees::ErrorMessage,
     [](INrvProcessMain& F) {
       return Messages([](INrvProcessMain& G, INrvMessages& M) { G.ImportRecommendedPrices(M); },
                       F);
     }},
    {"PostCreditorInvoice",
     "Commands",
     kFull,
     TScheme::Command,
     true,
     kL,
     false,
     0,
     TSees::ErrorMessage,
     [](INrvProcessMain& F) {
       return Messages([](INrvProcessMain& G, INrvMessages& M) { G.PostCreditorInvoice(7, M); }, F);
     }},
    {"GetItems",
     "Items",
     kFull,
     TScheme::Fetch,
     false,
     kL,
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       TItemList items;
       return Of(F.GetItems(TItemParams(), items)).WithRows(items);
     }},
    {"PostItem",
     "Items",
     kFull,
     TScheme::None,
     true,
     "Error: Post Item MainGroup.",
     false,
     0,
     TSees::ErrorCode,
     [](INrvProcessMain& F) { return Of(F.PostItem(TItemParams(), TItemRec())); }},
    {"PostItemMainGroup",
     "ItemMainGroups",
     kFull,
     TScheme::None,
     true,
     "Error: Post Item MainGroup.",
     false,
     0,
     TSees::ErrorCode,
     [](INrvProcessMain& F) {
       return Of(F.PostItemMainGroup(TItemMainGroupParams(), TItemMainGroup()));
     }},
    {"PostItemSubGroup",
     "ItemSubGroups",
     kFull,
     TScheme::None,
     true,
     "Error: Post Item MainGroup.",
     false,
     0,
     TSees::ErrorCode,
     [](INrvProcessMain& F) {
       return Of(F.PostItemSubGroup(TItemSubGroupParams(), TItemSubGroup()));
     }},
    {"PostItemUnit",
     "ItemUnits",
     kFull,
     TScheme::None,
     true,
     "Error: Post Item MainGroup.",
     false,
     0,
     TSees::ErrorCode,
     [](INrvProcessMain& F) {
       TItemUnitParams params;
       params.UnitID.SetValue(std::string("3"), "=");
       return Of(F.PostItemUnit(params, TItemUnit()));
     }},
    {"GetItemUnits",
     "ItemUnits",
     kFull,
     TScheme::None,
     true,
     kL,
     false,
     0,
     TSees::ErrorCode,
     [](INrvProcessMain& F) {
       TItemUnitList units;
       return Of(F.GetItemUnits(TItemUnitParams(), units)).WithRows(units);
     }},
    {"GetCustomers",
     "Customers",
     kFull,
     TScheme::Fetch,
     true,
     kL,
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       TCustomerList customers;
       return Of(F.GetCustomers(TCustomerParams(), customers)).WithRows(customers);
     }},
    {"UpdateCustomers",
     "Customers",
     kRefresh,
     TScheme::Write,
     true,
     kL,
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       TCustomerList customers;
       return Of(F.UpdateCustomers(TCustomerParams(), customers));
     }},
    {"GetInvoice",
     "SalesInvoice",
     kRefresh,
     TScheme::Code900,
     false,
     kL,
     false,
     901,
     TSees::ErrorCode,
     [](INrvProcessMain& F) {
       // The 901 in this row is the preset code: a refused fetch sends nothing to the endpoint, so
       // the record comes back with the code it was given before the call. GetPaymentTerms works
       // the same way.
       TCustInvoice invoice;
       return Of(F.GetInvoice(TCustInvoiceParams(), invoice));
     }},
    {"SaveInvoice",
     "SalesInvoice",
     kRefresh,
     TScheme::Code900,
     false,
     kL,
     false,
     0,
     TSees::ErrorCode,
     [](INrvProcessMain& F) { return Of(F.SaveInvoice(TCustInvoice())); }},
    {"PostPaymentTerms",
     "PaymentTerms",
     kRefresh,
     TScheme::Code900,
     false,
     kL,
     false,
     0,
     TSees::ErrorCode,
     [](INrvProcessMain& F) { return Of(F.PostPaymentTerms(TPaymentTermList())); }},
    {"GetPaymentTerms",
     "PaymentTerms",
     kRefresh,
     TScheme::Code900,
     false,
     kL,
     false,
     901,
     TSees::ErrorCode,
     [](INrvProcessMain& F) {
       TPaymentTermList terms;
       return Of(F.GetPaymentTerms(TPaymTermParam(), terms)).WithRows(terms);
     }},
    {"RegisterSalaryYear",
     "Commands",
     kFull,
     TScheme::Command,
     true,
     kL,
     false,
     0,
     TSees::ErrorMessage,
     [](INrvProcessMain& F) {
       return Messages([](INrvProcessMain& G, INrvMessages& M) { G.RegisterSalaryYear(2024, M); },
                       F);
     }},
    {"GetHolidaySalaryPerYearTable",
     "SalaryHolidays",
     kFull,
     TScheme::None,
     true,
     kL,
     false,
     900,
     TSees::ErrorCode,
     [](INrvProcessMain& F) {
       THolidayInfoList holidays;
       return Of(F.GetHolidaySalaryPerYearTable(2024, holidays)).WithRows(holidays);
     }},
    {"SaveSalaryHolidayList",
     "SalaryHolidays",
     kRefresh,
     TScheme::Code900,
     true,
     kL,
     false,
     0,
     TSees::ErrorCode,
     [](INrvProcessMain& F) { return Of(F.SaveSalaryHolidayList(THolidayInfoList())); },
     // The save's reply is not read: an empty body with a status of 200 is the server's
     // plain acknowledgement.
     "empty"},
    {"GetWorkingAgreement",
     "WorkingAgreements",
     kFull,
     TScheme::None,
     true,
     "Error: GetWorkingAgreement failed.",
     false,
     0,
     TSees::Untouched,
     [](INrvProcessMain& F) {
       TWorkAgreemRec agreement;
       F.GetWorkingAgreement("", 3, agreement);
       return TOutcome{{}, {}, {}, {}, agreement.WorkAgreemID.has_value() ? 1u : 0u};
     }},
    {"RegisterYear",
     "Commands",
     kFull,
     TScheme::Command,
     true,
     "Error: RegisterYear failed.",
     false,
     0,
     TSees::ErrorMessage,
     [](INrvProcessMain& F) {
       return Messages([](INrvProcessMain& G, INrvMessages& M) { G.RegisterYear(2024, M); }, F);
     }},
    {"GetSalaryAgreement",
     "SalaryAgreements",
     kFull,
     TScheme::None,
     true,
     "Error: GetSalaryAgreement failed.",
     false,
     0,
     TSees::Untouched,
     [](INrvProcessMain& F) {
       TSalaryAgreementRec agreement;
       F.GetSalaryAgreement(3, agreement);
       return TOutcome{{}, {}, {}, {}, agreement.ID().has_value() ? 1u : 0u};
     }},
    {"PostSalaryList",
     "SalaryList",
     kFull,
     TScheme::LogonReplyWrite,
     true,
     kL,
     true,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) { return Of(F.PostSalaryList(TSalaryList())); }},
    {"PostSalaryListToFinance",
     "Commands",
     kFull,
     TScheme::LogonReplyWrite,
     true,
     kL,
     true,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) { return Of(F.PostSalaryListToFinance(12)); }},
    {"GetSalaryLists",
     "SalaryList",
     kFull,
     TScheme::LogonReply,
     false,
     kL,
     true,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       return IntoReply(
           [](INrvProcessMain& G, TResponse& R) {
             // The lists are a by-product here. The outcome takes the caller's reply, because that
             // is where the logon reply and the entries of the repeat are expected.
             TSalaryLists lists;
             G.GetSalaryLists(TSalaryListParams(), lists, R);
           },
           F);
     }},
    {"ExportSalaryListToFile",
     "Commands",
     kFull,
     TScheme::LogonReplyWrite,
     true,
     kL,
     true,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       return IntoReply([](INrvProcessMain& G,
                           TResponse& R) { G.ExportSalaryListToFile(TSalaryListParams(), R); },
                        F);
     }},
    {"PostCurrentSalaryBalance",
     "CurrentSalaryBalance",
     kFull,
     TScheme::Write,
     true,
     "Error: GetShiftTemplates failed.",
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) { return Of(F.PostCurrentSalaryBalance(TSalaryBalanceParams())); }},
    {"GetSalaryBalanceList",
     "SalaryBalanceList",
     kFull,
     TScheme::None,
     true,
     kL,
     false,
     0,
     TSees::NoValue,
     [](INrvProcessMain& F) {
       // The journal comes as an optional, so its presence stands for success; an empty journal
       // still counts as come.
       return Of(F.GetSalaryBalanceList("demo", TDate(45000)).has_value());
     }},
    {"GetCurrentSalaryBalance",
     "CurrentSalaryBalance",
     kFull,
     TScheme::Fetch,
     false,
     "Error: GetShiftTemplates failed.",
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       TCurrentSalaryBalanceRec balance;
       return Of(F.GetCurrentSalaryBalance(TSalaryBalanceParams(), balance));
     }},
    {"AddSalarySlipToSalaryList",
     "Commands",
     kFull,
     TScheme::LogonReplyWrite,
     true,
     kL,
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       // The reply is the caller's object, so after a rejected token the logon reply must replace
       // what the first request wrote into it.
       return IntoReply(
           [](INrvProcessMain& G, TResponse& R) { G.AddSalarySlipToSalaryList(OneSlip(), R); },
           F);
     }},
    {"CheckSalaryListLineAgainstSalarySlip",
     "Commands",
     kFull,
     TScheme::LogonReply,
     true,
     kL,
     true,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       return IntoReply(
           [](INrvProcessMain& G, TResponse& R) {
             G.CheckSalaryListLineAgainstSalarySlip(TSalaryListLineParams(), R);
           },
           F);
     }},
    {"GetSalarySlip",
     "SalarySlip",
     kFull,
     TScheme::Fetch,
     false,
     "Error: GetShiftTemplates failed.",
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       return IntoReply(
           [](INrvProcessMain& G, TResponse& R) {
             TTimeSheetDictionary slips;
             G.GetSalarySlip(TSalarySlipParams(), slips, R);
           },
           F);
     }},
    {"GetDimensions",
     "Dimensions",
     kRefresh,
     TScheme::Code900,
     false,
     "Error: GetDimensions.",
     false,
     0,
     TSees::ErrorCode,
     [](INrvProcessMain& F) {
       TDimensionList dimensions;
       return Of(F.GetDimensions(TDimensionParams(), dimensions)).WithRows(dimensions);
     }},
    {"SendMail",
     "SendMail",
     kFull,
     TScheme::None,
     true,
     kL,
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) { return Of(F.SendMail(std::make_shared<TEmailMessage>())); }},
    {"GetMailTemplates",
     "MailTemplates",
     kFull,
     TScheme::Fetch,
     false,
     "Error: GetMailTemplates failed.",
     true,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       TMailTemplateList templates;
       return Of(F.GetMailTemplates(TMailTemplateParams(), templates)).WithRows(templates);
     }},
    {"GetMailJobList",
     "EmailJobList",
     kFull,
     TScheme::Fetch,
     false,
     "Error: GetMailJobList failed.",
     true,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       TEmailJobList jobs;
       return Of(F.GetMailJobList(TEmailJobParams(), jobs)).WithRows(jobs);
     }},
    {"UpdateMailJobList",
     "EmailJobList",
     kRefresh,
     TScheme::Write,
     true,
     "Error: GetMailJobList failed.",
     true,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       return Of(F.UpdateMailJobList(TEmailJobParams(), TEmailJobList()));
     }},
    {"GetMailMessages",
     "EmailMessages",
     kFull,
     TScheme::Fetch,
     false,
     "Error: GetMailTemplates failed.",
     true,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       TEmailMessageList messages;
       return Of(F.GetMailMessages(TEmailMessageParams(), messages)).WithRows(messages);
     }},
    {"GetWorkStatusMails",
     "WorkStatusMailTemplates",
     kFull,
     TScheme::Fetch,
     false,
     "Error: GetWorkHeaders failed.",
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       TWorkStatusMailList mails;
       return Of(F.GetWorkStatusMails(TWorkStatusMailParams(), mails)).WithRows(mails);
     }},
    {"AddTimeSheetToMailQueue",
     "Commands",
     kFull,
     TScheme::LogonReplyWrite,
     true,
     kL,
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) { return Of(F.AddTimeSheetToMailQueue(OneSlip())); }},
    {"ExecuteMailQueue",
     "Commands",
     kFull,
     TScheme::Write,
     true,
     kL,
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) { return Of(F.ExecuteMailQueue(TEmailMessageParams())); }},
    {"PostMailTemplate",
     "MailTemplates",
     kFull,
     TScheme::Write,
     true,
     kL,
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) { return Of(F.PostMailTemplate(TMailTemplate())); }},
    {"PostMailMessages",
     "EmailMessages",
     kFull,
     TScheme::Write,
     true,
     kL,
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) { return Of(F.PostMailMessages(TEmailMessageList())); }},
    {"SendWeekReport",
     "Commands",
     kFull,
     TScheme::Command,
     true,
     kL,
     false,
     0,
     TSees::ErrorMessage,
     [](INrvProcessMain& F) {
       return Messages([](INrvProcessMain& G, INrvMessages& M) { G.SendWeekReport(5, M); }, F);
     }},
    {"CalculateWeek",
     "Commands",
     kFull,
     TScheme::Command,
     true,
     kL,
     false,
     0,
     TSees::ErrorMessage,
     [](INrvProcessMain& F) {
       return Messages(
           [](INrvProcessMain& G, INrvMessages& M) { G.CalculateWeek(TDate(45000), M); },
           F);
     }},
    {"CreateFVKortPeriod",
     "Commands",
     kFull,
     TScheme::Command,
     true,
     kL,
     false,
     0,
     TSees::ErrorMessage,
     [](INrvProcessMain& F) {
       return Messages([](INrvProcessMain& G, INrvMessages& M) { G.CreateFVKortPeriod(M); }, F);
     }},
    {"LoadPOSSettings",
     "POSSettings",
     kRefresh,
     TScheme::None,
     true,
     kL,
     false,
     0,
     TSees::ErrorEntry,
     [](INrvProcessMain& F) {
       // Refresh together with None: a refusal logs one line instead of two, and a token rejected
       // by the server is not followed by a repeat.
       TPOSSettingsRec settings;
       return Of(F.LoadPOSSettings(TPOSSettingsParams(), settings));
     }},
    {"PostEcoLayouts",
     "EconomicLayouts",
     kRefresh,
     TScheme::Code900,
     false,
     kL,
     false,
     0,
     TSees::ErrorCode,
     [](INrvProcessMain& F) { return Of(F.PostEcoLayouts(TEcoLayoutList())); }},
    {"GetEcoLayouts",
     "EconomicLayouts",
     kRefresh,
     TScheme::Code900,
     false,
     kL,
     false,
     0,
     TSees::ErrorCode,
     [](INrvProcessMain& F) {
       TEcoLayoutList layouts;
       return Of(F.GetEcoLayouts(TEcoLayoutParam(), layouts)).WithRows(layouts);
     }},
};

// Adds to the shared facade fixture a stored reply per endpoint and a filter for the facade's
// error lines. Tests steer the token state with the inherited helpers and the reply bodies with
// Answer.
class TBackOfficeFacadeTest : public test_support::TFacadeFixture {
 protected:
  void SetUp() override {
    // Names TStandInTest directly, so a SetUp declared in TFacadeFixture would not run from here.
    // The server must be ready before handlers are registered on it.
    TStandInTest::SetUp();
    RegisterLogonEndpoints(FServer);
    // A fatal failure inside LoadDemoData would by itself leave just that helper; the wrapper ends
    // SetUp as well, so no handlers or facade are built on missing data.
    ASSERT_NO_FATAL_FAILURE(LoadDemoData());
    // Each back-office endpoint refuses an unknown or expired token as the real server does,
    // and otherwise answers the reply the test set for it.
    for (const char* endpoint : kEndpoints) {
      // The path is captured as its own string, and the reply is looked up when a request arrives,
      // so an Answer made after SetUp still takes effect.
      FServer.Handle(endpoint, [this, path = std::string(endpoint)](const TSimRequest& R) {
        // The token gate comes first: a stored reply is seen only by a request whose token passed.
        // This lets the same handler serve the valid, expired and rejected cases.
        if (std::optional<TSimReply> refused = RefuseToken(FServer, R)) return *refused;
        // The HTTP status stays 200 even when the stored body reports 404 or 900, so the facade
        // has to find the failure in the body.
        return TSimReply{200, Canned(path)};
      });
    }
    MakeFacade();
  }

  // What AEndpoint answers a request with a valid token; kSingle200 until set.
  void Answer(const std::string& AEndpoint, std::string ABody) {
    // The lock is needed because handlers read the map while a request is being served, which need
    // not be on the test's thread.
    std::lock_guard lock(FCannedMutex);
    FCanned[AEndpoint] = std::move(ABody);
  }
  // Returns a copy, so the handler holds no reference into the map once the lock is released and a
  // later Answer cannot change a reply being sent.
  std::string Canned(const std::string& AEndpoint) {
    std::lock_guard lock(FCannedMutex);
    // Uses find and not operator[], which would insert an empty body for an unknown endpoint and
    // hide the kSingle200 fallback from the next lookup.
    const auto it = FCanned.find(AEndpoint);
    return it == FCanned.end() ? kSingle200 : it->second;
  }

  // Every fresh logon starts with no canned replies.
  void BeforeLogOn() override {
    // Because of this, Answer has to come after LogOn; a reply stored before it is lost. In
    // return, no reply leaks from one table row into the next.
    std::lock_guard lock(FCannedMutex);
    FCanned.clear();
  }

  // Keeps just error lines sent under the facade's own name. The bad-reply test searches more
  // widely, as there a line from another sender counts too.
  std::vector<test_support::TLogLine> Errors() const {
    return FLog->Lines({.Sender = kSender, .Type = TLogMsgType::MsgError});
  }

  // Guards FCanned in Answer, Canned and BeforeLogOn.
  std::mutex FCannedMutex;
  std::map<std::string, std::string> FCanned;
};

// ---- Token states -------------------------------------------------------------------------

TEST_F(TBackOfficeFacadeTest, ValidTokenSendsTheOperationAlone) {
  for (const TBoCase& op : kOps) {
    SCOPED_TRACE(op.Name);
    // Gives the row a fresh token and no stored replies. The path checks below list just what the
    // operation sent, so this logon's own request must not be among the recorded ones.
    LogOn();
    // Code900 rows read one record, so they get the single form; the others get the entry list.
    Answer(op.Endpoint, op.Scheme == TScheme::Code900 ? kSingle200 : kMulti200);
    // The company and its modules count as come only with a record.
    Answer("Company", R"({"Result":{"Company":{"Items":[{"CompanyID":1}]}}})");
    // These replies are stored after the general one and replace it for their endpoint.
    // GetAppModules, for example, first has kMulti200 stored under "AppModules" and then this
    // record, without which its result would be false.
    Answer("AppModules", R"({"Result":{"AppModules":{"Items":[{"AppModule":"Tid"}]}}})");
    // An empty list is enough here: the row asks whether a journal came, not what it holds.
    Answer("SalaryBalanceList", R"({"Result":{"SalaryBalanceList":{"Items":[]}}})");
    const TOutcome outcome = op.Run(*FFacade);
    // Comparing the whole list also proves that no logon and no second request took place.
    EXPECT_EQ(Paths(), TPaths{op.Endpoint});
    EXPECT_TRUE(Errors().empty());
    if (outcome.Result) {
      EXPECT_TRUE(*outcome.Result);
    }
  }
}

TEST_F(TBackOfficeFacadeTest, ExpiredTokenLogsOnOnceBeforeSending) {
  for (const TBoCase& op : kOps) {
    SCOPED_TRACE(op.Name);
    LogOn();
    // The token runs out before the call, so the facade can notice it without asking the endpoint.
    // This differs from RejectOnServer, where the first request goes out and is turned down.
    Expire();
    op.Run(*FFacade);
    EXPECT_EQ(Paths(), (TPaths{"Logon", op.Endpoint}));
    const std::vector<TSimRequest> requests = FServer.Requests();
    // EXPECT_EQ does not stop the test, so the size is checked again before indexing.
    if (requests.size() == 2) {
      // The operation must carry the token of the new logon, which is the one the facade now
      // holds.
      EXPECT_EQ(TokenOf(requests[1]), FFacade->GetAccesToken().GetValue());
    }
    EXPECT_TRUE(Errors().empty());
  }
}

TEST_F(TBackOfficeFacadeTest, RefusedOperationSendsOnlyTheLogonAndGivesItsRefusal) {
  for (const TBoCase& op : kOps) {
    SCOPED_TRACE(op.Name);
    LogOn();
    Expire();
    // Must follow LogOn, which needs a logon that succeeds. From here the facade can neither use
    // its token nor get another.
    RefuseLogons();
    TOutcome outcome = op.Run(*FFacade);

    EXPECT_EQ(Paths(), TPaths{"Logon"});
    std::vector<std::string> expected;
    // CheckTables, with a Full check, is expected to log "Invalid Token." and then "Error: Logon
    // failed."; UpdateCustomers, with Refresh, logs just the second.
    if (op.CheckKind == Check::Full) expected.push_back("Invalid Token.");
    expected.push_back(op.RefusedLine);
    const auto errors = Errors();
    std::vector<std::string> texts;
    for (const auto& line : errors) texts.push_back(line.Msg);
    EXPECT_EQ(texts, expected);
    if (!errors.empty()) {
      // The operation's own line comes last in the expected order, so back() is the one whose way
      // of logging the row describes.
      EXPECT_EQ(errors.back().ViaLogError, op.ViaLogError);
    }

    if (outcome.Result) {
      EXPECT_FALSE(*outcome.Result);
    }
    if (outcome.Reply) {
      // Holds for the logon-reply schemes too: on a refusal the failed logon's reply is not put
      // into the caller's.
      EXPECT_TRUE(outcome.Reply->GetEntries().empty());
    }
    if (outcome.Rec) {
      // GetInvoice must give 901 and the holiday table 900. A row with 0 makes no claim about the
      // code; a record without a description is what marks the refusal there.
      if (op.RefusedCode != 0) {
        EXPECT_EQ(outcome.Rec->GetResponseCode(), op.RefusedCode);
      } else {
        EXPECT_FALSE(outcome.Rec->GetDescription().has_value());
      }
    }
  }
}

// Both reply forms of code 900 count as a rejection where the target reads them: the single
// "Response" form leaves the reply's token flag True, so the entries decide.
TEST_F(TBackOfficeFacadeTest, RejectedTokenRepeatsOnceWithTheNewTokenInBothReplyForms) {
  for (TTokenErrorForm form : {TTokenErrorForm::Response, TTokenErrorForm::MultiResponse}) {
    const bool multi = form == TTokenErrorForm::MultiResponse;
    for (const TBoCase& op : kOps) {
      SCOPED_TRACE(std::string(op.Name) + (multi ? " MultiResponse" : " Response"));
      LogOn();
      const std::string rejected = FFacade->GetAccesToken().GetValue();
      RejectOnServer(form);
      const TOutcome outcome = op.Run(*FFacade);
      const bool repeats = op.Scheme != TScheme::None && (!multi || op.MultiForm);
      if (!repeats) {
        EXPECT_EQ(Paths(), TPaths{op.Endpoint});
        continue;
      }
      EXPECT_EQ(Paths(), (TPaths{op.Endpoint, "Logon", op.Endpoint}));
      const std::vector<TSimRequest> requests = FServer.Requests();
      if (requests.size() != 3) continue;
      EXPECT_EQ(TokenOf(requests[0]), rejected);
      EXPECT_EQ(TokenOf(requests[2]), FFacade->GetAccesToken().GetValue());
      EXPECT_NE(TokenOf(requests[2]), rejected);
      if (outcome.Msgs) {
        // The rejection the repeat mended leaves no error message behind.
        for (const TNrvMessageRec& message : *outcome.Msgs) {
          EXPECT_NE(message.MsgType, TNrvMsgType::MsgError) << message.Header;
        }
      }
      if (IsLogonReply(op.Scheme)) {
        // The rejected reply is gone: the logon reply stands first, then the repeat's entries.
        ASSERT_TRUE(outcome.Reply);
        ASSERT_GE(outcome.Reply->Count(), 2);
        const auto& first = outcome.Reply->GetEntries()[0];
        EXPECT_EQ(first.ResponseCode, 200);
        EXPECT_EQ(first.MsgHeader, "Login feilur");
        EXPECT_EQ(first.ResponseMessage, "Innrita\xC3\xB0ur");
        for (const auto& entry : outcome.Reply->GetEntries()) EXPECT_NE(entry.ResponseCode, 900);
      }
    }
  }
}

TEST_F(TBackOfficeFacadeTest, RepeatRunsEvenWhenTheRefreshFailed) {
  for (const TBoCase& op : kOps) {
    if (op.Scheme == TScheme::None) continue;
    SCOPED_TRACE(op.Name);
    LogOn();
    // The "Response" form is used because every scheme other than None repeats on it; with
    // "MultiResponse" the rows with MultiForm false would stop after one request.
    RejectOnServer(TTokenErrorForm::Response);
    RefuseLogons();
    op.Run(*FFacade);
    const std::vector<TSimRequest> requests = FServer.Requests();
    // The facade does not look at how the logon went before it sends the operation again, and it
    // stops after that one repeat. ASSERT protects the index 2 below.
    ASSERT_EQ(Paths(), (TPaths{op.Endpoint, "Logon", op.Endpoint}));
    EXPECT_EQ(TokenOf(requests[2]), "");
  }
}

// ---- Bad replies ----------------------------------------------------------------------------

// Whether the caller, looking at what it holds, can tell the call failed, as its row says.
void ExpectFailureSeen(const TBoCase& AOp, TOutcome& AOutcome) {
  switch (AOp.Sees) {
    case TSees::ErrorEntry: {
      ASSERT_TRUE(AOutcome.Reply);
      EXPECT_TRUE(test_support::TellsFailure(*AOutcome.Reply)) << AOutcome.Reply->ToJSON();
      break;
    }
    case TSees::ErrorCode:
      ASSERT_TRUE(AOutcome.Rec);
      EXPECT_FALSE(AOutcome.Rec->IsSuccess()) << AOutcome.Rec->ToJSON();
      break;
    case TSees::ErrorMessage: {
      ASSERT_TRUE(AOutcome.Msgs);
      const TNrvMessageList& messages = *AOutcome.Msgs;
      EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const TNrvMessageRec& AMessage) {
        return AMessage.MsgType == TNrvMsgType::MsgError;
      }));
      break;
    }
    case TSees::NoValue:
      ASSERT_TRUE(AOutcome.Result);
      EXPECT_FALSE(*AOutcome.Result);
      break;
    case TSees::Untouched:
      ASSERT_TRUE(AOutcome.Rows);
      break;
  }
  // No failure brings rows: the caller's list (or record) stays as it came.
  if (AOutcome.Rows) {
    EXPECT_EQ(*AOutcome.Rows, 0u);
  }
}

// A reply that does not answer the call, in every form the server and the connector give
// one: what the caller holds afterwards tells the failure, as each operation's row says, and
// nothing reaches it as an exception. Those not marked failed break a record or the envelope
// in ways an operation may pass over; they only must not throw.
TEST_F(TBackOfficeFacadeTest, BadRepliesAreReportedAndNeverThrown) {
  struct TBad {
    const char* Name;
    TSimFault Fault;  // "@" in a canned body stands for the operation's endpoint
    bool Failed;
  };
  const auto canned = [](const char* ABody) { return TSimFault::Canned(ABody); };
  const TBad bad[] = {
      {"Response 300",
       canned(R"({"Response":{"ResponseCode":300,"ResponseMessage":"Flutt"}})"),
       true},
      {"Response 300 bare", canned(R"({"Response":{"ResponseCode":300}})"), true},
      {"Response 500",
       canned(R"({"Response":{"ResponseCode":500,"ResponseMessage":"Villa"}})"),
       true},
      {"Response 500 bare", canned(R"({"Response":{"ResponseCode":500}})"), true},
      {"Response 900",
       canned(R"({"Response":{"ResponseCode":900,"ResponseMessage":"TokenError"}})"),
       true},
      {"Response 900 bare", canned(R"({"Response":{"ResponseCode":900}})"), true},
      {"Response 500 beside info",
       canned(R"({"Response":{"ResponseCode":500,"ResponseMessage":"Villa","ResponseMessages":[)"
              R"({"MessageHeader":"Innlesið","MessageText":"2 av 3","MessageType":"MsgInfo"}]}})"),
       true},
      {"Multi 300",
       canned(
           R"({"MultiResponse":[{"ResponseCode":300,"MessageHeader":"H","ResponseMessage":"Flutt"}]})"),
       true},
      {"Multi 300 bare", canned(R"({"MultiResponse":[{"ResponseCode":300}]})"), true},
      {"Multi 500",
       canned(
           R"({"MultiResponse":[{"ResponseCode":500,"MessageHeader":"H","ResponseMessage":"Villa"}]})"),
       true},
      {"Multi 500 bare", canned(R"({"MultiResponse":[{"ResponseCode":500}]})"), true},
      {"Multi 900",
       canned(
           R"({"MultiResponse":[{"ResponseCode":900,"MessageHeader":"Token","ResponseMessage":"Útgingið"}]})"),
       true},
      {"Multi 900 bare", canned(R"({"MultiResponse":[{"ResponseCode":900}]})"), true},
      {"Multi 500 beside info",
       canned(R"({"ResponsId":0,"MultiResponse":[{"ResponseCode":200,"MessageHeader":"Innlesið",)"
              R"("ResponseMessage":"2 av 3"},{"ResponseCode":500,"ResponseMessage":"Villa"}]})"),
       true},
      {"HTML", canned("<html><body><h1>Villa</h1></body></html>"), true},
      {"empty", canned(""), true},
      {"truncated", canned(R"({"Response":{"ResponseCode":200,"ResponseMes)"), true},
      {"HTTP 500", TSimFault::WithStatus(500, R"({"Response":{"ResponseCode":200}})"), true},
      {"fixed 503", TSimFault::Drop(), true},
      {"array", canned("[1,2]"), true},
      {"text", canned(R"("text")"), true},
      {"code not a number",
       canned(R"({"Response":{"ResponseCode":"x","ResponseMessage":"m"}})"),
       true},
      {"Response not an object", canned(R"({"Response":5})"), false},
      {"messages not objects",
       canned(R"({"Response":{"ResponseCode":200,"ResponseMessages":[1]}})"),
       false},
      {"MultiResponse not an array", canned(R"({"MultiResponse":5})"), false},
      {"MultiResponse code not a number",
       canned(R"({"MultiResponse":[{"ResponseCode":"x"}]})"),
       false},
      {"Result an array", canned(R"({"Result":[]})"), false},
      {"list a number", canned(R"({"Result":{"@":5}})"), false},
      {"item a number", canned(R"({"Result":{"@":{"Items":[1]}}})"), false},
      {"item of wrong types",
       canned(R"({"Result":{"@":{"Items":[{"InvoiceLines":5,"Items":1,"ID":"x"}]}}})"),
       false},
  };
  for (const TBoCase& op : kOps) {
    for (const TBad& b : bad) {
      TSimFault fault = b.Fault;
      if (fault.Body) {
        if (const auto at = fault.Body->find('@'); at != std::string::npos)
          fault.Body->replace(at, 1, op.Endpoint);
      }
      SCOPED_TRACE(std::string(op.Name) + ": " + b.Name);
      LogOn();
      FServer.SetFault(op.Endpoint, fault);
      TOutcome outcome;
      EXPECT_NO_THROW(outcome = op.Run(*FFacade));
      if (b.Failed && (op.TakenAsDone == nullptr || b.Name != std::string_view(op.TakenAsDone))) {
        ExpectFailureSeen(op, outcome);
      }
    }
  }
}

// A code 900 that comes without a message is still a rejected token: every operation with a
// repeat scheme logs on again and asks once more.
TEST_F(TBackOfficeFacadeTest, Code900WithoutAMessageStillRepeats) {
  for (const TBoCase& op : kOps) {
    if (op.Scheme == TScheme::None) continue;
    SCOPED_TRACE(op.Name);
    ExpectRepeatAfterBare900(op.Endpoint, [&] { op.Run(*FFacade); });
  }
}

// ---- Bodies that cannot be written ------------------------------------------------------------

// An amount the wire cannot carry, in an invoice built here or one whose server totals let a
// line's amount pass the range: the post fails with its reason, no exception leaves the
// facade, and nothing is sent.
TEST_F(TBackOfficeFacadeTest, PostsWithAmountsThatCannotBeEncodedFailAndSendNothing) {
  const TCurrency inexact = TCurrency::FromScaled(123'456'789'012'345'678);  // ...234.5678
  TCustInvoiceLine local;
  local.Qty = TCurrency::FromInteger(1);
  local.AmountPrUnit = inexact;
  TCustInvoiceLine huge;
  huge.Qty = TCurrency::FromInteger(1'000'000);
  huge.AmountPrUnit = TCurrency::FromInteger(900'000'000'000);
  struct TCase {
    const char* Name;
    std::function<TResponseRec(INrvProcessMain&)> Post;
  };
  const TCase cases[] = {
      {"SaveInvoice, a local line",
       [&](INrvProcessMain& F) {
         TCustInvoice invoice;
         invoice.AddLine(local);
         return F.SaveInvoice(invoice);
       }},
      {"SaveInvoice, server totals",
       [&](INrvProcessMain& F) {
         TCustInvoice invoice;
         TCustInvoiceHeader header;
         header.SetTotalAmount(TCurrency::FromInteger(5));
         invoice.AddHeader(header);
         invoice.AppendLine(huge);
         return F.SaveInvoice(invoice);
       }},
      {"PostItem",
       [&](INrvProcessMain& F) {
         TItemRec item;
         item.ItemID = 7;
         item.SalesPrice = inexact;
         return F.PostItem(TItemParams(), item);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LogOn();
    TResponseRec reply;
    EXPECT_NO_THROW(reply = c.Post(*FFacade));
    EXPECT_FALSE(reply.IsSuccess());
    EXPECT_TRUE(Paths().empty());
  }
}

// ---- Writes are never sent twice --------------------------------------------------------------

// A write's reply that says nothing of its status says nothing about the token either, and
// the write may have been stored: it goes back without a new logon and with no logon reply in
// it, as a failure (no entry, or one that names the unreadable reply).
TEST_F(TBackOfficeFacadeTest, WriteReplyWithoutEntriesIsHandedBackWithoutRepeat) {
  for (const TBoCase& op : kOps) {
    if (!IsWrite(op.Scheme)) continue;
    SCOPED_TRACE(op.Name);
    LogOn();
    Answer(op.Endpoint, "");
    const TOutcome outcome = op.Run(*FFacade);
    EXPECT_EQ(Paths(), TPaths{op.Endpoint});
    ASSERT_TRUE(outcome.Reply);
    for (const auto& entry : outcome.Reply->GetEntries()) {
      EXPECT_FALSE(IsSuccessCode(entry.ResponseCode.value_or(kResponseUnknownError)));
      EXPECT_NE(entry.MsgHeader, "Login feilur");
    }
  }
}

// The salary-line check reads: a reply it cannot read is its failure with the reason, not a
// rejected token, so no logon reply takes the caller's place and nothing is sent again.
TEST_F(TBackOfficeFacadeTest, SalaryLineCheckTellsAnUnreadableReplyAndDoesNotLogOn) {
  for (const char* reply : {"<html><body>Villa</body></html>", "", R"({"Response":{"Resp)"}) {
    SCOPED_TRACE(reply);
    LogOn();
    Answer("Commands", reply);
    TResponse response;
    FFacade->CheckSalaryListLineAgainstSalarySlip(TSalaryListLineParams(), response);
    EXPECT_EQ(Paths(), TPaths{"Commands"});
    ASSERT_EQ(response.Count(), 1);
    const auto& entry = response.GetEntries()[0];
    EXPECT_EQ(entry.ResponseCode, kResponseUnknownError);
    EXPECT_FALSE(entry.ResponseMessage.value_or("").empty());
  }
}

// ---- Preset codes -------------------------------------------------------------------------------

// The 901 stands before the call: a reply that gives no code leaves it, one that gives a code
// replaces it.
TEST_F(TBackOfficeFacadeTest, InvoiceAndPaymentTermFetchesKeep901WhenTheReplyGaveNoCode) {
  struct TCase {
    const char* Reply;
    int Code;
  };
  // A "Response" with just a ReplyID leaves the preset 901 standing, while 404 and 200 each take
  // its place. The success case shows that the preset does not outlive a good reply.
  const TCase cases[] = {
      {R"({"Response":{"ReplyID":17}})", 901},
      {R"({"Response":{"ResponseCode":404}})", 404},
      {R"({"Response":{"ResponseCode":200}})", 200},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Reply);
    LogOn();
    Answer("SalesInvoice", c.Reply);
    Answer("PaymentTerms", c.Reply);
    TCustInvoice invoice;
    TResponseRec invoiceReply = FFacade->GetInvoice(TCustInvoiceParams(), invoice);
    TPaymentTermList terms;
    TResponseRec termsReply = FFacade->GetPaymentTerms(TPaymTermParam(), terms);
    EXPECT_EQ(invoiceReply.GetResponseCode(), c.Code);
    EXPECT_EQ(termsReply.GetResponseCode(), c.Code);
    // One request for each fetch: neither the preset 901 nor the 404 is taken for a rejected
    // token.
    EXPECT_EQ(Paths(), (TPaths{"SalesInvoice", "PaymentTerms"}));
  }
}

// ---- Arguments the facade builds ----------------------------------------------------------

std::string ParamsOf(const TSimRequest& ARequest, const std::string& AName) {
  // value() throws when the body is not JSON, which fails the test that asked.
  const TJSONValue body = ParseJson(ARequest.Body).value();
  // The body is const, so operator[] cannot add a missing key: AName must be present under
  // "Request". The result is text, which makes the order of keys part of the comparison.
  return DumpJson(body["Request"][AName]["Params"]);
}

TEST_F(TBackOfficeFacadeTest, SalaryFetchesAskWithTheConditionsTheFacadeBuilds) {
  LogOn();
  THolidayInfoList holidays;
  FFacade->GetHolidaySalaryPerYearTable(2024, holidays);
  TWorkAgreemRec work;
  // The text argument does not reach the request: the conditions expected below hold just the ID
  // 3.
  FFacade->GetWorkingAgreement("not read", 3, work);
  TSalaryAgreementRec salary;
  FFacade->GetSalaryAgreement(8, salary);
  // The day number counts from 1899-12-30, where 1970-01-01 is day 25569. So 45000 - 25569 = 19431
  // days, times 86400 seconds gives the 1678838400 expected in "DateTo".
  FFacade->GetSalaryBalanceList("demo", TDate(45000));  // 2023-03-15
  const std::vector<TSimRequest> requests = FServer.Requests();
  // ASSERT because the checks below index four requests, in the order of the calls above.
  ASSERT_EQ(
      Paths(),
      (TPaths{"SalaryHolidays", "WorkingAgreements", "SalaryAgreements", "SalaryBalanceList"}));
  EXPECT_EQ(ParamsOf(requests[0], "SalaryHolidays"), R"([{"Year":2024,"SQLOperator":"="}])");
  EXPECT_EQ(ParamsOf(requests[1], "WorkingAgreements"), R"([{"ID":3,"SQLOperator":"="}])");
  EXPECT_EQ(ParamsOf(requests[2], "SalaryAgreements"),
            R"([{"SalAgreementID":8,"SQLOperator":"="}])");
  // The conditions narrow the list to one employee and to dates up to and including the given day.
  EXPECT_EQ(ParamsOf(requests[3], "SalaryBalanceList"),
            R"([{"EmplID":"demo","SQLOperator":"="},{"DateTo":1678838400,"SQLOperator":"<="}])");
}

TEST_F(TBackOfficeFacadeTest, RegisterYearSendsWhatRegisterSalaryYearSends) {
  LogOn();
  TNrvMessages messages;
  FFacade->RegisterSalaryYear(2024, messages);
  FFacade->RegisterYear(2024, messages);
  const std::vector<TSimRequest> requests = FServer.Requests();
  ASSERT_EQ(Paths(), (TPaths{"Commands", "Commands"}));
  // The whole body is compared, token included, which works because both calls run under the same
  // logon.
  EXPECT_EQ(requests[0].Body, requests[1].Body);
  EXPECT_EQ(requests[0].Method, requests[1].Method);
}

// The caller's agreement record takes the last agreement that came, and keeps its content
// when none came.
TEST_F(TBackOfficeFacadeTest, AgreementFetchesLeaveTheLastAgreementInTheCallersRecord) {
  // The replies are built with the program's own converters, so the test follows a list from JSON
  // text back into the caller's record.
  const TApiSalary server;
  TWorkAgreementsList works;
  TSalaryAgreemList salaries;
  for (std::int32_t id : {3, 4}) {
    TWorkAgreemRec work;
    work.WorkAgreemID = id;
    work.Description = "work " + std::to_string(id);
    works.Add(work);
    TSalaryAgreementRec salary;
    salary.Create(id);
    salary.Description = "salary " + std::to_string(id);
    salaries.Add(salary);
  }
  struct TCase {
    const char* Name;
    // The reply texts are strings because the converters build them at run time; the expected
    // descriptions are plain literals.
    std::string WorkReply;
    std::string SalaryReply;
    const char* Work;
    const char* Salary;
  };
  // In the case "two" the fetch asks for ID 3 but the reply holds 3 and 4, and the record ends up
  // with 4: the facade takes the last one that came and does not match it against the ID asked
  // for.
  const TCase cases[] = {
      {"two",
       server.ConvertWorkAgreemListToJSON(works),
       server.ConvertSalaryAgreemListToJSON(salaries),
       "work 4",
       "salary 4"},
      {"none",
       server.ConvertWorkAgreemListToJSON(TWorkAgreementsList()),
       server.ConvertSalaryAgreemListToJSON(TSalaryAgreemList()),
       "kept",
       "kept"},
      {"failure",
       R"({"Response":{"ResponseCode":404}})",
       R"({"Response":{"ResponseCode":404}})",
       "kept",
       "kept"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LogOn();
    Answer("WorkingAgreements", c.WorkReply);
    Answer("SalaryAgreements", c.SalaryReply);
    TWorkAgreemRec work;
    // A mark set beforehand, so an untouched record can be told from one that was cleared.
    work.Description = "kept";
    FFacade->GetWorkingAgreement("", 3, work);
    TSalaryAgreementRec salary;
    salary.Description = "kept";
    FFacade->GetSalaryAgreement(3, salary);
    EXPECT_EQ(work.Description, c.Work);
    EXPECT_EQ(salary.Description, c.Salary);
  }

  // Refused: the records stay as they were.
  LogOn();
  // Now the fetch stops before its own request, so there is no reply from which the record could
  // be changed.
  Expire();
  RefuseLogons();
  TWorkAgreemRec work;
  work.Description = "kept";
  FFacade->GetWorkingAgreement("", 3, work);
  EXPECT_EQ(work.Description, "kept");
}

TEST_F(TBackOfficeFacadeTest, SalaryJournalComesOnlyWhenTheFetchRan) {
  LogOn();
  // An empty journal on purpose: has_value() must report that the fetch ran, not that it found
  // something.
  const TSalaryJournal journal;
  Answer("SalaryBalanceList",
         TApiSalary().ConvertSalaryBalanceJournalToJSON("SalaryBalanceList", journal));
  EXPECT_TRUE(FFacade->GetSalaryBalanceList("demo", TDate(45000)).has_value());
  // No LogOn comes between, so the good reply is still stored. The missing value below is due to
  // the refused logon alone.
  Expire();
  RefuseLogons();
  EXPECT_FALSE(FFacade->GetSalaryBalanceList("demo", TDate(45000)).has_value());
}

}  // namespace
}  // namespace tidora
