#pragma once
// The process class of the salary domain: one operation per server call, each making a
// TApiSalary with the token this object holds now, sending through the connector and decoding.
// Nothing is raised to the caller. Salary lists and slips: ProcessNrvSalary.cpp; balances,
// holidays and agreements: ProcessNrvSalaryBalance.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Json.h"
#include "common/Messages.h"
#include "common/Response.h"
#include "entity/Salary.h"
#include "server/ProcessBase.h"

namespace tidora {

class TApiSalary;

class TProcessNrvSalary : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string_view ClassName() const override { return "TProcessNrvSalary"; }

  // ---- salary lists and slips ----
  // Appends the listed salary lists (heads only) and merges the reply's entries into AResponse.
  void GetSalaryLists(const TSalaryListParams& AParams,
                      TSalaryLists& ASalaryList,
                      TResponse& AResponse);
  TResponse PostSalaryList(const TSalaryList& ASalaryList);
  TResponse PostSalaryListToFinance(std::int32_t ASalaryListID);
  // The server exports the list; nothing is written here.
  void ExportSalaryListToFile(const TSalaryListParams& AParams, TResponse& AResponse);
  void CheckSalaryListLineAgainstSalarySlip(const TSalaryListLineParams& AParams,
                                            TResponse& AResponse);
  // Stores the listed time sheets (id and employee) by id and merges the entries into AResponse.
  void GetSalarySlip(const TSalarySlipParams& AParams,
                     TTimeSheetDictionary& ASalSlipList,
                     TResponse& AResponse);
  void AddSalarySlipToSalaryList(const TSalarySlipParamsList& AParams, TResponse& AResponse);
  // Asks the server to put the salary slips into its mail queue.
  TResponse AddTimeSheetToMailQueue(const TSalarySlipParamsList& AParams);

  // ---- balances, holidays and agreements ----
  // The journal lines by LineID. No journal (no value) when the server gave none: a failure
  // reply, a reply that is not JSON, or a line that could not be read, so that a part of a
  // journal never passes for the whole.
  std::optional<TSalaryJournal> GetSalaryBalanceList(const TSalaryBalanceParams& AParams);
  TResponse GetCurrentSalaryBalance(const TSalaryBalanceParams& AParams,
                                    TCurrentSalaryBalanceRec& ASalaryBalance);
  TResponse PostCurrentSalaryBalance(const TSalaryBalanceParams& AParams);
  // Appends the year's rows; 200 after a "Result", the reply's own status after a "Response".
  TResponseRec GetHolidaySalaryPerYearTable(const THolidayInfoParams& AParams,
                                            THolidayInfoList& AHolidays);
  // 902 when the rows could not be encoded (nothing is sent); otherwise what the reply says:
  // 200 only when the server answered the post without a failure.
  TResponseRec SaveSalaryHolidayList(const THolidayInfoList& AList);
  // Adds the whole reply text as one MsgInfo message headed "Innlesur heilidagar"; a failed
  // call one MsgError message with the reason (PassCommandReplyOn). Hands back the status.
  TResponseRec RegisterSalaryYear(std::int16_t AYear, INrvMessages& LReplyMessages);
  // Add the agreements with an id of 1 or more. True when the server answered with a result;
  // False for a failure reply, a reply that is not JSON, or an agreement that could not be read.
  bool FetchSalaryAgreements(const TSalaryAgreemParams& ASalAgreemParams,
                             TSalaryAgreemList& AgrementList);
  bool FetchWorkAgreement(const TWorkAgreemParams& AWorkAgreemParams,
                          TWorkAgreementsList& AgrementList);

 private:
  // A post or a command whose reply carries only its status, read into AResponse: the body is
  // AEncode(AName, AArg). Failing, it writes "[ADDRESS] AOperation: reason", or, with
  // AMailEntry, a 902 entry under "Teldupostar" and the line "[ADDRESS] AOperation!" through
  // LogError.
  template <typename TArg>
  void SendForStatus(std::string_view AEndPoint,
                     std::string (TApiSalary::*AEncode)(std::string_view, const TArg&) const,
                     std::string_view AName,
                     const TArg& AArg,
                     std::string_view AOperation,
                     bool AMailEntry,
                     TResponse& AResponse);
  // AEncode and ADecode: the codec's request encoder and list decoder of the agreements.
  template <typename TParams, typename TList>
  bool FetchAgreements(std::string_view AEndPoint,
                       std::string (TApiSalary::*AEncode)(std::string_view, const TParams&) const,
                       const TParams& AParams,
                       bool (TApiSalary::*ADecode)(std::string_view,
                                                   TList&,
                                                   std::optional<TJSONValue>*) const,
                       TList& AList,
                       std::string_view AOperation,
                       TErrorLineVia AVia);
};

}  // namespace tidora
