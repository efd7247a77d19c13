#pragma once
// The back-office endpoint names, kept as server/Endpoints.h keeps the terminal's own (which
// also holds endpoint::kCommands, where the back-office commands go).

#include <string_view>

#include "server/Endpoints.h"

namespace tidora::endpoint {

// Company (TApiNrvCompany).
inline constexpr std::string_view kCompany = "Company";
inline constexpr std::string_view kAppModules = "AppModules";

// Customers (TApiCustomers).
inline constexpr std::string_view kCustomers = "Customers";
inline constexpr std::string_view kSalesInvoice = "SalesInvoice";
inline constexpr std::string_view kPaymentTerms = "PaymentTerms";
inline constexpr std::string_view kEconomicLayouts = "EconomicLayouts";

// Finance (TApiFinance).
inline constexpr std::string_view kDimensions = "Dimensions";
inline constexpr std::string_view kVatCodes = "VatCodes";

// Inventory (TApiInventory).
inline constexpr std::string_view kItems = "Items";
inline constexpr std::string_view kItemUnits = "ItemUnits";
inline constexpr std::string_view kItemMainGroups = "ItemMainGroups";
inline constexpr std::string_view kItemSubGroups = "ItemSubGroups";

// Mail (TApiMail).
inline constexpr std::string_view kMailTemplates = "MailTemplates";
inline constexpr std::string_view kWorkStatusMailTemplates = "WorkStatusMailTemplates";
inline constexpr std::string_view kEmailJobList = "EmailJobList";
inline constexpr std::string_view kEmailMessages = "EmailMessages";
inline constexpr std::string_view kSendMail = "SendMail";

// Point of sale (TApiPOS).
inline constexpr std::string_view kPOSSettings = "POSSettings";

// Salary (TApiSalary).
inline constexpr std::string_view kSalaryList = "SalaryList";
inline constexpr std::string_view kSalarySlip = "SalarySlip";
inline constexpr std::string_view kSalaryBalanceList = "SalaryBalanceList";
inline constexpr std::string_view kCurrentSalaryBalance = "CurrentSalaryBalance";
inline constexpr std::string_view kSalaryHolidays = "SalaryHolidays";
inline constexpr std::string_view kSalaryAgreements = "SalaryAgreements";
inline constexpr std::string_view kWorkingAgreements = "WorkingAgreements";

}  // namespace tidora::endpoint
