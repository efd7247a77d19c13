#pragma once
// The per-user folders of this platform (XDG base and user directories) and the executable's
// name. Every function reads the environment at the time of the call, so tests that point HOME
// and XDG_* at a temporary folder are honoured.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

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

// Makes AFolder, when it is missing, private to the user (mode 0700); missing parents are made
// as usual. An existing folder is left as it is. AError is set when the folder is not there
// afterwards.
void CreatePrivateFolder(const std::string& AFolder, std::error_code& AError);
// The permission bits of APath (a link followed) when its group or others have any right on
// it; no value when they have none or it cannot be read.
std::optional<unsigned> OpenToOthers(const std::string& APath);

// Replaces AFile by AContent so that a crash or a full disk leaves either the old file or the new
// one, never a mix: a temporary file in the same folder, written, flushed to disk, then renamed
// over AFile. A new file is private to the user (0600); an existing file's permission bits are
// kept. A symbolic link at AFile stays: its target is replaced (a link to nothing is refused).
// Temporary files that an interrupted earlier replace left beside the file are removed first.
// ABeforeRename (tests) runs between the flush and the rename; whatever it throws goes on after
// the temporary file is removed. Raises EInOutError when any step fails; AFile is then
// untouched.
void AtomicWriteFile(const std::string& AFile,
                     std::string_view AContent,
                     const std::function<void()>& ABeforeRename = {});
// Removes the temporary files that an interrupted AtomicWriteFile of AFile left beside it (or
// beside the target of the symbolic link at AFile); nothing when the link leads nowhere.
void RemoveStaleTempFiles(const std::string& AFile);

}  // namespace tidora
