// Plays levels headless through the real tap path, to check that they can be played
// and to see what a move does: one result line per play,
//   playtest --level 12 --seed 1 --plays 20     a seeded bot, seeds 1 to 20
//   playtest --all --seed 1 --plays 3           every shipped level
//   playtest --level 12 --taps "3,4;0,0"        those taps, the board after each rest
// Exit status: 0 when every play ran to its end (won or lost), 3 when a turn did not
// rest within 60 game seconds, 1 on any other fault.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "board/Playtest.h"
#include "core/Define.h"

int main(int argc, char** argv) {
    CLI::App app{"Plays levels headless with a seeded bot or given taps."};
    std::string level;
    std::string taps;
    std::string assets;
    std::uint64_t seed = 1;
    int plays = 1;
    bool all = false;
    bool printBoard = false;
    app.add_option("--level", level, "a level number (12 plays Maps/0012) or a level file");
    app.add_flag("--all", all, "every shipped level");
    app.add_option("--seed", seed, "the first seed (plays use seed, seed + 1, ...)");
    app.add_option("--plays", plays, "plays per level")->check(CLI::PositiveNumber);
    app.add_option("--taps", taps, "cells to tap, column,row (row 0 at the bottom): \"c,r;c,r;...\"");
    app.add_flag("--print-board", printBoard, "print the board as the level writer writes it after every rest");
    app.add_option("--assets", assets, "the assets folder (default: the build's)");
    CLI11_PARSE(app, argc, argv);
    if (all == !level.empty()) {
        std::cerr << "playtest: give --level N|FILE or --all\n";
        return 1;
    }

    board::PlaytestRequest request;
    request.printBoard = printBoard;
    request.assetsDir = assets;
    if (!taps.empty()) {
        request.taps = board::ParseTapList(taps);
        if (!request.taps) {
            std::cerr << "playtest: --taps wants \"c,r;c,r;...\" with whole cells, not '" << taps << "'\n";
            return 1;
        }
    }
    std::vector<std::string> levels;
    if (all)
        for (int n = 1; n <= core::Define::ReleaseMapCount; ++n) levels.push_back(std::to_string(n));
    else
        levels.push_back(level);

    int status = 0;
    for (const std::string& l : levels) {
        for (int k = 0; k < plays; ++k) {
            request.level = l;
            request.seed = seed + static_cast<std::uint64_t>(k);
            const board::PlaytestResult result = board::RunPlaytest(request, std::cout);
            std::cout << board::FormatPlaytestResult(result) << std::endl;
            if (result.status != 0) {
                std::cerr << "playtest: level " << l << " seed " << request.seed << ": " << result.fault << "\n";
                // A turn that never rests is the graver fault and keeps its status.
                if (status != 3) status = result.status;
            }
        }
    }
    return status;
}
