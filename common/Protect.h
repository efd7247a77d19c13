#pragma once
// Per-user protection of small secrets (the saved password): what is protected here can be read
// back only by the same user on the same machine, because the key is a random one kept in the
// user's private data folder. A value protected with another key reads as nothing.

#include <optional>
#include <string>
#include <string_view>

namespace tidora {

class TDataProtection {
 public:
  // AKeyFolder holds the key file; it is created (mode 0700) on the first Protect.
  explicit TDataProtection(std::string AKeyFolder = DefaultKeyFolder());

  // $XDG_DATA_HOME/Tidora (else ~/.local/share/Tidora).
  static std::string DefaultKeyFolder();
  // Whether the text has the protected form's mark; anything else is a plain value.
  static bool IsProtected(std::string_view AText);

  // The protected text form of APlain; the empty text stays empty. Creates the key on first
  // use. Raises EInOutError when the key cannot be created or read: never falls back to clear
  // text.
  std::string Protect(std::string_view APlain) const;
  // The plain text of a protected value; nullopt when it cannot be unprotected (another user's
  // or machine's key, a damaged value, no key). Never raises.
  std::optional<std::string> Unprotect(std::string_view AText) const;

  // Run at start: a key file (or key folder) that others may read, because someone widened its
  // rights, is narrowed back to 0600 (0700). Returns what was found and done, for the log: empty
  // when all was private or there is no key yet. A key that cannot be narrowed is refused:
  // Protect raises and Unprotect reads nothing until it is mended.
  std::string SecureKeyFile() const;

  const std::string& KeyFile() const { return FKeyFile; }

 private:
  std::string FKeyFolder;
  std::string FKeyFile;
};

}  // namespace tidora
