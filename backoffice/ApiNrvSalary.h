#pragma once
// The codec of the salary domain: salary lists and slips (ApiNrvSalary.cpp), balances,
// holidays and agreements (ApiNrvSalaryBalance.cpp). Each family also carries the server's
// half of its messages, which the terminal never calls.
//
// Decoders take the reply text and read its rows as they parse it; the reply they hand back, its
// rows left out, lets a process operation read the reply's form from the same parse.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Json.h"
#include "common/Response.h"
#include "entity/Salary.h"
#include "server/ApiNrvBase.h"

namespace tidora {

class TApiSalary : public TApiNrvBase {
 public:
  using TApiNrvBase::TApiNrvBase;
  std::string_view ClassName() const override { return "TApiSalary"; }

  // ---- salary lists and slips ----
  std::string EncodeSalaryListRequest(std::string_view AEndpoint,
                                      const TSalaryListParams& AParams) const;
  std::string SalaryListParamsToJsonCommand(std::string_view ACommand,
                                            const TSalaryListParams& AParams) const;
  // The command with the ID condition alone.
  std::string SalaryListPostToFinanceCommand(std::string_view ACommand,
                                             const TSalaryListParams& AParams) const;
  // LineID as "LineID", then SalaryListID as "ID".
  std::string EncodeSalaryListLineParams(std::string_view ACommand,
                                         const TSalaryListLineParams& AParam) const;
  // "Params" {}, "Items" [the salary-list object].
  std::string EncodeSalaryListPost(std::string_view AEndpoint,
                                   const TSalaryList& ASalaryList) const;
  std::string EncodeSalarySlipRequest(std::string_view AEndpoint,
                                      const TSalarySlipParamsList& AParams) const;
  std::string EncodeSalarySlipCommand(std::string_view AEndpoint,
                                      const TSalarySlipParamsList& AParams) const;

  // Appends one list per item (header only: lines are never read) and returns the status
  // entries: the items check, then (200, "Lønir", "") when items were read. A reply that is
  // not JSON gives no entry. Throws EJsonError for a value of the wrong type; the lists read
  // before it stay appended.
  TResponse JsonArrayToSalaryList(std::string_view AEndPoint,
                                  std::string_view AJSONValue,
                                  TSalaryLists& ASalaryListHeaders) const;
  // Stores one time sheet per item under its "ID" (a later item replaces an earlier one of the
  // same ID); only "ID" and "EmployeeID" are read. Entries as above. Throws EJsonError for an
  // item without "ID"; the sheets stored before it stay.
  TResponse JsonArrayToSalarySlipList(std::string_view AEndPoint,
                                      std::string_view AJSONValue,
                                      TTimeSheetDictionary& ASalarySlipList) const;

  // server half
  TJSONValue SalaryListToJSONObject(const TSalaryList& ASalaryList) const;
  std::string SalaryListsToJsonArray(std::string_view AEndpoint,
                                     const TSalaryLists& ASalaryListHeaders) const;
  // The header of the last posted item (lines are not read); an empty list when the request
  // holds no items.
  TSalaryList DecodeSalaryListPost(std::string_view AEndpoint, std::string_view AJsonValue) const;
  TSalaryListParams GetSalaryListParamsFromJSON(std::string_view ARequest,
                                                std::string_view ATableName) const;
  TSalaryListLineParams GetSalaryListLinesParamsFromJSON(std::string_view ARequest,
                                                         std::string_view ATableName) const;
  TSalarySlipParamsList GetTimeSheetParamsFromJSON(std::string_view ARequest,
                                                   std::string_view ATableName) const;
  std::string TimeSheetHeadersToJSON(
      std::string_view ATableName, const std::vector<TTimeSheetHeader>& ATimeSheetHeaderList) const;

  // ---- balances, holidays and agreements ----
  std::string EncodeSalaryBalanceRequest(std::string_view ATableName,
                                         const TSalaryBalanceParams& AParams) const;
  // "Params" the balance conditions, "Items" [].
  std::string EncodeSalaryBalancePost(std::string_view ATableName,
                                      const TSalaryBalanceParams& AParams) const;
  std::string EncodeHolidaysTableRequest(std::string_view ATableName,
                                         const THolidayInfoParams& AParams) const;
  std::string EncodeRegisterSalaryYear(const THolidayInfoParams& AParam) const;
  // "Params" {}, "Items" the rows. Throws EJsonError when a row lacks "Date", "TimeFrom" or
  // "TimeTo" (nothing is to be sent then). AParam is not used.
  std::string EncodePostSalaryHolidayList(std::string_view ATableName,
                                          const THolidayInfoParams& AParam,
                                          const THolidayInfoList& AHolidayList) const;
  std::string EncodeSalaryAgreementRequest(std::string_view ATableName,
                                           const TSalaryAgreemParams& AParams) const;
  std::string EncodeWorkAgreementRequest(std::string_view ATableName,
                                         const TWorkAgreemParams& AParams) const;

  // The Boolean decoders: true when the reply is JSON (and, with AReadWhen, one it takes); their
  // rows are read as the reply is parsed. A reply without items decodes nothing. Each throws
  // EJsonError for a value of the wrong type or an item that lacks a required key; what was
  // stored before it stays. AReply, when given, gets the reply as parsed, its rows left out.
  bool ConvertJsonToSalaryBalanceJournal(std::string_view ATableName,
                                         std::string_view AJSONValue,
                                         TSalaryJournal& SalBalanceList,
                                         bool (*AReadWhen)(const TJSONValue*) = nullptr) const;
  // Reads the items into ASalBalance (the last item's values remain) and returns the status
  // entry, plus (422, "Lønir", "ConvertJSONToCurrentSalaryBalance: ...") when an item cannot be
  // read; such an item leaves ASalBalance as the items before it made it. Not JSON: nothing.
  TResponse ConvertJSONToCurrentSalaryBalance(std::string_view ATableName,
                                              TCurrentSalaryBalanceRec& ASalBalance,
                                              std::string_view ASJson) const;
  // Rows with a LineID of 1 or more are appended.
  bool ConvertJsonToHolidaysList(std::string_view AJSONValue,
                                 THolidayInfoList& AHolidaysList,
                                 std::optional<TJSONValue>* AReply = nullptr,
                                 bool (*AReadWhen)(const TJSONValue*) = nullptr) const;
  // Agreements with an id of 1 or more are added.
  bool ConvertJsonToSalaryAgreemList(std::string_view AJSONValue,
                                     TSalaryAgreemList& ASalaryAgreemList,
                                     std::optional<TJSONValue>* AReply = nullptr) const;
  bool ConvertJsonToWorkAgreemList(std::string_view AJSONValue,
                                   TWorkAgreementsList& AWorkAgreemList,
                                   std::optional<TJSONValue>* AReply = nullptr) const;

  // server half
  TResponse ConvertCurrentSalaryBalanceToJSON(std::string_view ATableName,
                                              const TCurrentSalaryBalanceRec& ASalBalance,
                                              std::string& ASJson) const;
  std::string ConvertSalaryBalanceJournalToJSON(std::string_view ATableName,
                                                const TSalaryJournal& ABalanceList) const;
  std::string ConvertSalaryHolidaysToJSON(const THolidayInfoList& AHolidaysInfo) const;
  // The rows of a "SalaryHolidays" post, in order: a new row has no "LineID", while "Date",
  // "TimeFrom" and "TimeTo" the post always carries. Throws EJsonError for a post without an
  // "Items" array, a row that is not an object or lacks one of those three, and a value of the
  // wrong type.
  THolidayInfoList DecodeSalaryHolidaysPost(std::string_view ARequest) const;
  std::string ConvertSalaryAgreemListToJSON(const TSalaryAgreemList& ASalAgreemList) const;
  std::string ConvertWorkAgreemListToJSON(const TWorkAgreementsList& AWorkAgreemList) const;
  TSalaryBalanceParams GetSalaryBalanceParamsFromJSON(std::string_view ARequest,
                                                      std::string_view ATableName) const;
  THolidayInfoParams GetSalaryHolidaysParamsFromJSON(std::string_view ARequest,
                                                     std::string_view ATableName) const;
  TSalaryAgreemParams GetSalaryAgreemParamsFromJSON(std::string_view ARequest) const;
  TWorkAgreemParams GetWorkAgreemParamsFromJSON(std::string_view ARequest) const;

 private:
  TJSONValue SalarySlipParamsToJsonArray(const TSalarySlipParamsList& AParams) const;
};

}  // namespace tidora
