#pragma once
// Playing a level headless, for level designers, tests and benchmarks: the real level
// start, then taps through the input layer (the path a mouse click takes) until the
// level is won or lost. The taps are either chosen by a seeded bot, each time the board
// rests with input open, or given by hand. The random bot taps any move a tap can play;
// the careful one plays as an attentive player would (board/CarefulBot.h).
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardTypes.h"

namespace board {

enum class PlaytestBot { Random, Careful };

struct PlaytestRequest {
    // A level number ("12" plays "Maps/0012") or the path of a level file.
    std::string level;
    std::uint64_t seed = 1;
    PlaytestBot bot = PlaytestBot::Random;
    // Cells (column, row; row 0 at the bottom) to tap in order; empty: the bot plays.
    std::optional<std::vector<Vec2>> taps;
    // The board as the level writer writes it, after every rest ("rest=K" first).
    bool printBoard = false;
    std::filesystem::path assetsDir;  // empty: the build's assets
    // A turn (or the level start) that has not rested by then is a fault.
    double restLimitSeconds = 60;
};

enum class PlayOutcome { Won, Failed, Unfinished };

struct PlaytestResult {
    int level = 0;
    std::uint64_t seed = 0;
    PlayOutcome outcome = PlayOutcome::Unfinished;
    int moves = 0;
    // Moves of the limit not used, on a win (the bonus round spends them afterwards).
    int movesLeft = 0;
    int score = 0;
    int stars = 0;
    int turns = 0;
    double gameSeconds = 0;
    double longestTurn = 0;
    std::uint64_t hash = 0;
    int refusedTaps = 0;
    // The goal ids still open when the play ended, every map's, in map and goal order.
    std::vector<int> unmetGoals;
    // 0 when the play ran to its end; 3 when a turn did not rest in time; 1 for any
    // other fault, named in `fault`.
    int status = 0;
    std::string fault;
};

// Plays one level once. Board prints and refused taps go to `out` as they happen.
PlaytestResult RunPlaytest(const PlaytestRequest& request, std::ostream& out);

// "level=12 seed=3 result=won moves=17 score=5230 stars=2 turns=17 game_seconds=41.23
// longest_turn=3.95 hash=9f0c... moves_left=5 unmet=-" (result is won, failed, or
// playing when given taps ran out first; unmet lists goal ids, "-" for none).
std::string FormatPlaytestResult(const PlaytestResult& result);
// The line FormatPlaytestResult writes, read back (the fault and status are not in it);
// nothing when the line is not such a line.
std::optional<PlaytestResult> ParsePlaytestResult(const std::string& line);

// "random" or "careful".
std::optional<PlaytestBot> ParsePlaytestBot(const std::string& name);

// "3,4;0,0" as cells; nothing when the text is not such a list.
std::optional<std::vector<Vec2>> ParseTapList(const std::string& text);

}  // namespace board
