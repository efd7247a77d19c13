// The salary-list and salary-slip operations of the salary process.

#include <exception>
#include <string>
#include <string_view>

#include "backoffice/ApiNrvSalary.h"
#include "backoffice/Endpoints.h"
#include "backoffice/ProcessNrvSalary.h"
#include "backoffice/ReplyLimits.h"
#include "server/CodecSupport.h"
#include "server/ProcessLog.h"

namespace tidora {
namespace {

// The names in this group go into the request body as the AName of SendForStatus, because the
// commands share the one "Commands" endpoint and the name is what tells them apart there.
constexpr std::string_view kPostSalaryListToFinance = "PostSalaryListToFinance";
// The server's command names, with their lower-case "l".
constexpr std::string_view kExportSalarylist = "ExportSalarylist";
constexpr std::string_view kAddSalSlipToSalarylist = "AddSalSlipToSalarylist";
constexpr std::string_view kCheckSalaryListVsSalarySlip = "CheckSalaryListVsSalarySlip";
constexpr std::string_view kMailSalarySlip = "MailSalarySlip";

// Heads the failure entries of the two fetches, GetSalaryLists and GetSalarySlip; kMailHeader
// heads those SendForStatus adds when AMailEntry is set.
constexpr std::string_view kSalaryHeader = "Lønir";
constexpr std::string_view kMailHeader = "Teldupostar";

}  // namespace

// Each operation makes its codec with the token held now, so a token renewed through
// UpdateAccesToken is used by the next call on the same object. Every request is a GET that
// carries its body; a command goes to "Commands" with its name in the body.

template <typename TArg>
void TProcessNrvSalary::SendForStatus(std::string_view AEndPoint,
                                      std::string (TApiSalary::*AEncode)(std::string_view,
                                                                         const TArg&) const,
                                      std::string_view AName,
                                      const TArg& AArg,
                                      std::string_view AOperation,
                                      bool AMailEntry,
                                      TResponse& AResponse) {
  // Making the codec, encoding, sending and reading all happen inside the try, so a std::exception
  // from any of these steps ends in the one catch below. TArg is deduced from both AEncode and
  // AArg, so an encoder that takes another parameter type does not compile.
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                                                AEndPoint,
                                                                (codec.*AEncode)(AName, AArg));
    // A reply no status can be read from (an HTML page, an empty or cut-off text) is a failure
    // with its reason, never a reply without entries, which would read as a rejected token.
    codec::ReadCommandStatus(reply);
    // Reached only when ReadCommandStatus did not throw; after a throw there, AResponse has
    // received nothing from this reply and the catch decides what it gets.
    AResponse.JSONToResponse(reply);
  } catch (const std::exception& e) {
    // The flag decides where the reason ends up. With it, the caller gets the reason as an entry
    // and the log line holds only the operation's name; without it, the reason is in the log line
    // alone and AResponse gains no entry.
    if (AMailEntry) {
      AResponse.AddResponse(kResponseUnknownError, kMailHeader, e.what());
      LogErrorLine(std::string(AOperation) + "!", TErrorLineVia::LogError);
    } else {
      LogErrorLine(WithReason(AOperation, e));
    }
  }
}

void TProcessNrvSalary::GetSalaryLists(const TSalaryListParams& AParams,
                                       TSalaryLists& ASalaryList,
                                       TResponse& AResponse) {
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kSalaryList,
        codec.EncodeSalaryListRequest(endpoint::kSalaryList, AParams));
    // The decoder runs before the merge: if it throws, no entry of the reply reaches AResponse,
    // which then gets only the entry added in the catch. Merging, not assigning, is what lets the
    // caller's AResponse be passed through several calls.
    AResponse.MergeResponse(codec.JsonArrayToSalaryList(endpoint::kSalaryList, reply, ASalaryList));
  } catch (const std::exception& e) {
    // Unlike SendForStatus, a fetch gives the reason to both the caller and the log.
    AResponse.AddResponse(kResponseBadRequest, kSalaryHeader, e.what());
    LogErrorLine(WithReason("GetSalaryLists", e));
  }
}

TResponse TProcessNrvSalary::PostSalaryList(const TSalaryList& ASalaryList) {
  TResponse result;
  // The endpoint's name is passed twice, as the address and as the name for the encoder. The
  // command operations below pass "Commands" as the address and their own name to the encoder.
  SendForStatus(endpoint::kSalaryList,
                &TApiSalary::EncodeSalaryListPost,
                endpoint::kSalaryList,
                ASalaryList,
                "PostSalaryList",
                false,
                result);
  return result;
}

TResponse TProcessNrvSalary::PostSalaryListToFinance(std::int32_t ASalaryListID) {
  TResponse result;
  TSalaryListParams params;
  // The id becomes an equality filter, so 42 asks for ID = 42, and the other parameters keep their
  // defaults. The id is not range-checked here: 0 or a negative number goes to the encoder like
  // any other.
  params.ID.SetValue(ASalaryListID, "=");
  SendForStatus(endpoint::kCommands,
                &TApiSalary::SalaryListPostToFinanceCommand,
                kPostSalaryListToFinance,
                params,
                "PostSalaryListToFinance",
                false,
                result);
  return result;
}

void TProcessNrvSalary::ExportSalaryListToFile(const TSalaryListParams& AParams,
                                               TResponse& AResponse) {
  SendForStatus(endpoint::kCommands,
                &TApiSalary::SalaryListParamsToJsonCommand,
                kExportSalarylist,
                AParams,
                "ExportSalaryListToFile",
                false,
                AResponse);
}

void TProcessNrvSalary::CheckSalaryListLineAgainstSalarySlip(const TSalaryListLineParams& AParams,
                                                             TResponse& AResponse) {
  // The log line says "CheckSalaryListAgainstSalarySlip!", which is neither this method's name nor
  // the command's; search the log for that text.
  SendForStatus(endpoint::kCommands,
                &TApiSalary::EncodeSalaryListLineParams,
                kCheckSalaryListVsSalarySlip,
                AParams,
                "CheckSalaryListAgainstSalarySlip",
                true,
                AResponse);
}

void TProcessNrvSalary::GetSalarySlip(const TSalarySlipParams& AParams,
                                      TTimeSheetDictionary& ASalSlipList,
                                      TResponse& AResponse) {
  try {
    const TApiSalary codec(FAccesToken);
    // The encoder takes a list, so the braces wrap the single AParams into a list of one. The
    // limits argument raises the longest string accepted to kMaxReplyBytes, since a slip's lines
    // can be long texts; the salary-list fetch above passes no limits of its own.
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kSalarySlip,
        codec.EncodeSalarySlipRequest(endpoint::kSalarySlip, {AParams}),
        BackOfficeReplyLimits(endpoint::kSalarySlip));
    AResponse.MergeResponse(
        codec.JsonArrayToSalarySlipList(endpoint::kSalarySlip, reply, ASalSlipList));
  } catch (const std::exception& e) {
    AResponse.AddResponse(kResponseBadRequest, kSalaryHeader, e.what());
    // This text stands in the log where GetSalaryLists has its method name, so a search for
    // "GetSalarySlip" does not find this line.
    LogErrorLine(WithReason("Heintar tímaseðlar", e));
  }
}

void TProcessNrvSalary::AddSalarySlipToSalaryList(const TSalarySlipParamsList& AParams,
                                                  TResponse& AResponse) {
  SendForStatus(endpoint::kCommands,
                &TApiSalary::EncodeSalarySlipCommand,
                kAddSalSlipToSalarylist,
                AParams,
                "AddSalarySlipToSalaryList",
                true,
                AResponse);
}

TResponse TProcessNrvSalary::AddTimeSheetToMailQueue(const TSalarySlipParamsList& AParams) {
  TResponse result;
  // The same encoder and parameter type as AddSalarySlipToSalaryList: only the command name makes
  // the server mail the slips instead of adding them to a salary list. Mixing up the two constants
  // would still compile.
  SendForStatus(endpoint::kCommands,
                &TApiSalary::EncodeSalarySlipCommand,
                kMailSalarySlip,
                AParams,
                "AddTimeSheetToMailQueue",
                true,
                result);
  return result;
}

}  // namespace tidora
