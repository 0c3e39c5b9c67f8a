#include "engine/AssetsDir.h"

#include <cstdlib>
#include <system_error>

namespace engine {

std::filesystem::path ProgramDir() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

AssetsDir ResolveAssetsDir(const std::filesystem::path& given) {
    if (!given.empty()) return {given, "--assets"};
    if (const char* env = std::getenv("QUENLIT_ASSETS"); env && *env) return {env, "QUENLIT_ASSETS"};
    // The installed layout, taken relative to the program so a tree moved as a whole
    // keeps working. A build folder has no such folder and falls through.
    if (const std::filesystem::path bin = ProgramDir(); !bin.empty()) {
        const std::filesystem::path installed = (bin / QUENLIT_INSTALLED_ASSETS).lexically_normal();
        std::error_code error;
        if (std::filesystem::is_directory(installed, error)) return {installed, "beside the program"};
    }
    return {QUENLIT_ASSETS_DIR, "the build's source tree"};
}

}  // namespace engine
