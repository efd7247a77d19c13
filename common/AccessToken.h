#pragma once
// The access token a logon returns, with the rule that says whether it may still be used.

#include <string>

#include "common/DateTime.h"
#include "common/SharedTypes.h"

namespace tidora {

// Copied by value: the facade keeps the active token, every process object gets a copy.
// The token text is a secret: nothing here writes it anywhere, and it has no text form.
class TClientAccesToken {
 public:
  // Empty text, the three times 0, the user cleared by TUserRec::Clear (so the user's language
  // and data area stay).
  void Clear();

  const std::string& GetValue() const { return FValue; }
  void SetValue(std::string AValue) { FValue = std::move(AValue); }

  TDateTime GetIssued() const { return FIssued; }
  // Stores the server's issue time and, in the same step, the local clock (Now()) as the
  // moment the token was received.
  void SetIssued(TDateTime AValue);

  TDateTime GetExpire() const { return FExpire; }
  void SetExpire(TDateTime AValue) { FExpire = AValue; }

  TDateTime GetLocalTime() const { return FLocalTime; }

  const TUserRec& GetUser() const { return FUser; }
  void SetUser(const TUserRec& AUser) { FUser = AUser; }

  // The server's expiry moved onto the client clock: the lifetime the server states (expiry
  // minus issue) counted from the local receive time. Only the difference of the server's
  // two times counts, so a clock that is off on either side does not change the lifetime.
  TDateTime GetLocalExpire() const;

  // Text present and Now() not later than GetLocalExpire() (equal is still valid).
  bool IsValid() const;

 private:
  std::string FValue;
  TDateTime FIssued;
  TDateTime FExpire;
  TDateTime FLocalTime;
  TUserRec FUser;
};

}  // namespace tidora
