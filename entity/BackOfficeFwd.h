#pragma once
// The back-office records, parameters and lists by name alone: for a header that only passes
// them on by reference (the facade's interface), so that a change of one back-office record
// does not rebuild every file that sees that header. The lists are named here and nowhere else
// (each header that holds their records includes this one); the records are in entity/Company.h,
// Customers.h, CustomerInvoice.h, Finance.h, Inventory.h, Mail.h, POS.h, Salary.h, Shifts.h.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tidora {

// ---- Company ---------------------------------------------------------------------------------
struct TCompanyRec;
struct TAppModuleRec;
// A company's modules by module name, enumerated in name order.
using TAppModuleList = std::map<std::string, TAppModuleRec, std::less<>>;

// ---- Inventory -------------------------------------------------------------------------------
struct TItemRec;
struct TItemParams;
class TItemList;
struct TItemMainGroup;
struct TItemMainGroupParams;
struct TItemSubGroup;
struct TItemSubGroupParams;
struct TItemUnit;
struct TItemUnitParams;
using TItemUnitList = std::vector<TItemUnit>;

// ---- Shifts ----------------------------------------------------------------------------------
struct TShiftTemplate;
struct TShiftTemplateParams;
struct TShiftTemplEmployee;
struct TShiftTemplEmployeeParams;
using TShiftTemplateList = std::vector<TShiftTemplate>;
using TShiftTemplEmployeeList = std::vector<TShiftTemplEmployee>;

// ---- Customers and invoices ------------------------------------------------------------------
class TCustomerList;
struct TCustomerParams;
struct TPaymentTerm;
struct TPaymTermParam;
struct TEcoLayout;
struct TEcoLayoutParam;
using TPaymentTermList = std::vector<TPaymentTerm>;
using TEcoLayoutList = std::vector<TEcoLayout>;
class TCustInvoice;
struct TCustInvoiceParams;

// ---- Finance ---------------------------------------------------------------------------------
struct TDimension;
struct TDimensionParams;
using TDimensionList = std::vector<TDimension>;

// ---- Salary ----------------------------------------------------------------------------------
struct THolidayInfoRec;
using THolidayInfoList = std::vector<THolidayInfoRec>;
struct TWorkAgreemRec;
class TSalaryAgreementRec;
class TSalaryList;
struct TSalaryListParams;
struct TSalaryListLineParams;
using TSalaryLists = std::vector<TSalaryList>;
class TSalaryJournalRec;
struct TSalaryBalanceParams;
struct TCurrentSalaryBalanceRec;
// Journal lines by LineID.
using TSalaryJournal = std::map<std::int32_t, TSalaryJournalRec>;
class TTimeSheet;
struct TSalarySlipParams;
// Time sheets by TimeSheetID.
using TTimeSheetDictionary = std::map<std::int32_t, TTimeSheet>;
using TSalarySlipParamsList = std::vector<TSalarySlipParams>;

// ---- Mail ------------------------------------------------------------------------------------
struct TMailTemplate;
struct TMailTemplateParams;
struct TWorkStatusMail;
struct TWorkStatusMailParams;
using TMailTemplateList = std::vector<TMailTemplate>;
using TWorkStatusMailList = std::vector<TWorkStatusMail>;
class IEmailJob;
struct TEmailJobParams;
using IEmailJobPtr = std::shared_ptr<IEmailJob>;
using TEmailJobList = std::vector<IEmailJobPtr>;
class IEmailMessage;
class TEmailMessageParams;
using IEmailMessagePtr = std::shared_ptr<IEmailMessage>;
using TEmailMessageList = std::vector<IEmailMessagePtr>;

// ---- Point of sale ---------------------------------------------------------------------------
struct TPOSSettingsRec;
struct TPOSSettingsParams;

}  // namespace tidora
