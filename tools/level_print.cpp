// Loads one level headless, by number or file, and prints it as the writer writes it
// with a one-line summary: level_print 12, level_print path/to/level.json --editor.
#include <CLI/CLI.hpp>

#include <iostream>

#include "board/LevelFileCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"Prints a level as the game reads it."};
    board::LevelPrintRequest request;
    std::string assets;
    bool summaryOnly = false;
    app.add_option("level", request.level, "a level number (12 reads Maps/0012) or a level file")->required();
    app.add_flag("--editor", request.editor, "read as the editor does: no move adjustment, scores as stored");
    app.add_flag("--summary", summaryOnly, "print only the one-line summary");
    app.add_option("--assets", assets, "the assets folder (default: the build's)");
    CLI11_PARSE(app, argc, argv);
    request.printLevel = !summaryOnly;
    request.assetsDir = assets;
    return board::RunLevelPrint(request, std::cout, std::cerr);
}
