// The balance, holiday and agreement operations of the salary process.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvSalary.h"
#include "backoffice/Endpoints.h"
#include "backoffice/ProcessNrvSalary.h"
#include "common/JsonHelper.h"
#include "server/ApiNrvBase.h"
#include "server/CodecSupport.h"
#include "server/ProcessLog.h"

namespace tidora {
namespace {

// A separate copy of the heading in ProcessNrvSalary.cpp. Both live in unnamed namespaces, so
// changing one does not change the other.
constexpr std::string_view kSalaryHeader = "Lønir";
constexpr std::string_view kRegisterHeader = "Innlesur heilidagar";

using codec::FailingEntryCode;
using codec::ReplyMember;
using codec::ResponseCodeOf;

// Whether a fetch's reply answers it: a "Result" (or "Post"), with rows or without, or a
// "Response" that reports no failure. Text that is not JSON, an HTML page, a refused token and
// the connector's failure reply do not.
bool IsAnswer(const TJSONValue* AReply) {
  // AReply may be null: FetchAgreements passes null when the decoder left no parsed tree. A rows
  // root settles the question without a look at any code.
  if (codec::HasRowsRoot(AReply)) return true;
  const std::optional<std::int32_t> code = ResponseCodeOf(AReply);
  // No code at all counts as no answer. A "Response" with 200 gives true, one with 900 gives
  // false.
  return code && IsSuccessCode(code.value());
}

// Whether a holiday fetch's reply holds the table: only then are its rows read.
bool HasResult(const TJSONValue* AReply) {
  // Narrower than IsAnswer: a "Response" that reports success passes there but not here, because
  // it holds no table to read.
  return ReplyMember(AReply, "Result") != nullptr;
}

}  // namespace

std::optional<TSalaryJournal> TProcessNrvSalary::GetSalaryBalanceList(
    const TSalaryBalanceParams& AParams) {
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kSalaryBalanceList,
        codec.EncodeSalaryBalanceRequest(endpoint::kSalaryBalanceList, AParams));
    // The decoder fills a local journal that is handed out only when it reports success, so lines
    // read before a failure are dropped with it. Passing IsAnswer lets the caller tell a journal
    // without lines, which is a value, from no journal at all.
    TSalaryJournal journal;
    if (!codec.ConvertJsonToSalaryBalanceJournal(endpoint::kSalaryBalanceList,
                                                 reply,
                                                 journal,
                                                 &IsAnswer)) {
      return std::nullopt;
    }
    return journal;
  } catch (const std::exception& e) {
    LogErrorLine(WithReason("GetSalaryBalanceList", e));
  }
  return std::nullopt;
}

TResponse TProcessNrvSalary::GetCurrentSalaryBalance(const TSalaryBalanceParams& AParams,
                                                     TCurrentSalaryBalanceRec& ASalaryBalance) {
  TResponse result;
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kCurrentSalaryBalance,
        codec.EncodeSalaryBalanceRequest(endpoint::kCurrentSalaryBalance, AParams));
    // The assignment happens only if the decoder returns. After a throw, result is still empty and
    // the catch adds its single entry.
    result = codec.ConvertJSONToCurrentSalaryBalance(endpoint::kCurrentSalaryBalance,
                                                     ASalaryBalance,
                                                     reply);
  } catch (const std::exception& e) {
    // No log line is written in this catch; the entry carries both the operation's name and the
    // reason.
    result.AddResponse(kResponseUnknownError,
                       kSalaryHeader,
                       WithReason("GetCurrentSalaryBalance", e));
  }
  return result;
}

TResponse TProcessNrvSalary::PostCurrentSalaryBalance(const TSalaryBalanceParams& AParams) {
  TResponse result;
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kCurrentSalaryBalance,
        codec.EncodeSalaryBalancePost(endpoint::kCurrentSalaryBalance, AParams));
    result.JSONToResponse(reply);
  } catch (const std::exception& e) {
    // Here the entry holds the bare reason, without the operation's name that
    // GetCurrentSalaryBalance puts in front, and again nothing is logged.
    result.AddResponse(kResponseUnknownError, kSalaryHeader, e.what());
  }
  return result;
}

TResponseRec TProcessNrvSalary::GetHolidaySalaryPerYearTable(const THolidayInfoParams& AParams,
                                                             THolidayInfoList& AHolidays) {
  TResponseRec result;
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kSalaryHolidays,
        codec.EncodeHolidaysTableRequest(endpoint::kSalaryHolidays, AParams));
    // The decoder hands its parsed tree back through this variable, so the "Response" test below
    // can look at the reply even when no rows were read. A reply with neither root, or a caught
    // exception, leaves result without a code set here.
    std::optional<TJSONValue> parsed;
    if (codec.ConvertJsonToHolidaysList(reply, AHolidays, &parsed, &HasResult)) {
      result.SetResponseCode(kResponseSuccess);
    } else if (ReplyMember(parsed ? &parsed.value() : nullptr, "Response") != nullptr) {
      GetResponseRec(codec, reply, result);
    }
  } catch (const std::exception& e) {
    LogErrorLine(WithReason("GetHolidaySalaryPerYearTable", e));
  }
  return result;
}

TResponseRec TProcessNrvSalary::SaveSalaryHolidayList(const THolidayInfoList& AList) {
  TResponseRec result;
  // Set before anything can throw: an exception from the encoder or the connector leaves this code
  // in place for the caller.
  result.SetResponseCode(kResponseUnknownError);
  try {
    const TApiSalary codec(FAccesToken);
    // The body is finished in its own statement before the send, so rows that cannot be encoded
    // never lead to a request.
    const std::string body =
        codec.EncodePostSalaryHolidayList(endpoint::kSalaryHolidays, THolidayInfoParams(), AList);
    const std::string reply = FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                                                endpoint::kSalaryHolidays,
                                                                body);
    // Must follow the send directly, because it is taken as the status of this very exchange. The
    // accepted range is 200 to 299: 204 passes, while 302 and 0 do not.
    const long status = FRestConnector->LastStatus();
    const bool statusOk = status >= 200 && status < 300;
    // The rows count as saved only when the server says nothing else: the connector's
    // failure reply, an HTML page with an error status, a refused token or a failing entry
    // each hand back their code, so the caller (and the facade's repeat on 900) can act on it.
    const std::optional<TJSONValue> parsed = ParseJson(reply);
    const TJSONValue* tree = parsed ? &parsed.value() : nullptr;
    // The order of the cases matters. The body's own "Response" comes first, so a 900 in it
    // survives an HTTP status such as 401 and the caller can still repeat the call.
    if (ReplyMember(tree, "Response") != nullptr) {
      GetResponseRec(codec, reply, result);
      // An error status overrules a body that claims success: 200 in the body with HTTP 500 gives
      // 500. A failing code in the body is kept.
      if (!statusOk && IsSuccessCode(result.GetResponseCode().value())) {
        result.SetResponseCode(static_cast<std::int32_t>(status));
      }
    } else if (!statusOk) {
      // Status 0 is turned into 503; any other status outside the range is handed back as it is,
      // so 404 stays 404.
      result.SetResponseCode(status == 0 ? 503 : static_cast<std::int32_t>(status));
    } else if (!reply.empty() && (tree == nullptr || !tree->is_object())) {
      result.SetResponseCode(400);  // a body, but none that says the rows were saved
    } else if (const std::optional<std::int32_t> failing = FailingEntryCode(tree)) {
      // Reached with a good status and either an empty body or a JSON object without "Response". A
      // failing entry inside the object still wins; an empty body has none and counts as saved.
      result.SetResponseCode(failing);
    } else {
      result.SetResponseCode(kResponseSuccess);
    }
  } catch (const std::exception&) {
    LogErrorLine("SaveSalaryHolidayList");
  }
  return result;
}

TResponseRec TProcessNrvSalary::RegisterSalaryYear(std::int16_t AYear,
                                                   INrvMessages& LReplyMessages) {
  return PassCommandReplyOn(
      TRESTRequestMethod::rmGET,
      endpoint::kCommands,
      "RegisterSalaryYear",
      kRegisterHeader,
      [&] {
        // The body is built inside the lambda, so an encoder's exception arises within
        // PassCommandReplyOn and not before it. The lambda captures by reference and is valid only
        // while this method runs. A year of 2024 becomes the filter Year = 2024.
        THolidayInfoParams params;
        params.Year.SetValue(AYear, "=");
        return TApiSalary(FAccesToken).EncodeRegisterSalaryYear(params);
      },
      LReplyMessages);
}

// The two agreement fetches: true when the server answered with a result. The agreements read
// before one that could not be read stay in the list.
template <typename TParams, typename TList>
bool TProcessNrvSalary::FetchAgreements(
    std::string_view AEndPoint,
    std::string (TApiSalary::*AEncode)(std::string_view, const TParams&) const,
    const TParams& AParams,
    bool (TApiSalary::*ADecode)(std::string_view, TList&, std::optional<TJSONValue>*) const,
    TList& AList,
    std::string_view AOperation,
    TErrorLineVia AVia) {
  try {
    const TApiSalary codec(FAccesToken);
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                          AEndPoint,
                                          (codec.*AEncode)(AEndPoint, AParams));
    // The decoder's own bool is not used; the result rests on the parsed tree. If the text did not
    // parse, the tree is missing, IsAnswer gets null and the fetch returns false.
    std::optional<TJSONValue> parsed;
    (codec.*ADecode)(reply, AList, &parsed);
    // A "Result" without rows is still an answer, so true can come with nothing added to AList;
    // callers should not take true to mean that agreements were found.
    return IsAnswer(parsed ? &parsed.value() : nullptr);
  } catch (const std::exception& e) {
    LogErrorLine(WithReason(AOperation, e), AVia);
  }
  return false;
}

bool TProcessNrvSalary::FetchSalaryAgreements(const TSalaryAgreemParams& ASalAgreemParams,
                                              TSalaryAgreemList& AgrementList) {
  // The encoder and decoder must belong to the same agreement type: TParams and TList are each
  // deduced from two arguments, so a mixed pair does not compile.
  return FetchAgreements(endpoint::kSalaryAgreements,
                         &TApiSalary::EncodeSalaryAgreementRequest,
                         ASalAgreemParams,
                         &TApiSalary::ConvertJsonToSalaryAgreemList,
                         AgrementList,
                         "FetchSalaryAgreements",
                         TErrorLineVia::Log);
}

bool TProcessNrvSalary::FetchWorkAgreement(const TWorkAgreemParams& AWorkAgreemParams,
                                           TWorkAgreementsList& AgrementList) {
  // Differs from FetchSalaryAgreements also in the log route: a failure here goes through
  // LogError, there through Log.
  return FetchAgreements(endpoint::kWorkingAgreements,
                         &TApiSalary::EncodeWorkAgreementRequest,
                         AWorkAgreemParams,
                         &TApiSalary::ConvertJsonToWorkAgreemList,
                         AgrementList,
                         "FetchWorkAgreement",
                         TErrorLineVia::LogError);
}

}  // namespace tidora
