/*
 * Sends the logon, employee, user rights and data area requests and turns the replies into
 * results. Each operation encodes a body with a codec made from the current token, sends it and,
 * except for the data area, decodes the reply. A std::exception on the way becomes one error line,
 * and the caller gets the empty or untouched result. Both logon forms share one template, the only
 * place here that replaces the object's own token.
 */
#include "server/ProcessNrvLogon.h"

#include <exception>

#include "server/ApiNrvLogon.h"
#include "server/Endpoints.h"
#include "server/LogMask.h"

namespace tidora {

// The two logon forms differ only in the decoder they call. The reply is logged masked: a
// logon reply carries the new token.
template <typename FDecode>
void TProcessNrvLogon::Logon(TClientAccesToken& AAccesToken, FDecode&& ADecode) {
  // Declared outside the try so the handler can log what arrived; it is still empty when encoding
  // or sending threw.
  std::string reply;
  try {
    const TApiNrvLogonServer codec(FAccesToken);
    const std::string body = codec.EncodeLoginRequest(FAccesToken.GetUser());
    reply = FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET, endpoint::kLogon, body);
    ADecode(codec, reply);
    // Reached only when decoding did not throw; otherwise this object keeps its old token. Copying
    // before logging means a throwing logger cannot hold the new token back.
    FAccesToken = AAccesToken;
    FLogger->Log(ClassName(), TLogMsgType::MsgDebugInfo, MaskSecretsForLog(reply), false);
  } catch (const std::exception&) {
    // A reply that is not JSON, such as an HTML page, is logged as "LogonServer failed: *****".
    LogErrorLine("LogonServer failed: " + MaskSecretsForLog(reply));
  }
}

// AMessage goes to the decoder alone, so a failure before decoding leaves it as it was.
void TProcessNrvLogon::LogonServer(TClientAccesToken& AAccesToken, std::string& AMessage) {
  Logon(AAccesToken, [&](const TApiNrvLogonServer& ACodec, const std::string& AReply) {
    ACodec.DecodeLoginReply(AReply, AAccesToken, AMessage);
  });
}

TResponse TProcessNrvLogon::LogonServer(TClientAccesToken& AAccesToken) {
  TResponse result;
  // If the send throws, the result stays without entries.
  Logon(AAccesToken, [&](const TApiNrvLogonServer& ACodec, const std::string& AReply) {
    result = ACodec.DecodeLoginReply(AReply, AAccesToken);
  });
  return result;
}

std::optional<TEmployeeRec> TProcessNrvLogon::GetEmployee(const TEmployeeParams& AParams) {
  try {
    const TApiNrvEmployees codec(FAccesToken);
    const std::string body = codec.EncodeEmployeeRequest(endpoint::kEmployees, AParams);
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET, endpoint::kEmployees, body);
    TEmployeeList employees;
    // The emptiness test must come before back(), which is undefined on an empty list. A list
    // holding employees 4 and 9 gives 9.
    if (codec.ConvertJSONToEmployee(reply, employees) && !employees.Empty()) {
      return employees.Items().back();
    }
  } catch (const std::exception&) {
    LogErrorLine("GetEmployee!");
  }
  return std::nullopt;
}

TUserRights TProcessNrvLogon::GetUserRights(const TUserRightsParams& AParams) {
  try {
    const TApiNrvEmployees codec(FAccesToken);
    const std::string body = codec.EncodeUserRightRequest(endpoint::kUserRights, AParams);
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET, endpoint::kUserRights, body);
    // The endpoint name is passed again because the reply's list carries the same name.
    return codec.ConvertJSONToUserRights(reply, endpoint::kUserRights);
  } catch (const std::exception&) {
    LogErrorLine("GetUserRights failed");
  }
  // A failed call looks the same to the caller as a reply without rows; only the error line tells
  // them apart.
  return TUserRights();
}

TResponseRec TProcessNrvLogon::SetDataArea(std::int32_t ADataAreaID) {
  std::string reply;
  try {
    const TApiNrvLogonServer codec(FAccesToken);
    const std::string body = codec.EncodeSetDataArea(endpoint::kSetDataArea, ADataAreaID);
    // Sent also with an empty body (an id of 0 or less): the server answers what it makes of it.
    reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmPOST, endpoint::kSetDataArea, body);
    FLogger->Log(ClassName(), TLogMsgType::MsgDebugInfo, MaskSecretsForLog(reply), false);
  } catch (const std::exception&) {
    LogErrorLine("SetDataArea failed: " + MaskSecretsForLog(reply));
  }
  // The record has no code, which GetResponseCode reads as 902, so this result never triggers a
  // repeat on 900.
  return TResponseRec();
}

}  // namespace tidora
