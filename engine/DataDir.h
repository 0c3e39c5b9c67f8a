#pragma once
// Where the program keeps the user's data (the store and anything else it writes).
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// An override (the program's --data-dir) wins when present and non-empty; it is
// used as given, relative paths against the working folder. Otherwise
// $XDG_DATA_HOME/quenlit, else $HOME/.local/share/quenlit (home from the password
// database when $HOME is unset). A relative $XDG_DATA_HOME is ignored, as the XDG
// rules require. With no home at all, "quenlit-data" in the working folder, with a
// warning in the log. The folder is not created here.
std::filesystem::path ResolveDataDir(std::optional<std::string> overrideDir);

// "<data dir>/store.sqlite3".
std::filesystem::path StoreFilePath(const std::filesystem::path& dataDir);

}  // namespace engine
