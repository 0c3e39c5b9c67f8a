// Plays levels headless through the real tap path, to check that they can be played
// and to see what a move does: one result line per play,
//   playtest --level 12 --seed 1 --plays 20     a seeded bot, seeds 1 to 20
//   playtest --all --seed 1 --plays 3           every shipped level
//   playtest --level 12 --taps "3,4;0,0"        those taps, the board after each rest
//   playtest --all --bot careful --plays 200 --summary --jobs 8
//                                               one line per level: win rate and more
// Exit status: 0 when every play ran to its end (won or lost), 3 when a turn did not
// rest within 60 game seconds, 4 (with --fail-unwon) when a level was never won, 1 on
// any other fault.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <iostream>
#include <sstream>
#include <string>

#include "board/Playtest.h"
#include "board/PlaytestBatch.h"
#include "board/PlaytestSummary.h"
#include "core/Define.h"
#include "core/GameAssets.h"
#include "engine/AssetsDir.h"

int main(int argc, char** argv) {
    CLI::App app{"Plays levels headless with a seeded bot or given taps."};
    std::string level;
    std::string taps;
    std::string assets;
    std::string botName = "random";
    std::string tableFile;
    std::uint64_t seed = 1;
    int plays = 1;
    int jobs = 1;
    bool all = false;
    bool printBoard = false;
    bool summary = false;
    bool failUnwon = false;
    app.add_option("--level", level, "a level number (12 plays Maps/0012) or a level file");
    app.add_flag("--all", all, "every shipped level");
    app.add_option("--seed", seed, "the first seed (plays use seed, seed + 1, ...)");
    app.add_option("--plays", plays, "plays per level")->check(CLI::PositiveNumber);
    app.add_option("--bot", botName, "random (any listed move) or careful (as an attentive player)");
    app.add_flag("--summary", summary, "one line per level instead of one per play");
    app.add_option("--table", tableFile, "with --summary: rewrite the levels' table between the markers in this file");
    app.add_option("--jobs", jobs, "plays at once, each in its own process")->check(CLI::PositiveNumber);
    app.add_flag("--fail-unwon", failUnwon, "exit with status 4 when a level was never won");
    app.add_option("--taps", taps, "cells to tap, column,row (row 0 at the bottom): \"c,r;c,r;...\"");
    app.add_flag("--print-board", printBoard, "print the board as the level writer writes it after every rest");
    app.add_option("--assets", assets, "the assets folder (default: the game's)");
    CLI11_PARSE(app, argc, argv);
    const engine::AssetsDir found = engine::ResolveAssetsDir(assets);
    if (auto ok = core::CheckGameAssets(found); !ok) {
        std::cerr << "playtest: " << ok.error() << "\n";
        return 1;
    }
    assets = found.dir.string();
    if (all == !level.empty()) {
        std::cerr << "playtest: give --level N|FILE or --all\n";
        return 1;
    }
    const auto bot = board::ParsePlaytestBot(botName);
    if (!bot) {
        std::cerr << "playtest: --bot is random or careful, not '" << botName << "'\n";
        return 1;
    }
    if (!tableFile.empty() && !summary) {
        std::cerr << "playtest: --table needs --summary\n";
        return 1;
    }

    board::PlaytestRequest request;
    request.printBoard = printBoard;
    request.assetsDir = assets;
    request.bot = *bot;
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
    std::vector<board::PlaytestTask> tasks;
    for (const std::string& l : levels)
        for (int k = 0; k < plays; ++k) tasks.push_back({l, seed + static_cast<std::uint64_t>(k)});

    // One process plays as it goes, so a long run shows its lines at once.
    std::vector<board::PlaytestPlayed> played;
    if (jobs > 1) {
        auto split = board::RunPlaytests(request, tasks, jobs);
        if (!split) {
            std::cerr << "playtest: a play process failed or its results could not be read back\n";
            return 1;
        }
        played = std::move(*split);
    }

    int status = 0;
    std::vector<board::PlaytestResult> levelResults;
    std::string table = board::SummaryTableHeading() + "\n";
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const board::PlaytestPlayed p = played.empty() ? board::RunPlaytests(request, {tasks[i]}, 1)->front() : played[i];
        if (!summary) {
            std::cout << p.printed << board::FormatPlaytestResult(p.result) << std::endl;
        }
        if (p.result.status != 0) {
            std::cerr << "playtest: level " << tasks[i].level << " seed " << tasks[i].seed << ": " << p.result.fault
                      << "\n";
            // A turn that never rests is the graver fault and keeps its status.
            if (status != 3) status = p.result.status;
        }
        levelResults.push_back(p.result);
        if (i + 1 < tasks.size() && tasks[i + 1].level == tasks[i].level) continue;
        const board::PlaytestSummary s = board::Summarize(levelResults);
        if (summary) {
            std::cout << board::FormatSummary(s) << std::endl;
            table += board::SummaryTableRow(s) + "\n";
        }
        if (failUnwon && s.wins == 0) {
            std::cerr << "playtest: level " << tasks[i].level << " was not won in " << s.plays << " plays\n";
            if (status == 0) status = 4;
        }
        levelResults.clear();
    }
    if (!tableFile.empty()) {
        std::ifstream in(tableFile, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto replaced = board::ReplaceTable(text, table);
        if (!in.is_open() || !replaced) {
            std::cerr << "playtest: " << tableFile << " has no lines '" << board::kTableBegin << "' and '"
                      << board::kTableEnd << "' to put the table between\n";
            return 1;
        }
        in.close();
        const std::string temporary = tableFile + ".new";
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << *replaced;
        out.close();
        if (!out || std::rename(temporary.c_str(), tableFile.c_str()) != 0) {
            std::cerr << "playtest: cannot write " << tableFile << "\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    return status;
}
