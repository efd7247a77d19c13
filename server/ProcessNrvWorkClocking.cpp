// The clocking family of TProcessNrvWork: clockings, their external relations and auto-login
// presets.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/JsonHelper.h"
#include "server/CodecSupport.h"
#include "server/Endpoints.h"
#include "server/LogMask.h"
#include "server/ProcessNrvWork.h"

namespace tidora {
namespace {

// What a clocking post's reply says about the clocking. The server's success reply is not
// fixed (a "Result", a "Response" below 300, an empty body), so only a plain failure counts
// as one: calling anything else a failure would have every clocking posted twice.
TPostResult ReadPostReply(std::string_view AReply, long AStatus) {
  TPostResult result;
  const std::optional<TJSONValue> parsed = ParseJson(AReply);
  const TJSONValue* tree = parsed ? &parsed.value() : nullptr;
  // A code that is no integer says nothing either way. A refused token may come as a
  // "MultiResponse": its 900 (or any failing entry) means the clocking was not stored, and a
  // 900 must reach the facade so it logs on and posts again.
  std::optional<std::int32_t> code = codec::ResponseCodeOf(tree);
  if (!code) code = codec::FailingEntryCode(tree);
  result.ResponseCode = code.value_or(0);
  // The connector's stand-in for every transport failure, a 500 from the server included:
  // the server may have stored the clocking before the reply was lost.
  if (AReply == TApiNorvaneRestConnector::kServiceUnavailableReply) {
    result.Outcome = TPostOutcome::Unknown;
    return result;
  }
  // An HTML page from a proxy or a wrong path is a failure whatever it says.
  const bool refused =
      AStatus < 200 || AStatus >= 300 || (code && !IsSuccessCode(code.value()));  // 900 included
  result.Outcome = refused ? TPostOutcome::Failed : TPostOutcome::Stored;
  return result;
}

}  // namespace

// ---- Clockings -------------------------------------------------------------------------------

TResponse TProcessNrvWork::FetchWorkLog(const TLoginParams& AParams, TLoginList& AWorkLogList) {
  TResponse result;
  try {
    const TApiWork api(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kLoginRecords,
        api.EncodeWorkLogRequest(endpoint::kLoginRecords, AParams));
    // One parse serves the reply's status and its clockings.
    std::optional<TJSONValue> parsed;
    const TResponse decoded = api.ConvertJsonToLoginList(reply, AWorkLogList, parsed);
    result.JSONToResponse(parsed ? &parsed.value() : nullptr);
    result.MergeResponse(decoded);
    if (FLogger->GetDebugMode()) {
      FLogger->Log(ClassName(),
                   TLogMsgType::MsgDebugInfo,
                   "FetchWorkLog: " + MaskSecretsForLog(reply),
                   false);
    }
  } catch (const std::exception& e) {
    result.AddResponse(400, "Sakir", e.what());
  }
  return result;
}

TPostResult TProcessNrvWork::PostWorkLogRec(const TLoginRec& AWorkLog) {
  try {
    const TApiWork api(FAccesToken);
    const std::string body = api.EncodeWorkLoginPost(endpoint::kLoginRecords, AWorkLog);
    FLogger->Log(ClassName(),
                 TLogMsgType::MsgRunInfo,
                 "PostWorkLogRec SEND: " + MaskSecretsForLog(body),
                 false);
    // A GET that carries a body: the server tells a post by the body's "Post" member.
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET, endpoint::kLoginRecords, body);
    const long status = FRestConnector->LastStatus();
    const TPostResult result = ReadPostReply(reply, status);
    if (!result) {
      LogErrorLine(
          fmt::format("PostWorkLogRec: the clocking was not stored (HTTP status {}, reply code {})",
                      status,
                      result.ResponseCode));
    }
    return result;
  } catch (const std::exception&) {
    LogErrorLine("Sync POST WorkLogRec Error!");
  }
  // Unknown: nothing tells whether the exception came before the send or after it.
  return TPostResult{};
}

TResponse TProcessNrvWork::PostWorkLogExtRelation(const TTimeEntryExtRelation& AExtRelations) {
  TResponse result;
  try {
    const TApiWork api(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kLoginRecExtRelation,
        api.EncodeWorkLogExtRelPost(endpoint::kLoginRecExtRelation, AExtRelations));
    result.JSONToResponse(reply);
  } catch (const std::exception&) {
    result.AddResponse(400, "Sakir", "Fekk ikki goymt stempling.");
  }
  return result;
}

// ---- Auto-login presets ----------------------------------------------------------------------

TResponse TProcessNrvWork::FetchAutoLogin(const TAutoLoginParams& AParams,
                                          TAutoLoginList& AAutologinList) {
  try {
    const TApiWork api(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kAutoLogon,
        api.EncodeAutoLoginRequest(endpoint::kAutoLogon, AParams));
    return api.ConvertJsonToAutoLoginList(endpoint::kAutoLogon, reply, AAutologinList);
  } catch (const std::exception& e) {
    LogErrorLine(std::string("Sync FetchAutoLogin Error: ") + e.what());
  }
  return TResponse();
}

TResponseRec TProcessNrvWork::PostAutoLogin(const TAutoLoginParams& AParams,
                                            const TAutoLoginRec& AAutologin) {
  TResponseRec result;
  try {
    const TApiWork api(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmPOST,
        endpoint::kAutoLogon,
        api.EncodeAutoLoginPost(endpoint::kAutoLogon, AParams, AAutologin));
    GetResponseRec(api, reply, result);
  } catch (const std::exception& e) {
    LogErrorLine(std::string("Sync POST AutoLogin Error: ") + e.what());
  }
  return result;
}

}  // namespace tidora
