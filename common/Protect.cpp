/*
 * Encrypts short texts with libsodium's secretbox under a random key file and returns them as
 * printable text behind a mark. Protect creates the key when it is missing, while Unprotect only
 * reads it and gives no value on failure. Both go through ReadKey, which refuses a key file that
 * others have rights on, so SecureKeyFile has to run beforehand to make a widened key usable
 * again. The object holds only paths: the key is read afresh for each call and wiped afterwards.
 */
#include "common/Protect.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <sodium.h>

#include "common/Paths.h"

namespace tidora {
namespace {

namespace fs = std::filesystem;

// The mark of the protected form: a version, so that a later form can be told apart.
constexpr std::string_view kPrefix = "tdp1:";
// Encoding and decoding must use the same variant; changing it would make values already stored
// unreadable.
constexpr int kBase64Variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
constexpr std::string_view kKeyFileName = "settings.key";

using TKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory when it goes out of scope.
struct TKeyHolder {
  TKey Key{};
  ~TKeyHolder() { sodium_memzero(Key.data(), Key.size()); }
};

// The static runs sodium_init once, even with several threads, and remembers the outcome, so a
// failure raises on every later call. A result of 1 means already initialised, hence the test for
// >= 0.
void EnsureSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw EInOutError("The cryptography library could not be initialised");
}

std::string ErrnoText(int AError) {
  return std::strerror(AError);
}

// The difference matters to Protect: only Missing leads to a new key. An Unusable file is never
// replaced, because values protected with it would be lost.
enum class TKeyRead { Ok, Missing, Unusable };

// Reads the key: a regular file of this user, of exactly the key's size, that no one else may
// read (a key others can read is no secret; SecureKeyFile narrows it at start). No symbolic
// link.
TKeyRead ReadKey(const std::string& AFile, TKey& AKey, int& AError) {
  // With O_NOFOLLOW a symbolic link fails to open and counts as Unusable. The checks below use the
  // descriptor, so they apply to the very file that is read.
  const int fd = ::open(AFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    AError = errno;
    return errno == ENOENT ? TKeyRead::Missing : TKeyRead::Unusable;
  }
  struct stat st {};
  // AError doubles as the loop's condition: any check that sets it skips the reading. EINVAL
  // stands for a wrong type, owner or size and EACCES for rights of others; Protect words its
  // message by them.
  AError = 0;
  if (::fstat(fd, &st) != 0)
    AError = errno;
  else if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
           st.st_size != static_cast<off_t>(AKey.size()))
    AError = EINVAL;
  else if ((st.st_mode & 077) != 0)
    AError = EACCES;
  std::size_t got = 0;
  while (AError == 0 && got < AKey.size()) {
    const ssize_t n = ::read(fd, AKey.data() + got, AKey.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 means the file ended before the key was complete, although its size matched a
    // moment ago. errno says nothing then, so EINVAL is used.
    if (n <= 0)
      AError = n < 0 ? errno : EINVAL;
    else
      got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return AError == 0 ? TKeyRead::Ok : TKeyRead::Unusable;
}

// The private folder: made with mode 0700, or an existing one of ours narrowed to 0700.
void EnsureKeyFolder(const std::string& AFolder) {
  std::error_code ec;
  const fs::path parent = fs::path(AFolder).parent_path();
  // The error is not looked at here, since mkdir below fails and reports it if the parent is not
  // there.
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (::mkdir(AFolder.c_str(), 0700) == 0) return;
  const int error = errno;
  struct stat st {};
  // lstat does not follow links, so a link to a folder is refused, as is a folder of another user.
  if (error != EEXIST || ::lstat(AFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != ::geteuid())
    throw EInOutError(fmt::format("Cannot create the private folder {}: {}",
                                  AFolder,
                                  ErrnoText(error == EEXIST ? ENOTDIR : error)));
  // Reached only for an existing folder of this user; one that is already private is not touched.
  if ((st.st_mode & 077) != 0 && ::chmod(AFolder.c_str(), 0700) != 0)
    throw EInOutError(fmt::format("Cannot make {} private: {}", AFolder, ErrnoText(errno)));
}

// Writes a new key into a fresh 0600 file and links it into place, so that the key file is
// never seen half written, and a key made at the same moment by another process wins cleanly.
void CreateKey(const std::string& AFolder, const std::string& AFile) {
  EnsureKeyFolder(AFolder);
  TKeyHolder holder;
  crypto_secretbox_keygen(holder.Key.data());
  std::array<unsigned char, 8> tail{};
  randombytes_buf(tail.data(), tail.size());
  // Two hex digits per byte and the terminator: 8 bytes need 17 characters.
  std::array<char, tail.size() * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), tail.data(), tail.size());
  const std::string temp = (fs::path(AFolder) / fmt::format(".key.{}.tmp", hex.data())).string();
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    throw EInOutError(
        fmt::format("Cannot create the key file in {}: {}", AFolder, ErrnoText(errno)));
  // Errors are collected instead of thrown, so that the descriptor is closed and the temporary
  // file removed on every path. The first error is the one reported.
  int error = 0;
  std::size_t done = 0;
  while (error == 0 && done < holder.Key.size()) {
    const ssize_t n = ::write(fd, holder.Key.data() + done, holder.Key.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = n < 0 ? errno : EIO;
    else
      done += static_cast<std::size_t>(n);
  }
  // Flushed before it is linked, so that the final name does not refer to a key that has yet to
  // reach the disk.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  // Unlike rename, link fails when the name exists. That keeps a key another process has just put
  // there, and EEXIST therefore counts as success.
  if (error == 0 && ::link(temp.c_str(), AFile.c_str()) != 0 && errno != EEXIST) error = errno;
  ::unlink(temp.c_str());
  if (error != 0)
    throw EInOutError(fmt::format("Cannot create the key file {}: {}", AFile, ErrnoText(error)));
}

}  // namespace

// FKeyFile is built from FKeyFolder, which works because the class declares FKeyFolder first;
// members are initialised in that order.
TDataProtection::TDataProtection(std::string AKeyFolder)
    : FKeyFolder(std::move(AKeyFolder)), FKeyFile((fs::path(FKeyFolder) / kKeyFileName).string()) {}

std::string TDataProtection::DefaultKeyFolder() {
  return (fs::path(UserDataPath()) / "Tidora").string();
}

// substr stops at the end of a shorter text, so "tdp" simply compares unequal. Only the mark is
// tested: "tdp1:" alone passes here and is turned down by Unprotect.
bool TDataProtection::IsProtected(std::string_view AText) {
  return AText.substr(0, kPrefix.size()) == kPrefix;
}

std::string TDataProtection::SecureKeyFile() const {
  std::string found;
  struct stat st {};
  // Only a real folder owned by this user is changed. A missing one is no finding, as
  // EnsureKeyFolder makes it on first use.
  if (::lstat(FKeyFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
      (st.st_mode & 077) != 0) {
    found = ::chmod(FKeyFolder.c_str(), 0700) == 0
                ? fmt::format(
                      "The key folder {} was open to others (mode {:04o}); it is private "
                      "again (0700).",
                      FKeyFolder,
                      st.st_mode & 07777)
                : fmt::format(
                      "The key folder {} is open to others (mode {:04o}) and cannot be "
                      "made private: {}.",
                      FKeyFolder,
                      st.st_mode & 07777,
                      ErrnoText(errno));
  }
  // Returns the folder's finding, if there is one, when the key file is missing or already
  // private.
  if (::lstat(FKeyFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) == 0)
    return found;
  if (!found.empty()) found += ' ';
  // Narrowed through a descriptor opened without following links, so that a link put in its
  // place meanwhile is not what gets changed.
  const int fd = ::open(FKeyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  const bool narrowed = fd >= 0 && ::fchmod(fd, 0600) == 0;
  // Saved before close, which may change errno.
  const int error = errno;
  if (fd >= 0) ::close(fd);
  found += narrowed ? fmt::format(
                          "The key file {} could be read by others (mode {:04o}); it is "
                          "private again (0600).",
                          FKeyFile,
                          st.st_mode & 07777)
                    : fmt::format(
                          "The key file {} can be read by others (mode {:04o}) and cannot "
                          "be narrowed ({}); it is not used.",
                          FKeyFile,
                          st.st_mode & 07777,
                          ErrnoText(error));
  return found;
}

std::string TDataProtection::Protect(std::string_view APlain) const {
  // Returns before the key is touched, so protecting an empty text creates no key file.
  if (APlain.empty()) return {};
  EnsureSodium();
  TKeyHolder holder;
  int error = 0;
  TKeyRead read = ReadKey(FKeyFile, holder.Key, error);
  if (read == TKeyRead::Missing) {
    CreateKey(FKeyFolder, FKeyFile);
    // Reads back from disk instead of using the generated key: if another process linked its key
    // first, that one is in force.
    read = ReadKey(FKeyFile, holder.Key, error);
  }
  if (read != TKeyRead::Ok)
    throw EInOutError(fmt::format("Cannot read the key file {}: {}",
                                  FKeyFile,
                                  read == TKeyRead::Missing || error == EINVAL
                                      ? std::string("not a usable key")
                                  : error == EACCES ? std::string("others may read it")
                                                    : ErrnoText(error)));
  // The layout is nonce, then authentication tag, then ciphertext. With 24 and 16 bytes for the
  // first two, an 8-character text takes 48 bytes, which become 64 base64 characters, or 69 with
  // the mark.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                 APlain.size());
  // A nonce must not repeat under the same key, so each call draws a new one. Equal texts
  // therefore give different results; the nonce is no secret and is stored in front.
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(APlain.data()),
                        APlain.size(),
                        box.data(),
                        holder.Key.data());
  std::string text(sodium_base64_encoded_len(box.size(), kBase64Variant), '\0');
  sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), kBase64Variant);
  // The encoded length includes a terminating zero, which is cut off here.
  text.resize(std::strlen(text.c_str()));
  return std::string(kPrefix) + text;
}

std::optional<std::string> TDataProtection::Unprotect(std::string_view AText) const {
  if (!IsProtected(AText)) return std::nullopt;
  const std::string_view encoded = AText.substr(kPrefix.size());
  // The mark alone holds no box; and libsodium must not be handed the null buffer of an empty
  // vector.
  if (encoded.empty() || sodium_init() < 0) return std::nullopt;
  // Decoded data is shorter than its base64 text, so this size is enough.
  std::vector<unsigned char> box(encoded.size());
  std::size_t length = 0;
  const char* end = nullptr;
  // Decoding can stop early at a foreign character and still report success, so end must have
  // reached the end of the text. The minimum length keeps the subtractions below from wrapping;
  // exactly that length decodes to an empty text.
  if (sodium_base642bin(box.data(),
                        box.size(),
                        encoded.data(),
                        encoded.size(),
                        nullptr,
                        &length,
                        &end,
                        kBase64Variant) != 0 ||
      end != encoded.data() + encoded.size() ||
      length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    return std::nullopt;
  TKeyHolder holder;
  int error = 0;
  // A missing key is not created here, since a new one could not open an existing value.
  if (ReadKey(FKeyFile, holder.Key, error) != TKeyRead::Ok) return std::nullopt;
  std::string plain(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  // The tag is verified as part of opening, so a changed byte or a different key gives no value
  // instead of garbled text.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                 box.data() + crypto_secretbox_NONCEBYTES,
                                 length - crypto_secretbox_NONCEBYTES,
                                 box.data(),
                                 holder.Key.data()) != 0)
    return std::nullopt;
  return plain;
}

}  // namespace tidora
