/*
 * Picks the folder for user data by trying the override, two environment variables and the
 * password database in turn, and ends with a folder in the working directory, so a path always
 * comes back.
 */
#include "engine/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/Log.h"

namespace engine {

namespace {

// An empty variable counts as unset.
std::optional<std::filesystem::path> NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> HomeFromPasswordDatabase() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit; 16384 bytes are used then.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing entry also returns 0, so found must be checked too.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        !*found->pw_dir) {
        return std::nullopt;
    }
    // pw_dir points into buffer, so it is copied into a path before buffer goes.
    return std::filesystem::path(found->pw_dir);
}

}  // namespace

std::filesystem::path ResolveDataDir(std::optional<std::string> overrideDir) {
    if (overrideDir && !overrideDir->empty()) return std::filesystem::path(*overrideDir);

    if (auto xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "quenlit";

    auto home = NonEmptyEnv("HOME");
    if (!home) home = HomeFromPasswordDatabase();
    if (home) return *home / ".local" / "share" / "quenlit";

    // No home at all (a stripped-down service account): keep working, but say where.
    std::error_code error;
    std::filesystem::path fallback = std::filesystem::absolute("quenlit-data", error);
    if (error) fallback = "quenlit-data";
    Log::Warning("no home folder found; keeping user data in ", fallback.string());
    return fallback;
}

std::filesystem::path StoreFilePath(const std::filesystem::path& dataDir) { return dataDir / "store.sqlite3"; }

}  // namespace engine
