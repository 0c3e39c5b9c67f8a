// Properties of the direction tables that the fall, bomb and outline rules rely on.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "board/PosChecker.h"

using namespace board;

namespace {

// The two tables are compared as sets of whole cells, so their order is free but a repeated offset
// fails at its insert. With 12 bomb cells and 28 wanted in all (24 round the centre plus 4
// straight threes), the big table must hold the other 16.
TEST(PosCheckerTest, BombAreasCoverTheSquareAndTheStraightThrees) {
    std::set<std::pair<int, int>> bomb, big;
    for (Vec2 v : PosChecker::s_bombChecker) EXPECT_TRUE(bomb.insert({Column(v), Row(v)}).second);
    for (Vec2 v : PosChecker::s_bigBombChecker) EXPECT_TRUE(big.insert({Column(v), Row(v)}).second);
    for (auto cell : bomb) EXPECT_FALSE(big.count(cell)) << "the big ring repeats a bomb cell";

    // The bomb: every cell within two edge steps, the centre excluded.
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            if ((x || y) && std::abs(x) + std::abs(y) <= 2) {
                EXPECT_TRUE(bomb.count({x, y})) << x << "," << y;
            }
    // The loop proves that the expected cells are present; the count of 12 rules out extra ones.
    EXPECT_EQ(bomb.size(), 12u);

    // Both together: the 5 by 5 square and the four cells three steps out.
    std::set<std::pair<int, int>> all = bomb;
    all.insert(big.begin(), big.end());
    std::set<std::pair<int, int>> want = {{0, 3}, {0, -3}, {3, 0}, {-3, 0}};
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            if (x || y) want.insert({x, y});
    EXPECT_EQ(all, want);
}

TEST(PosCheckerTest, GravityTablesFallStraightFirstAndShareTheirSidewaysSteps) {
    // Indexed by the number of the gravity, so the order here must follow the values of
    // GravityType.
    const Vec2 fall[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};  // Down, Up, Left, Right
    for (int g = 0; g < 4; ++g) {
        const auto& steps = *PosChecker::GravitySteps(static_cast<GravityType>(g));
        const auto& back = *PosChecker::GravityReverseSteps(static_cast<GravityType>(g));
        EXPECT_TRUE(SameCell(steps[0], fall[g])) << g;
        EXPECT_TRUE(SameCell(back[0], fall[g] * -1.0f)) << g;
        for (int k = 1; k < 3; ++k) {
            // Index k must mean the same side in both tables, not just the same pair of sides.
            EXPECT_TRUE(SameCell(steps[k], back[k])) << g;
            // Sideways means across the fall direction.
            EXPECT_EQ(steps[k].x * fall[g].x + steps[k].y * fall[g].y, 0) << g;
        }
        EXPECT_TRUE(SameCell(steps[1] + steps[2], {0, 0})) << "the two sideways steps are opposite";
    }
    // No gravity has no table, so a caller has to test for null before dereferencing as the loop
    // above does.
    EXPECT_EQ(PosChecker::GravitySteps(GravityType::Nothing), nullptr);
}

// Four distinct cells whose extent is exactly 1 on both axes can only be a 2 by 2 block, so no
// square needs to be written out here.
TEST(PosCheckerTest, EveryFlySquareHoldsItsCellAndIsA2By2Block) {
    for (const auto& square : PosChecker::s_checkFly) {
        EXPECT_TRUE(SameCell(square[0], {0, 0}));
        float minX = 9, maxX = -9, minY = 9, maxY = -9;
        std::set<std::pair<int, int>> cells;
        for (Vec2 v : square) {
            cells.insert({Column(v), Row(v)});
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
        EXPECT_EQ(cells.size(), 4u);
        EXPECT_EQ(maxX - minX, 1);
        EXPECT_EQ(maxY - minY, 1);
    }
}

}  // namespace
