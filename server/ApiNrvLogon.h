#pragma once
// The logon and data-area messages. The logon request is the one body without a "Token"
// member: the token is what it asks for.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/AccessToken.h"
#include "common/Json.h"
#include "common/Response.h"
#include "common/SharedTypes.h"
#include "server/ApiNrvBase.h"

namespace tidora {

// The texts of the logon outcome, also the facade's message when no connection was made.
inline constexpr std::string_view kLogonHeader = "Login feilur";
inline constexpr std::string_view kLogonNoConnection = "Fekk ikki samband vi\xC3\xB0 servaran";
inline constexpr std::string_view kLogonAccepted = "Innrita\xC3\xB0ur";

class TApiNrvLogonServer : public TApiNrvBase {
 public:
  using TApiNrvBase::TApiNrvBase;
  std::string_view ClassName() const override { return "TApiNrvLogonServer"; }

  // {"Request":{"Logon":{"Params":{"ClientKey":K,"UserID":U,"UserPassword":P}}}}
  std::string EncodeLoginRequest(const TUserRec& ALoginInfo) const;

  // Both forms write the token's text, issue time (which stamps the local receive time) and
  // expiry; the token's user is never touched. A reply that gives no new token (a "Response",
  // text that is not JSON, a "Result" without "Logon" rows) empties the text and both times,
  // and so does a row that cannot be read (EJsonError is then raised): a token that was valid
  // before the call must not stay valid after a logon that did not succeed, since the facade
  // starts a logon from the user's stored token.
  //
  // First form: a "Response" puts its "Description" into AMessage (EJsonError, after the token
  // was emptied, when it has none); a reply without rows puts the no-connection text there.
  // A good reply leaves AMessage alone.
  void DecodeLoginReply(std::string_view AReply,
                        TClientAccesToken& AAccesToken,
                        std::string& AMessage) const;
  // Second form: the entry (200, "Login feilur", "Innritaður") for a good reply, else
  // (900, "Login feilur", "Fekk ikki samband við servaran"). On EJsonError the result holds no
  // entry (it was cleared first).
  TResponse DecodeLoginReply(std::string_view AReply, TClientAccesToken& AAccesToken) const;

  // The request for rows of AEndpoint with [{"CompanyID":ADataAreaID,"SQLOperator":"="}];
  // the empty string when ADataAreaID is 0 or less.
  std::string EncodeSetDataArea(std::string_view AEndpoint, std::int32_t ADataAreaID) const;

  // ---- server half ----
  // {"Result":{"Logon":{"Items":[{"Token":..,"Issued":..,"Expire":..}]}}}, the times as Unix
  // seconds: the reply the decoders read.
  std::string EncodeLoginReply(const TClientAccesToken& AAccesToken) const;

 private:
  // {"Request":{AName:{"Params":AParams}}}
  std::string EncodeRequestWithoutToken(std::string_view AName, TJSONValue AParams) const;
};

}  // namespace tidora
