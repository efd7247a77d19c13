#pragma once
// The per-user folders of this platform (XDG base and user directories) and the executable's
// name. Every function reads the environment at the time of the call, so tests that point HOME
// and XDG_* at a temporary folder are honoured.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tidora {

// A file or folder of ours that cannot be read, written or created.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// $HOME, else the password database's home folder, else "/".
std::string HomePath();
// The roaming application-data folder: $XDG_CONFIG_HOME when absolute, else ~/.config.
std::string RoamingAppDataPath();
// The documents folder: XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs ("$HOME"
// expanded), else ~/Documents.
std::string DocumentsPath();
// The private per-user data folder: $XDG_DATA_HOME when absolute, else ~/.local/share.
std::string UserDataPath();
// The running executable's file name without its extension; "Tidora" when it cannot be read.
std::string ExecutableName();
// The path with one trailing separator.
std::string IncludeTrailingPathDelimiter(std::string APath);

// Replaces AFile by AContent so that a crash or a full disk leaves either the old file or the new
// one, never a mix: a temporary file in the same folder, written, flushed to disk, then renamed
// over AFile. An existing file's permission bits are kept. ABeforeRename (tests) runs between the
// flush and the rename; whatever it throws goes on after the temporary file is removed.
// Raises EInOutError when any step fails; AFile is then untouched.
void AtomicWriteFile(const std::string& AFile, std::string_view AContent,
                     const std::function<void()>& ABeforeRename = {});

}  // namespace tidora
