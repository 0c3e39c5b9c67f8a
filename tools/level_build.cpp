// Turns the authored level sources (tools/levels/NNNN.lvl) into the shipped level
// files (assets/Maps/NNNN.json) and the stage list (assets/StageInfo.json). Writes
// nothing unless every level passes the level checks.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <string>

#include "board/LevelFileCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"Builds the shipped levels from their sources."};
    std::string sources = std::filesystem::path(QUENLIT_ASSETS_DIR).parent_path() / "tools" / "levels";
    std::string assets = QUENLIT_ASSETS_DIR;
    app.add_option("--sources", sources, "the folder of NNNN.lvl sources");
    app.add_option("--assets", assets, "the assets folder to write Maps/ and StageInfo into");
    int only = 0;
    app.add_option("--only", only, "build and print this one level, writing nothing");
    CLI11_PARSE(app, argc, argv);
    if (only > 0) {
        const auto source = std::filesystem::path(sources) / (board::LevelFileStem(only) + ".lvl");
        return board::RunLevelBuildOne(source, assets, only, std::cout, std::cerr);
    }
    return board::RunLevelBuild(sources, assets, std::cout, std::cerr);
}
