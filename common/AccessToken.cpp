#include "common/AccessToken.h"

#include <cstdint>

#include "common/Clock.h"

namespace tidora {

namespace {

// The times are whole seconds from the server and whole milliseconds from the clock; in
// milliseconds the sum is exact, where the same sum in days could miss "equal is valid" by
// one unit in the last place.
std::int64_t LocalExpireMs(TDateTime AExpire, TDateTime AIssued, TDateTime ALocalTime) {
  return DateTimeToMilliseconds(AExpire) - DateTimeToMilliseconds(AIssued) +
         DateTimeToMilliseconds(ALocalTime);
}

}  // namespace

void TClientAccesToken::Clear() {
  FValue.clear();
  FIssued = TDateTime();
  FExpire = TDateTime();
  FLocalTime = TDateTime();
  FUser.Clear();
}

void TClientAccesToken::SetIssued(TDateTime AValue) {
  FIssued = AValue;
  FLocalTime = Now();
}

TDateTime TClientAccesToken::GetLocalExpire() const {
  return MillisecondsToDateTime(LocalExpireMs(FExpire, FIssued, FLocalTime));
}

bool TClientAccesToken::IsValid() const {
  if (FValue.empty()) return false;
  return DateTimeToMilliseconds(Now()) <= LocalExpireMs(FExpire, FIssued, FLocalTime);
}

}  // namespace tidora
