#include "common/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace tidora {
namespace {

namespace fs = std::filesystem;

// An XDG variable counts only when it holds an absolute path (the base-directory rules say a
// relative one is to be ignored).
std::string AbsoluteEnv(const char* AName) {
  const char* value = std::getenv(AName);
  // An empty variable fails this test too, because its first character is the terminator. Callers
  // therefore need only check for an empty result.
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

// ATail must be relative: joining a path with an absolute one drops the left side, and the home
// folder would be lost.
std::string JoinHome(const char* ATail) {
  return (fs::path(HomePath()) / ATail).string();
}

// One value of user-dirs.dirs: "…" with backslash escapes, "$HOME" at the start expanded.
std::string ParseUserDirValue(std::string_view AText) {
  while (!AText.empty() && (AText.front() == ' ' || AText.front() == '\t')) AText.remove_prefix(1);
  // Only a quoted value is accepted; an unquoted one reads as empty, which DocumentsPath treats as
  // no value.
  if (AText.empty() || AText.front() != '"') return {};
  AText.remove_prefix(1);
  std::string value;
  bool closed = false;
  for (std::size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    // The character after a backslash is taken literally, so an escaped quote does not end the
    // value.
    if (c == '\\' && i + 1 < AText.size()) {
      value += AText[++i];
    } else if (c == '"') {
      closed = true;
      break;
    } else {
      value += c;
    }
  }
  // Without a closing quote the value counts as damaged. Text after the closing quote is ignored.
  if (!closed) return {};
  constexpr std::string_view kHome = "$HOME";
  // $HOME must be followed by a slash or the end. "$HOMEWORK/x" is not expanded and then fails the
  // absolute-path test below.
  if (value.compare(0, kHome.size(), kHome) == 0 &&
      (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    // Leading slashes go, since an absolute right side would replace the home folder in the join.
    // With HOME=/home/u, "$HOME/Docs" leaves "/Docs", then "Docs", and gives "/home/u/Docs".
    std::string rest = value.substr(kHome.size());
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    return rest.empty() ? HomePath() : (fs::path(HomePath()) / rest).string();
  }
  return value.empty() || value.front() != '/' ? std::string() : value;
}

std::string ErrnoText(int AError) {
  return std::strerror(AError);
}

// The temporary file's name: a dot file beside the target, with a random tail of 16 hex digits.
std::string TempNameFor(const fs::path& AFile) {
  std::random_device random;
  return (AFile.parent_path() /
          fmt::format(".{}.{:08x}{:08x}.tmp", AFile.filename().string(), random(), random()))
      .string();
}

// The length is compared first, which keeps the later offsets in range. For "a.ini" the head
// ".a.ini." has 7 characters, so a match has exactly 7 + 16 + 4 = 27.
bool IsTempNameOf(const std::string& AName, const std::string& AFileName) {
  const std::string head = "." + AFileName + ".";
  constexpr std::string_view kTail = ".tmp";
  constexpr std::size_t kRandom = 16;
  if (AName.size() != head.size() + kRandom + kTail.size() ||
      AName.compare(0, head.size(), head) != 0 ||
      AName.compare(head.size() + kRandom, kTail.size(), kTail) != 0)
    return false;
  return std::all_of(AName.begin() + static_cast<std::ptrdiff_t>(head.size()),
                     AName.begin() + static_cast<std::ptrdiff_t>(head.size() + kRandom),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// What a crash between the temporary file's creation and its rename leaves behind: it may hold
// a protected password, and nothing else would ever remove it.
void RemoveStaleTemps(const fs::path& AFile) {
  std::error_code ec;
  // A bare file name has an empty parent path, which cannot be listed; "." names the current
  // folder instead.
  const fs::path folder = AFile.parent_path().empty() ? fs::path(".") : AFile.parent_path();
  const std::string name = AFile.filename().string();
  // Cleaning up is best effort: an error ends the loop quietly and the write goes on. The
  // link-aware status check limits removal to regular files.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code statError;
    if (IsTempNameOf(it->path().filename().string(), name) &&
        it->symlink_status(statError).type() == fs::file_type::regular)
      ::unlink(it->path().c_str());
  }
}

// The file a replace of AFile writes: AFile, or the target of the symbolic link there.
fs::path ReplacedFile(const std::string& AFile) {
  struct stat st {};
  // A missing file or an ordinary one is returned as given; only a link is resolved, through its
  // whole chain.
  if (::lstat(AFile.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return AFile;
  std::error_code ec;
  fs::path target = fs::canonical(AFile, ec);
  if (!ec) return target;
  // The text is saved now because read_symlink below overwrites ec.
  const std::string reason = ec.message();
  throw EInOutError(
      fmt::format("{} is a symbolic link to {}, which cannot be reached ({}); it "
                  "is not replaced",
                  AFile,
                  fs::read_symlink(AFile, ec).string(),
                  reason));
}

// Loops because write may accept only part of the data. On failure errno is left as write set it,
// for the caller's message.
bool WriteAll(int AFd, std::string_view AData) {
  while (!AData.empty()) {
    const ssize_t written = ::write(AFd, AData.data(), AData.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    AData.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string HomePath() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it knows no limit, hence the fixed size as a fallback.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry yields 0 with a null result, so both are checked. pw_dir points into
  // buffer and is copied into the returned string before buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0')
    return found->pw_dir;
  return "/";
}

std::string RoamingAppDataPath() {
  std::string path = AbsoluteEnv("XDG_CONFIG_HOME");
  return path.empty() ? JoinHome(".config") : path;
}

std::string DocumentsPath() {
  std::ifstream in(fs::path(RoamingAppDataPath()) / "user-dirs.dirs");
  std::string line;
  std::string found;
  // A missing file leaves the stream failed, so the loop never runs and ~/Documents is returned.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view view(line);
    while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR";
    if (view.substr(0, kKey.size()) != kKey) continue;
    view.remove_prefix(kKey.size());
    while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
    // Requiring "=" here rejects longer names that merely begin with the key, such as
    // XDG_DOCUMENTS_DIR_OLD.
    if (view.empty() || view.front() != '=') continue;
    view.remove_prefix(1);
    // The last assignment wins, as it would in the shell that the file is written for.
    if (std::string value = ParseUserDirValue(view); !value.empty()) found = std::move(value);
  }
  return found.empty() ? JoinHome("Documents") : found;
}

std::string UserDataPath() {
  std::string path = AbsoluteEnv("XDG_DATA_HOME");
  return path.empty() ? JoinHome(".local/share") : path;
}

std::string ExecutableName() {
  std::error_code ec;
  std::string target = fs::read_symlink("/proc/self/exe", ec).string();
  if (ec || target.empty()) return "Tidora";
  // Linux adds this suffix to the link's text once the running binary has been removed or replaced
  // on disk; it is not part of the name.
  constexpr std::string_view kDeleted = " (deleted)";
  if (target.size() > kDeleted.size() &&
      target.compare(target.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
    target.resize(target.size() - kDeleted.size());
  // Only the last extension is dropped: "app-1.2" becomes "app-1".
  std::string stem = fs::path(target).stem().string();
  return stem.empty() ? "Tidora" : stem;
}

void CreatePrivateFolder(const std::string& AFolder, std::error_code& AError) {
  AError.clear();
  const fs::path folder(AFolder);
  if (fs::is_directory(folder, AError)) return;
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), AError);
  // The mode is given at creation, so the folder is never briefly open. EEXIST is left to the
  // directory check, which also overwrites any error the earlier calls stored in AError.
  if (::mkdir(AFolder.c_str(), 0700) != 0 && errno != EEXIST)
    AError = std::error_code(errno, std::generic_category());
  else if (!fs::is_directory(folder, AError) && !AError)
    AError = std::make_error_code(std::errc::not_a_directory);
}

std::optional<unsigned> OpenToOthers(const std::string& APath) {
  struct stat st {};
  // The mask 077 selects the group's and others' bits: 0644 & 077 is 044, so 0644 is returned,
  // while 0600 gives no value.
  if (::stat(APath.c_str(), &st) != 0 || (st.st_mode & 077) == 0) return std::nullopt;
  return static_cast<unsigned>(st.st_mode & 07777);
}

void AtomicWriteFile(const std::string& AFile,
                     std::string_view AContent,
                     const std::function<void()>& ABeforeRename) {
  // The link is resolved first because a rename would replace the link itself, and because the
  // temporary file must share the real target's folder for the rename to work.
  const fs::path target = ReplacedFile(AFile);
  const std::string file = target.string();
  RemoveStaleTemps(target);
  std::string temp;
  int fd = -1;
  // Only a name collision is worth another random name; any other error ends the loop with errno
  // intact for the message.
  for (int attempt = 0; fd < 0 && attempt < 5; ++attempt) {
    temp = TempNameFor(target);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0)
    throw EInOutError(fmt::format("Cannot create a file in {}: {}",
                                  target.parent_path().string(),
                                  ErrnoText(errno)));
  // Takes errno before close and unlink can change it. Every failed step up to the rename comes
  // through here, except an exception from ABeforeRename.
  auto fail = [&](const char* AStep) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw EInOutError(fmt::format("Cannot {} {}: {}", AStep, file, ErrnoText(error)));
  };
  struct stat old {};
  // The old mode is applied before any content is written; without an old regular file the 0600
  // from open stays.
  if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(fd, old.st_mode & 07777) != 0)
    fail("keep the permissions of");
  if (!WriteAll(fd, AContent)) fail("write");
  // The data must be on disk before the rename, or a crash could leave the new name pointing at
  // incomplete content.
  if (::fsync(fd) != 0) fail("flush");
  const int closed = ::close(fd);
  // Cleared before the result is checked, so that fail does not close the descriptor a second
  // time.
  fd = -1;
  if (closed != 0) fail("write");
  if (ABeforeRename) {
    try {
      ABeforeRename();
    } catch (...) {
      ::unlink(temp.c_str());
      throw;
    }
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) fail("replace");
  // The rename itself reaches the disk only with its folder.
  const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
  // Errors here are not reported, as the new content is already in place under the target's name.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void RemoveStaleTempFiles(const std::string& AFile) {
  try {
    RemoveStaleTemps(ReplacedFile(AFile));
  } catch (const EInOutError&) {  // a link that leads nowhere: no replace of it ever began
  }
}

// An empty path becomes "/"; one that already ends in a slash comes back unchanged.
std::string IncludeTrailingPathDelimiter(std::string APath) {
  if (APath.empty() || APath.back() != '/') APath += '/';
  return APath;
}

}  // namespace tidora
