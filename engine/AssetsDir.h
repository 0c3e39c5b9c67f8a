#pragma once
// Where a program finds its read-only data, the first of: the folder it was told
// (its --assets), the QUENLIT_ASSETS environment variable, the data folder beside
// its own bin/ folder (an installed tree, wherever it was installed or moved to),
// and the assets of the source tree the build was made from.
#include <filesystem>
#include <string>

namespace engine {

struct AssetsDir {
    std::filesystem::path dir;
    // How the folder was chosen, for messages: "--assets", "QUENLIT_ASSETS",
    // "beside the program" or "the build's source tree".
    std::string from;
};

// `given` empty: not told.
AssetsDir ResolveAssetsDir(const std::filesystem::path& given = {});

// The folder of the running program's file; empty when the system cannot tell.
std::filesystem::path ProgramDir();

}  // namespace engine
