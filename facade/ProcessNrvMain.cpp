// The facade's logon state: logon, token refresh, the pre-checks, the repeat schemes and the
// refusal forms. The operation table is in ProcessNrvMainOperations.cpp.

#include "facade/ProcessNrvMain.h"

#include <algorithm>
#include <string>

#include "common/Logger.h"
#include "server/ProcessNrvLogon.h"
#include "server/ProcessNrvWork.h"

namespace tidora {

using nrvfacade::Check;
using nrvfacade::Refused;
using nrvfacade::Repeat;

namespace {

bool HasTokenError(const TResponse& AReply) {
  const TResponse::TResponseList& entries = AReply.GetEntries();
  return std::any_of(entries.begin(), entries.end(), [](const TResponse::TIntResponseRec& AEntry) {
    return AEntry.ResponseCode == kResponseTokenError;
  });
}

// A 900 in the single "Response" form, or one merged in from a decoder's own reply, leaves the
// token flag True; only the entries tell the token was rejected then.
bool IsRejected(const TResponse& AReply, bool AWrite) {
  if (HasTokenError(AReply)) return true;
  // A reply without any entry says nothing about the token. A fetch may ask again; a write may
  // have been stored, so it must not be sent twice.
  return !AWrite && !AReply.TokenValid();
}

}  // namespace

TProcessNrvMain::TProcessNrvMain(std::string_view ABaseURL, IHttpTransportPtr ATransport)
    : FLogger(TLoggerFactory().GetLogger()),
      FRestConnector(std::make_unique<TApiNorvaneRestConnector>(std::move(ATransport))) {
  FRestConnector->SetNorvaneServer(ABaseURL);
}

TProcessNrvMain::~TProcessNrvMain() = default;

bool TProcessNrvMain::Logon(const TUserRec& AUser, std::string& AMessage) {
  const TUserRec user = AUser;
  // A failed logon must never leave the previous user's token in place.
  FActiveAccesToken.Clear();
  TClientAccesToken token;
  if (const auto it = FAccesTokens.find(user.UserID); it != FAccesTokens.end()) {
    token = it->second;
  } else {
    token.SetUser(user);
  }
  {
    TProcessNrvLogon logon(*FRestConnector, token);
    logon.LogonServer(token, AMessage);
  }
  FActiveAccesToken = token;
  return token.IsValid();
}

long TProcessNrvMain::LastHttpStatus() const {
  return FRestConnector->LastStatus();
}

void TProcessNrvMain::RefreshBaseURL(std::string_view ABaseURL) {
  FRestConnector->SetNorvaneServer(ABaseURL);
}

void TProcessNrvMain::RefreshToken() {
  TProcessNrvLogon logon(*FRestConnector, FActiveAccesToken);
  std::string message;
  logon.LogonServer(FActiveAccesToken, message);
  // Never the token text: token texts do not reach the log.
  FLogger->LogDebug(kSender, "RefreshToken: ");
}

bool TProcessNrvMain::PreCheck(Check ACheck) {
  switch (ACheck) {
    case Check::None:
      return true;
    case Check::Valid:
      return FActiveAccesToken.IsValid();
    case Check::Full:
    case Check::Refresh:
      if (!FActiveAccesToken.IsValid()) RefreshToken();
      if (FActiveAccesToken.IsValid()) return true;
      if (ACheck == Check::Full)
        FLogger->Log(kSender, TLogMsgType::MsgError, nrvfacade::kInvalidToken);
      return false;
  }
  return false;
}

void TProcessNrvMain::RefreshFor(TProcessNrvBase& AProcess) {
  RefreshToken();
  AProcess.UpdateAccesToken(FActiveAccesToken);
}

// The repeat runs even when the refresh failed: the repeat then carries a token without text
// and comes back rejected, and that reply is handed back.
bool TProcessNrvMain::AskRepeat(Repeat ARepeat, TResponse& AReply, TProcessNrvBase& AProcess) {
  if (ARepeat != Repeat::OnFlag && ARepeat != Repeat::OnFlagWrite) return false;
  if (!IsRejected(AReply, ARepeat == Repeat::OnFlagWrite)) return false;
  RefreshFor(AProcess);
  return true;
}

bool TProcessNrvMain::AskRepeat(Repeat ARepeat, TResponseRec& AReply, TProcessNrvBase& AProcess) {
  if (ARepeat != Repeat::OnCode900) return false;
  // ToJSON and GetResponseCode both give a record without a code the code 902, in the
  // caller's record too.
  FLogger->LogDebug(kSender, "CHECK RESPONSE SUCCES: " + AReply.ToJSON());
  if (AReply.GetResponseCode() != kResponseTokenError) return false;
  RefreshFor(AProcess);
  return true;
}

// A clocking post answered with 900 was not stored, so it is safe to send it once more with a
// new token; every other outcome goes back as it came.
bool TProcessNrvMain::AskRepeat(Repeat ARepeat, TPostResult& AResult, TProcessNrvBase& AProcess) {
  if (ARepeat != Repeat::OnCode900 || AResult.ResponseCode != kResponseTokenError) return false;
  RefreshFor(AProcess);
  return true;
}

bool TProcessNrvMain::RetryOnTokenRejectedWithReply(TResponse& AReply,
                                                    TProcessNrvBase& AProcess,
                                                    Repeat ARepeat) {
  if (!IsRejected(AReply, ARepeat == Repeat::WithLogonReplyWrite)) return false;
  {
    TProcessNrvLogon logon(*FRestConnector, FActiveAccesToken);
    AReply = logon.LogonServer(FActiveAccesToken);
  }
  AProcess.UpdateAccesToken(FActiveAccesToken);
  FLogger->LogDebug(kSender, "RefreshToken: ");
  return true;
}

void TProcessNrvMain::EscapedLine(std::string_view AHeader, std::string_view AReason) noexcept {
  try {
    FLogger->Log(kSender,
                 TLogMsgType::MsgError,
                 std::string(AHeader) + ": " + std::string(AReason));
  } catch (...) {
  }
}

void TProcessNrvMain::RefusalLine(const Refused& ARefused) {
  switch (ARefused.Form) {
    case Refused::TForm::Log:
    case Refused::TForm::Code900:
    case Refused::TForm::Preset901:
      FLogger->Log(kSender, TLogMsgType::MsgError, ARefused.Text);
      break;
    case Refused::TForm::Error:
      FLogger->LogError(kSender, ARefused.Text);
      break;
    case Refused::TForm::Reply900:
    case Refused::TForm::Nothing:
      break;
  }
}

void TProcessNrvMain::Refuse(const Refused& ARefused, TResponse& AReply) {
  if (ARefused.Form == Refused::TForm::Reply900) {
    AReply.AddResponse(kResponseTokenError, nrvfacade::kRefusedHeader, nrvfacade::kRefusedMessage);
  }
  RefusalLine(ARefused);
}

void TProcessNrvMain::Refuse(const Refused& ARefused, TResponseRec& AReply) {
  if (ARefused.Form == Refused::TForm::Code900) AReply.SetResponseCode(kResponseTokenError);
  if (ARefused.Form == Refused::TForm::Preset901) AReply.SetResponseCode(kResponseEmpty);
  RefusalLine(ARefused);
}

void TProcessNrvMain::Refuse(const Refused& ARefused, TPostResult& AResult) {
  AResult.Outcome = TPostOutcome::Failed;
  RefusalLine(ARefused);
}

void TProcessNrvMain::KeepPreset(const Refused& ARefused, TResponseRec& AReply) {
  // A record's code and its description are only ever set together, so a record without a
  // description has no code; GetResponseCode would give it 902 instead.
  if (ARefused.Form == Refused::TForm::Preset901 && !AReply.GetDescription()) {
    AReply.SetResponseCode(kResponseEmpty);
  }
}

}  // namespace tidora
