#include "server/ApiNrvLogon.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/DateTime.h"
#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "server/Endpoints.h"

namespace tidora {
namespace {

// ---- One logon row: "Token", "Issued", "Expire", each read only when present ----
// With several rows the last value of each key wins, and a row that lacks "Expire" leaves the
// expiry as the token had it.

void ReadTokenText(const TJSONValue& AItem, std::string_view AKey, TClientAccesToken& AToken) {
  if (!fieldmap::Has(AItem, AKey)) return;
  std::optional<std::string> text;
  GetNullableFromJSON(AItem, AKey, text);
  AToken.SetValue(text.value_or(std::string()));
}

void ReadIssued(const TJSONValue& AItem, std::string_view AKey, TClientAccesToken& AToken) {
  if (!fieldmap::Has(AItem, AKey)) return;
  std::optional<TDateTime> issued;
  GetNullableFromJSON(AItem, AKey, issued);  // Unix seconds, no zone conversion
  // Stamps the local receive time too: the lifetime is counted from now on the local clock.
  AToken.SetIssued(issued.value_or(TDateTime()));
}

void ReadExpire(const TJSONValue& AItem, std::string_view AKey, TClientAccesToken& AToken) {
  if (!fieldmap::Has(AItem, AKey)) return;
  std::optional<TDateTime> expire;
  GetNullableFromJSON(AItem, AKey, expire);
  AToken.SetExpire(expire.value_or(TDateTime()));
}

void WriteTokenText(TJSONValue& AObject, std::string_view AKey, const TClientAccesToken& AToken) {
  AObject[std::string(AKey)] = AToken.GetValue();
}

void WriteIssued(TJSONValue& AObject, std::string_view AKey, const TClientAccesToken& AToken) {
  AObject[std::string(AKey)] = DateTimeToUnix(AToken.GetIssued());
}

void WriteExpire(TJSONValue& AObject, std::string_view AKey, const TClientAccesToken& AToken) {
  AObject[std::string(AKey)] = DateTimeToUnix(AToken.GetExpire());
}

constexpr auto kLogonRow = FieldTable<TClientAccesToken>(
    Special<TClientAccesToken>("Token", &WriteTokenText, &ReadTokenText),
    Special<TClientAccesToken>("Issued", &WriteIssued, &ReadIssued),
    Special<TClientAccesToken>("Expire", &WriteExpire, &ReadExpire));

// What a refused logon leaves: no text, issue time 0 (the receive time is stamped) and expiry
// 0. The user stays, so the facade can log the same user on again.
void EmptyToken(TClientAccesToken& AToken) {
  AToken.SetValue(std::string());
  AToken.SetIssued(TDateTime());
  AToken.SetExpire(TDateTime());
}

enum class TLogonOutcome { Accepted, Refused, NoRows };

// Reads the reply into AToken. The rows are read into a copy that replaces AToken only when
// every row was read, so a row that fails leaves an emptied token, never half a new one.
// ADescription, when given, receives the "Description" of a refusal (EJsonError without one).
TLogonOutcome ReadLogonReply(const TApiNrvBase& ACodec,
                             std::string_view AReply,
                             TClientAccesToken& AToken,
                             std::string* ADescription) {
  const std::optional<TJSONValue> parsed = ParseJson(AReply);
  if (!parsed || !parsed->is_object()) {
    EmptyToken(AToken);
    return TLogonOutcome::NoRows;
  }
  const auto response = parsed->find("Response");
  if (response != parsed->end()) {
    EmptyToken(AToken);
    if (ADescription != nullptr) {
      if (!response->is_object()) throw EJsonError("\"Response\" is not an object");
      std::optional<std::string> description;
      GetNullableFromJSON(*response, "Description", description);
      if (!description) throw EJsonError("\"Response\" without \"Description\"");
      *ADescription = std::move(description).value();
    }
    return TLogonOutcome::Refused;
  }
  const TJSONValue* rows = ACodec.GetResultItems(*parsed, endpoint::kLogon);
  if (rows == nullptr || (rows->is_array() && rows->empty())) {
    EmptyToken(AToken);
    return TLogonOutcome::NoRows;
  }
  try {
    if (!rows->is_array()) throw EJsonError("\"Logon.Items\" is not an array");
    TClientAccesToken token = AToken;
    for (const TJSONValue& row : *rows) {
      if (!row.is_object()) throw EJsonError("a \"Logon\" row is not an object");
      ReadFields(kLogonRow, row, token);
    }
    AToken = std::move(token);
  } catch (const EJsonError&) {
    EmptyToken(AToken);
    throw;
  }
  return TLogonOutcome::Accepted;
}

}  // namespace

std::string TApiNrvLogonServer::EncodeLoginRequest(const TUserRec& ALoginInfo) const {
  TJSONValue params = TJSONValue::object();
  params["ClientKey"] = ALoginInfo.ClientKey;
  params["UserID"] = ALoginInfo.UserID;
  params["UserPassword"] = ALoginInfo.Password;
  return EncodeRequestWithoutToken(endpoint::kLogon, std::move(params));
}

std::string TApiNrvLogonServer::EncodeRequestWithoutToken(std::string_view AName,
                                                          TJSONValue AParams) const {
  TJSONValue inner = TJSONValue::object();
  inner["Params"] = std::move(AParams);
  TJSONValue named = TJSONValue::object();
  named[std::string(AName)] = std::move(inner);
  TJSONValue root = TJSONValue::object();
  root["Request"] = std::move(named);
  return DumpJson(root);
}

void TApiNrvLogonServer::DecodeLoginReply(std::string_view AReply,
                                          TClientAccesToken& AAccesToken,
                                          std::string& AMessage) const {
  std::string description;
  switch (ReadLogonReply(*this, AReply, AAccesToken, &description)) {
    case TLogonOutcome::Accepted:
      break;
    case TLogonOutcome::Refused:
      AMessage = std::move(description);
      break;
    case TLogonOutcome::NoRows:
      AMessage = std::string(kLogonNoConnection);
      break;
  }
}

TResponse TApiNrvLogonServer::DecodeLoginReply(std::string_view AReply,
                                               TClientAccesToken& AAccesToken) const {
  TResponse result;
  result.Clear();
  if (ReadLogonReply(*this, AReply, AAccesToken, nullptr) == TLogonOutcome::Accepted) {
    result.AddResponse(kResponseSuccess, kLogonHeader, kLogonAccepted);
  } else {
    result.AddResponse(kResponseTokenError, kLogonHeader, kLogonNoConnection);
  }
  return result;
}

std::string TApiNrvLogonServer::EncodeSetDataArea(std::string_view AEndpoint,
                                                  std::int32_t ADataAreaID) const {
  if (ADataAreaID <= 0) return std::string();
  TJSONValue condition = TJSONValue::object();
  condition["CompanyID"] = ADataAreaID;
  condition["SQLOperator"] = "=";
  return EncodeJSONRequest(AEndpoint, TJSONValue::array({std::move(condition)}));
}

std::string TApiNrvLogonServer::EncodeLoginReply(const TClientAccesToken& AAccesToken) const {
  TJSONValue row = TJSONValue::object();
  WriteFields(kLogonRow, AAccesToken, row);
  return EncodeJSONResult(endpoint::kLogon, TJSONValue::array({std::move(row)}));
}

}  // namespace tidora
