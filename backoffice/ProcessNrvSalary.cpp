// The salary-list and salary-slip operations of the salary process.

#include <exception>
#include <string>
#include <string_view>

#include "backoffice/ApiNrvSalary.h"
#include "backoffice/Endpoints.h"
#include "backoffice/ProcessNrvSalary.h"
#include "server/ProcessLog.h"

namespace tidora {
namespace {

constexpr std::string_view kPostSalaryListToFinance = "PostSalaryListToFinance";
// The server's command names, with their lower-case "l".
constexpr std::string_view kExportSalarylist = "ExportSalarylist";
constexpr std::string_view kAddSalSlipToSalarylist = "AddSalSlipToSalarylist";
constexpr std::string_view kCheckSalaryListVsSalarySlip = "CheckSalaryListVsSalarySlip";
constexpr std::string_view kMailSalarySlip = "MailSalarySlip";

constexpr std::string_view kSalaryHeader = "Lønir";
constexpr std::string_view kMailHeader = "Teldupostar";

}  // namespace

// Each operation makes its codec with the token held now, so a token renewed through
// UpdateAccesToken is used by the next call on the same object. Every request is a GET that
// carries its body; a command goes to "Commands" with its name in the body.

void TProcessNrvSalary::GetSalaryLists(const TSalaryListParams& AParams,
                                       TSalaryLists& ASalaryList,
                                       TResponse& AResponse) {
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kSalaryList,
        codec.EncodeSalaryListRequest(endpoint::kSalaryList, AParams));
    AResponse.MergeResponse(codec.JsonArrayToSalaryList(endpoint::kSalaryList, reply, ASalaryList));
  } catch (const std::exception& e) {
    AResponse.AddResponse(kResponseBadRequest, kSalaryHeader, e.what());
    LogErrorLine(WithReason("GetSalaryLists", e));
  }
}

TResponse TProcessNrvSalary::PostSalaryList(const TSalaryList& ASalaryList) {
  TResponse result;
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kSalaryList,
        codec.EncodeSalaryListPost(endpoint::kSalaryList, ASalaryList));
    result.JSONToResponse(reply);
  } catch (const std::exception& e) {
    LogErrorLine(WithReason("PostSalaryList", e));
  }
  return result;
}

TResponse TProcessNrvSalary::PostSalaryListToFinance(std::int32_t ASalaryListID) {
  TResponse result;
  try {
    const TApiSalary codec(FAccesToken);
    TSalaryListParams params;
    params.ID.SetValue(ASalaryListID, "=");
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kCommands,
        codec.SalaryListPostToFinanceCommand(kPostSalaryListToFinance, params));
    result.JSONToResponse(reply);
  } catch (const std::exception& e) {
    LogErrorLine(WithReason("PostSalaryListToFinance", e));
  }
  return result;
}

void TProcessNrvSalary::ExportSalaryListToFile(const TSalaryListParams& AParams,
                                               TResponse& AResponse) {
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kCommands,
        codec.SalaryListParamsToJsonCommand(kExportSalarylist, AParams));
    AResponse.JSONToResponse(reply);
  } catch (const std::exception& e) {
    LogErrorLine(WithReason("ExportSalaryListToFile", e));
  }
}

void TProcessNrvSalary::CheckSalaryListLineAgainstSalarySlip(const TSalaryListLineParams& AParams,
                                                             TResponse& AResponse) {
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kCommands,
        codec.EncodeSalaryListLineParams(kCheckSalaryListVsSalarySlip, AParams));
    AResponse.JSONToResponse(reply);
  } catch (const std::exception& e) {
    AResponse.AddResponse(kResponseUnknownError, kMailHeader, e.what());
    LogErrorLine("CheckSalaryListAgainstSalarySlip!", TErrorLineVia::LogError);
  }
}

void TProcessNrvSalary::GetSalarySlip(const TSalarySlipParams& AParams,
                                      TTimeSheetDictionary& ASalSlipList,
                                      TResponse& AResponse) {
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kSalarySlip,
        codec.EncodeSalarySlipRequest(endpoint::kSalarySlip, {AParams}));
    AResponse.MergeResponse(
        codec.JsonArrayToSalarySlipList(endpoint::kSalarySlip, reply, ASalSlipList));
  } catch (const std::exception& e) {
    AResponse.AddResponse(kResponseBadRequest, kSalaryHeader, e.what());
    LogErrorLine(WithReason("Heintar tímaseðlar", e));
  }
}

void TProcessNrvSalary::AddSalarySlipToSalaryList(const TSalarySlipParamsList& AParams,
                                                  TResponse& AResponse) {
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kCommands,
        codec.EncodeSalarySlipCommand(kAddSalSlipToSalarylist, AParams));
    AResponse.JSONToResponse(reply);
  } catch (const std::exception& e) {
    AResponse.AddResponse(kResponseUnknownError, kMailHeader, e.what());
    LogErrorLine("AddSalarySlipToSalaryList!", TErrorLineVia::LogError);
  }
}

TResponse TProcessNrvSalary::AddTimeSheetToMailQueue(const TSalarySlipParamsList& AParams) {
  TResponse result;
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                          endpoint::kCommands,
                                          codec.EncodeSalarySlipCommand(kMailSalarySlip, AParams));
    result.JSONToResponse(reply);
  } catch (const std::exception& e) {
    result.AddResponse(kResponseUnknownError, kMailHeader, e.what());
    LogErrorLine("AddTimeSheetToMailQueue!", TErrorLineVia::LogError);
  }
  return result;
}

}  // namespace tidora
