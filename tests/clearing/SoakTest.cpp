// Every turn rests: random legal taps on shipped levels of every board feature, and
// the same level, seed and taps always give the same board.
#include <gtest/gtest.h>

#include "TurnFixture.h"

using board::testing::TurnFixture;

class SoakTest : public TurnFixture {};

TEST_F(SoakTest, TwoHundredRandomTapsOnFiveLevelsAllRest) {
    // Portals and holes; big blocks; other gravities; three maps; everything at once.
    const std::pair<int, std::uint64_t> levels[] = {{11, 101}, {19, 202}, {25, 303}, {36, 404}, {40, 505}};
    for (auto [level, seed] : levels) EXPECT_TRUE(PlayRandomTaps(level, seed, 200));
}

TEST_F(SoakTest, SameLevelSeedAndTapsSameBoardAfterEveryRest) {
    auto play = [this] {
        std::vector<std::uint64_t> hashes;
        EXPECT_TRUE(PlayRandomTaps(40, 77, 12, [&](int) { hashes.push_back(board::BoardHash(*board)); }));
        return hashes;
    };
    const std::vector<std::uint64_t> first = play();
    const std::vector<std::uint64_t> second = play();
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first, second);
    // The stored value pins the rules down: a change to the tap, the break, the falls,
    // the refill, the specials, the move list or the random draws shows here. Update it
    // only for an intended change (the taps come from the listed moves, so the
    // move-availability rules move it too).
    EXPECT_EQ(first.back(), 0xefd8f934cb6d3206u) << std::hex << first.back();
}

TEST_F(SoakTest, ATurnTakesGameTimeAndCountsItsMove) {
    ASSERT_TRUE(PlayRandomTaps(11, 9, 3));
    EXPECT_EQ(board::PuzzleManager::MissionRules().m_moveCount, 3);
    EXPECT_GT(engine->time().time, 1.0);
}
