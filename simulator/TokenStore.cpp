/*
 * Issues random hex tokens and tells later whether a text is one of them and still in time. Issue
 * stores a record in a map keyed by the token text; Check and Find look it up by that text, and
 * ExpireNow only rewrites its expiry, so an ended token can still be told from one never issued.
 * Each method after construction takes the one mutex, which is not recursive, so none may call
 * another while holding it.
 */
#include "simulator/TokenStore.h"

#include <random>

#include "common/Clock.h"
#include "common/DateTime.h"

namespace tidora {
namespace {

std::int64_t NowUnix() {
  return DateTimeToUnix(Now());
}

// Tokens that expired this long ago are forgotten when a new one is issued, so a demo server
// that runs for weeks does not grow without end; until then they answer "expired".
constexpr std::int64_t kForgetAfterSeconds = 24 * 60 * 60;

std::string NewTokenText() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device random;
  std::string text;
  text.reserve(32);
  for (int i = 0; i < 4; ++i) {
    // Each draw gives eight digits, lowest four bits first: 0x1234abcd is appended as "dcba4321".
    // Four draws fill the 32 characters.
    std::uint32_t bits = random();
    for (int j = 0; j < 8; ++j) {
      text.push_back(kHex[bits & 0xF]);
      bits >>= 4;
    }
  }
  return text;
}

}  // namespace

TTokenStore::TTokenStore(std::chrono::seconds ALifetime) : FLifetime(ALifetime) {}

std::chrono::seconds TTokenStore::GetLifetime() const {
  std::lock_guard lock(FMutex);
  return FLifetime;
}

void TTokenStore::SetLifetime(std::chrono::seconds ALifetime) {
  std::lock_guard lock(FMutex);
  FLifetime = ALifetime;
}

TSimToken TTokenStore::Issue(std::string_view AUserID) {
  const std::int64_t now = NowUnix();
  std::lock_guard lock(FMutex);
  for (auto it = FTokens.begin(); it != FTokens.end();) {
    // erase returns the entry after the removed one, so the loop never steps from a dead iterator.
    // A token whose Expire is exactly 86400 seconds back is still kept.
    it = it->second.Expire < now - kForgetAfterSeconds ? FTokens.erase(it) : std::next(it);
  }
  TSimToken token;
  do {
    token.Value = NewTokenText();
  } while (FTokens.count(token.Value) != 0);
  token.Issued = now;
  token.Expire = now + FLifetime.count();
  token.UserID.assign(AUserID);
  FTokens.emplace(token.Value, token);
  return token;
}

TTokenCheck TTokenStore::Check(std::string_view AValue) const {
  const std::int64_t now = NowUnix();
  std::lock_guard lock(FMutex);
  const auto it = FTokens.find(AValue);
  if (AValue.empty() || it == FTokens.end()) return TTokenCheck::Unknown;
  return now <= it->second.Expire ? TTokenCheck::Valid : TTokenCheck::Expired;
}

std::optional<TSimToken> TTokenStore::Find(std::string_view AValue) const {
  std::lock_guard lock(FMutex);
  const auto it = FTokens.find(AValue);
  if (it == FTokens.end()) return std::nullopt;
  return it->second;
}

void TTokenStore::ExpireNow(std::string_view AValue) {
  const std::int64_t now = NowUnix();
  std::lock_guard lock(FMutex);
  const auto it = FTokens.find(AValue);
  // One second back is needed because Check still accepts a token when now equals Expire. A text
  // that is not in the map is ignored.
  if (it != FTokens.end()) it->second.Expire = now - 1;
}

void TTokenStore::Clear() {
  std::lock_guard lock(FMutex);
  FTokens.clear();
}

std::size_t TTokenStore::Count() const {
  std::lock_guard lock(FMutex);
  return FTokens.size();
}

TTokenErrorForm TTokenStore::GetErrorForm() const {
  std::lock_guard lock(FMutex);
  return FErrorForm;
}

void TTokenStore::SetErrorForm(TTokenErrorForm AForm) {
  std::lock_guard lock(FMutex);
  FErrorForm = AForm;
}

}  // namespace tidora
