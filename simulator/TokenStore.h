#pragma once
// The stand-in server's access tokens: issued at logon with an issue time, an expiry and a
// lifetime of the server's own; a request whose token is unknown or expired is refused with
// the code 900 reply. Safe to use from the server's threads and a test thread at once.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tidora {

inline constexpr std::chrono::seconds kDefaultTokenLifetime{3600};

enum class TTokenCheck { Valid, Unknown, Expired };

// How the code 900 reply is written: one "Response" (the default), or a "MultiResponse" when a
// test asks for it.
enum class TTokenErrorForm { Response, MultiResponse };

struct TSimToken {
  std::string Value;
  std::int64_t Issued = 0;  // Unix seconds, as the logon reply carries them
  std::int64_t Expire = 0;
  std::string UserID;
};

class TTokenStore {
 public:
  explicit TTokenStore(std::chrono::seconds ALifetime = kDefaultTokenLifetime);

  std::chrono::seconds GetLifetime() const;
  // Applies to tokens issued from now on.
  void SetLifetime(std::chrono::seconds ALifetime);

  // A new unguessable token for AUserID: Issued is Now() as Unix seconds (read without zone
  // conversion, as the terminal reads them back), Expire is Issued plus the lifetime.
  TSimToken Issue(std::string_view AUserID);

  // Valid while Now() is not past Expire (the last second still counts, as on the terminal).
  TTokenCheck Check(std::string_view AValue) const;
  // The token with this text, whether or not it is still valid.
  std::optional<TSimToken> Find(std::string_view AValue) const;

  // The token expires at once (its Expire moves one second before Now()).
  void ExpireNow(std::string_view AValue);
  void Clear();
  std::size_t Count() const;

  TTokenErrorForm GetErrorForm() const;
  void SetErrorForm(TTokenErrorForm AForm);

 private:
  mutable std::mutex FMutex;
  std::chrono::seconds FLifetime;
  TTokenErrorForm FErrorForm = TTokenErrorForm::Response;
  std::map<std::string, TSimToken, std::less<>> FTokens;
};

}  // namespace tidora
