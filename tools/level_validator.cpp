// Checks every shipped level file (assets/Maps) with the reader's own checks, the
// board round trip and the resources beside the levels; exits 1 naming each problem's
// level, map, cell and rule.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "board/LevelFileCommand.h"
#include "engine/AssetsDir.h"

int main(int argc, char** argv) {
    CLI::App app{"Checks the shipped level files."};
    std::string assets;
    app.add_option("--assets", assets, "the assets folder holding Maps/, StageInfo and moveedit (default: the game's)");
    CLI11_PARSE(app, argc, argv);
    return board::RunLevelValidator(engine::ResolveAssetsDir(assets).dir, std::cout, std::cerr);
}
