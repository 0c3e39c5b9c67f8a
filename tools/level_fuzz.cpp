// Fuzzes the level reader with seeded mutations of the shipped levels, in process:
// level_fuzz --seed 7 --count 100000. Exits 1 naming each input that crashed the
// reader's promises (see board/LevelFileFuzz.h); build with the sanitizers to catch
// undefined behaviour too.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "board/LevelFileFuzz.h"

int main(int argc, char** argv) {
    CLI::App app{"Fuzzes the level reader with mutations of the shipped levels."};
    board::LevelFuzzOptions options;
    options.slowMilliseconds = 2000;
    std::string assets;
    app.add_option("--seed", options.seed, "the seed of the mutations");
    app.add_option("--count", options.count, "how many texts to read");
    app.add_option("--slow-ms", options.slowMilliseconds, "report an input that takes longer (0: never)");
    app.add_option("--assets", assets, "the assets folder (default: the build's)");
    CLI11_PARSE(app, argc, argv);
    options.assetsDir = assets;
    return board::RunLevelFuzzCommand(options, std::cout, std::cerr);
}
