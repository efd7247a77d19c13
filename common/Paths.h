#pragma once
// The per-user folders of this platform (XDG base and user directories) and the executable's
// name. Every function reads the environment at the time of the call, so tests that point HOME
// and XDG_* at a temporary folder are honoured.

#include <string>

namespace tidora {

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

}  // namespace tidora
