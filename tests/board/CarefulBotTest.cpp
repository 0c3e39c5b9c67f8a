// The careful bot's choice on small hand-made boards: each case offers a few moves and
// names the one an attentive player takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/CarefulBot.h"
#include "engine/Random.h"

namespace board {
namespace {

// Rows top first, tokens apart: a digit is a plain piece of that colour, H, V and B a
// line or bomb special, "." an empty cell.
BotPicture Picture(const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> tokens;
    for (const std::string& r : rows) {
        std::istringstream in(r);
        // The row is added before its tokens are read, so a blank string still gives a row, only
        // an empty one.
        tokens.emplace_back();
        for (std::string t; in >> t;) tokens.back().push_back(t);
    }
    // The first row sets the width for the whole board, so at least one row is needed and no later
    // row may hold fewer tokens, or the lookup below reads past its end.
    BotPicture p(static_cast<int>(tokens.front().size()), static_cast<int>(tokens.size()));
    for (int y = 0; y < p.rows; ++y)
        for (int x = 0; x < p.columns; ++x) {
            // Rows are written top first while y counts up from the bottom, hence the flip: with
            // two rows, y = 0 reads tokens[1] and y = 1 reads tokens[0].
            const std::string& t = tokens[static_cast<std::size_t>(p.rows - 1 - y)][static_cast<std::size_t>(x)];
            BotCell& c = p.At(x, y);
            // An empty cell keeps the defaults of BotCell.
            if (t == ".") continue;
            c.piece = true;
            if (t == "H") c.kind = BlockType::LineH;
            else if (t == "V") c.kind = BlockType::LineV;
            else if (t == "B") c.kind = BlockType::Bomb;
            else c.colour = std::stoi(t);
        }
    return p;
}

// A crate-like layer on the piece at (x, y), with its goal id.
void Crate(BotPicture& p, int x, int y, int id, int colour = -1) {
    // The piece flag is left as it was, so the picture needs a token other than "." at this cell.
    BotCell& c = p.At(x, y);
    // Drops the digit Picture read, which only held the place: the 5 at (4, 1) does not count as a
    // piece of colour 5.
    c.colour = -1;
    c.layerId = id;
    c.layerBreakable = true;
    c.layerBySide = true;
    c.layerColour = colour;
}

// Moves list their cells as {x, y} with y = 0 at the bottom, and expected is an index into moves.
// A null setUp leaves the picture as drawn.
struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::function<void(BotPicture&)> setUp;
    std::vector<std::vector<Vec2>> moves;
    std::size_t expected;
};

TEST(CarefulBotTest, TakesTheMoveAnAttentivePlayerTakes) {
    const std::vector<Case> cases = {
        {"a goal colour over a bigger group of another colour",
         {"0 0 0 0 2", "1 1 2 3 2"},
         [](BotPicture& p) { p.goals[1] = 10; },
         {{{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{0, 0}, {1, 0}}},
         1},
        {"a goal obstacle beside the group over a bigger group",
         {"2 2 2 . 5", "3 0 0 3 3"},
         [](BotPicture& p) { Crate(p, 4, 1, 401); p.goals[401] = 4; },
         {{{0, 1}, {1, 1}, {2, 1}}, {{3, 0}, {4, 0}}},
         1},
        {"a colour lock gives way only to its own colour",
         {"2 2 2 . 5", "3 0 0 3 3"},
         [](BotPicture& p) { Crate(p, 4, 1, 429, 2); p.goals[429] = 4; },
         {{{0, 1}, {1, 1}, {2, 1}}, {{3, 0}, {4, 0}}},
         0},
        {"a bubble about to reach its end before a rainbow-sized group",
         {"0 0 0 0 0 0 0 0 0 1 5", "1 2 3 2 3 2 3 2 3 2 2"},
         [](BotPicture& p) {
             Crate(p, 10, 1, 409);
             p.At(10, 1).bubble = true;
             // No goal is set in this case, so the two-piece group beside the bubble has to beat
             // nine pieces on urgency alone.
             p.At(10, 1).bubbleSteps = 1;
         },
         {{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}, {{9, 0}, {10, 0}}},
         1},
        {"a time bomb about to go off before a goal group",
         {"1 1 1 5", "2 3 2 2"},
         [](BotPicture& p) {
             Crate(p, 3, 1, 461, 2);
             // The lock has colour 2, so (3, 0) below it can reach it, while the goal group's (2,
             // 1) touches it with the wrong colour.
             p.At(3, 1).timer = 2;
             p.goals[1] = 10;
         },
         {{{0, 1}, {1, 1}, {2, 1}}, {{2, 0}, {3, 0}}},
         1},
        {"two specials together before one alone",
         {"H 2 B 3", "0 1 V 3"},
         nullptr,
         {{{0, 1}}, {{2, 0}}},
         1},
        {"the way beneath a traveller",
         {"0 9 0", "1 2 3", "1 2 3"},
         [](BotPicture& p) {
             // Both moves clear two cells of a column; only the second lies under (1, 2), so size
             // cannot decide.
             p.At(1, 2).colour = -1;
             p.At(1, 2).travellerGoal = 440;
             p.goals[440] = 2;
         },
         {{{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}},
         1},
        {"the lower of two equal groups",
         {"0 0 1", "2 3 1", "0 0 1"},
         nullptr,
         {{{0, 2}, {1, 2}}, {{0, 0}, {1, 0}}},
         1},
        {"a line special toward the line goal before a plain group",
         {"0 0 0 H", "1 2 3 1"},
         [](BotPicture& p) { p.goals[50] = 2; },
         {{{0, 1}, {1, 1}, {2, 1}}, {{3, 1}}},
         1},
    };
    for (const Case& c : cases) {
        BotPicture p = Picture(c.rows);
        if (c.setUp) c.setUp(p);
        // A fresh generator for each case keeps one case's draws from changing the next.
        engine::Random random(1);
        EXPECT_EQ(ChooseCarefulMove(p, c.moves, random), c.expected) << c.what;
    }
}

TEST(CarefulBotTest, EqualMovesAreDrawnFromTheSeed) {
    // Same size, same row and no goals, so nothing but the draw separates the two pairs.
    const BotPicture p = Picture({"0 0 1 1"});
    const std::vector<std::vector<Vec2>> moves = {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}};
    std::vector<std::size_t> picks;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        // Two generators with one seed must lead to the same pick, which shows that the choice
        // repeats for a given seed.
        engine::Random a(seed), b(seed);
        const std::size_t pick = ChooseCarefulMove(p, moves, a);
        EXPECT_EQ(ChooseCarefulMove(p, moves, b), pick) << "seed " << seed;
        picks.push_back(pick);
    }
    // Sixteen seeds have to produce each index at least once; no even split is asked for.
    EXPECT_NE(std::count(picks.begin(), picks.end(), 0u), 0) << "a tie always went to the second move";
    EXPECT_NE(std::count(picks.begin(), picks.end(), 1u), 0) << "a tie always went to the first move";
}

}  // namespace
}  // namespace board
