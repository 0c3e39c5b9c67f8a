// Every special and every combination of two on a full board: which cells break, the
// chain end time each routine reports, and the goals it credits.
#include <cmath>
#include <functional>

#include "SpecialsFixture.h"

using namespace board;
using board::testing::Cell;
using specials::testing::SpecialsFixture;
using Cells = std::set<std::pair<int, int>>;

namespace {

// Fires specials on a full board and compares the cells left empty with coordinate sets built by
// the small helpers here. Fixed shapes go through one table and one parameterised test; the
// rainbow tests stand apart because their cells follow from FillColour or from how pieces were
// converted. CheckItem returns the chain's end time before the board has changed fully, so times
// are checked first, and empty cells and credits only after Settle.
constexpr int kN = 9;

Cells Row(int y) {
    Cells c;
    for (int x = 0; x < kN; ++x) c.insert({x, y});
    return c;
}
Cells Column(int x) {
    Cells c;
    for (int y = 0; y < kN; ++y) c.insert({x, y});
    return c;
}
// Being a set, the result holds a crossing cell once: Row(4) and Column(4) give 17 cells, not 18.
Cells Union(std::initializer_list<Cells> parts) {
    Cells c;
    for (const Cells& p : parts) c.insert(p.begin(), p.end());
    return c;
}
// Only visits cells of the board, so a shape near an edge is clipped without further checks.
Cells Where(const std::function<bool(int, int)>& in) {
    Cells c;
    for (int y = 0; y < kN; ++y)
        for (int x = 0; x < kN; ++x)
            if (in(x, y)) c.insert({x, y});
    return c;
}
// Counts steps along x plus steps along y: 13 cells around the centre, but 6 around (0, 0).
Cells Diamond(int cx, int cy) {
    return Where([=](int x, int y) { return std::abs(x - cx) + std::abs(y - cy) <= 2; });
}

struct Case {
    const char* name;
    BlockType kind;
    BlockType starBlockType;  // for a rainbow
    Cells cells;              // the cells left empty
    float end;                // the chain end CheckItem reports
    // Expected credits for goals 50 and 51. A merged special counts for both its parts, so the
    // cross has 2 lines and the big bomb 2 bombs.
    int lineGoals, bombGoals;
};

// GoogleTest finds this by the argument's namespace and prints the name instead of raw bytes, so
// it has to stay beside Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CombinationTest : public SpecialsFixture {};

std::vector<Case> Cases() {
    // A 5 by 5 square plus one tip on each side, 29 cells: (7, 4) is in, (7, 5) is not.
    const Cells bigBomb = Where([](int x, int y) {
        const int dx = std::abs(x - 4), dy = std::abs(y - 4);
        return (dx <= 2 && dy <= 2) || (dx == 3 && dy == 0) || (dx == 0 && dy == 3);
    });
    // Three rows and three columns share 9 cells, so 27 + 27 - 9 = 45. Both triple lines clear
    // this same set.
    const Cells triple = Union({Column(3), Column(4), Column(5), Row(3), Row(4), Row(5)});
    // The factor 4 is the number of steps from the centre to the edge. A single line therefore
    // ends at 0.1 + 0.24 + 0.2 = 0.54.
    return {
        // Alone.
        {"LineH", BlockType::LineH, BlockType::None, Row(4), 0.1f + 4 * 0.06f + 0.2f, 1, 0},
        {"LineV", BlockType::LineV, BlockType::None, Column(4), 0.1f + 4 * 0.06f + 0.2f, 1, 0},
        {"Bomb", BlockType::Bomb, BlockType::None, Diamond(4, 4), 0.15f + 0.2f, 0, 1},
        // The pairs of the combination table.
        {"BombBomb", BlockType::BigBomb, BlockType::None, bigBomb, 0.3f + 0.3f, 0, 2},
        {"BombLineV", BlockType::LineV3, BlockType::None, triple, 1 + 1, 1, 1},
        {"BombLineH", BlockType::LineH3, BlockType::None, triple, 1 + 1, 1, 1},
        {"LineLine", BlockType::LineC, BlockType::None, Union({Row(4), Column(4)}), 0.54f + 0.2f, 2, 0},
        {"RainbowRainbow", BlockType::BigStar, BlockType::None, Where([](int, int) { return true; }),
         0.3f + 4 * 0.06f + 0.2f, 0, 0},
    };
}

class CombinationTableTest : public SpecialsFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(CombinationTableTest, FiresOnAFullBoard) {
    const Case& c = GetParam();
    Fill();
    Special(4, 4, c.kind);
    const float end = board->CheckItem(Cell(4, 4), 0);
    EXPECT_NEAR(end, c.end, 1e-4f);
    Settle();
    EXPECT_EQ(Empty(), c.cells);
    EXPECT_FALSE(AnyMoving());
    EXPECT_EQ(Credited(50), c.lineGoals);
    EXPECT_EQ(Credited(51), c.bombGoals);
    // The score is seen in three places, the goal's credit, the star bar and the board's own
    // total, and they have to agree.
    EXPECT_EQ(Credited(52), board->m_getScore);
    EXPECT_EQ(starBar, board->m_getScore);
    // The centre is left out because the special replaced the piece FillColour describes there.
    // For LineH, 8 of the 9 empty cells are counted.
    for (int colour = 0; colour < 6; ++colour) {
        int broken = 0;
        for (auto [x, y] : c.cells)
            if ((x != 4 || y != 4) && FillColour(x, y) == colour) ++broken;
        EXPECT_EQ(Credited(colour), broken) << "colour " << colour;
    }
}

// The case name becomes part of the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Specials, CombinationTableTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(CombinationTest, RainbowAloneStrikesItsColour) {
    Fill();
    Block* star = Special(4, 4, BlockType::Star);
    star->m_starIndex = 3;
    EXPECT_EQ(board->CheckItem(Cell(4, 4), 0), 0) << "an unswapped rainbow does nothing";
    // The first CheckItem must leave the star standing, as the same piece is now armed and fired
    // again.
    star->m_isSwap = true;
    const Cells targets = Where([](int x, int y) { return FillColour(x, y) == 3 && !(x == 4 && y == 4); });
    const int n = static_cast<int>(targets.size());
    // The time grows by 0.02 for each target: with 13 of them, 0.2 + 0.26 + 0.7 + 0.4 = 1.56, and
    // 1.96 once the delay is added.
    const float T = 0.2f + 0.02f * static_cast<float>(n) + 0.7f + 0.4f;
    EXPECT_NEAR(board->CheckItem(Cell(4, 4), 0.4f), T + 0.4f, 1e-4f) << "delay is added to the result only";
    Settle();
    Cells expected = targets;
    expected.insert({4, 4});
    EXPECT_EQ(Empty(), expected);
    // The rainbow's own cell empties as well but earns no credit for the colour.
    EXPECT_EQ(Credited(3), n);
    EXPECT_FALSE(AnyMoving());
}

TEST_F(CombinationTest, RainbowWithABombTurnsItsColourIntoBombs) {
    Fill();
    Block* star = Special(4, 4, BlockType::Star);
    star->m_starIndex = 3;
    star->m_starBlockType = BlockType::Bomb;
    star->m_isSwap = true;
    const Cells targets = Where([](int x, int y) { return FillColour(x, y) == 3; });
    const int n = static_cast<int>(targets.size());
    const float T = 0.2f + 0.02f * static_cast<float>(n) + 1.1f;
    // Converted piece i fires at T + 0.01 i + 0.3; its bomb ends 0.15 + 0.2 later.
    EXPECT_NEAR(board->CheckItem(Cell(4, 4), 0), T + 0.01f * static_cast<float>(n - 1) + 0.3f + 0.15f, 1e-4f);
    Settle();
    Cells expected{{4, 4}};
    // Neighbouring blasts overlap and some are cut off by the edge; the set keeps each cell once.
    for (auto [x, y] : targets) {
        const Cells d = Diamond(x, y);
        expected.insert(d.begin(), d.end());
    }
    EXPECT_EQ(Empty(), expected);
    EXPECT_EQ(Credited(51), n) << "each converted bomb is one firing";
    EXPECT_EQ(Credited(3), n) << "each converted piece counts its colour once";
    EXPECT_FALSE(AnyMoving());
}

TEST_F(CombinationTest, RainbowWithALineTurnsItsColourIntoMixedLines) {
    Fill();
    Block* star = Special(4, 4, BlockType::Star);
    star->m_starIndex = 3;
    star->m_starBlockType = BlockType::LineV;
    star->m_isSwap = true;
    // Only a lower bound for the check below, so the target count is written in as 13: 0.2 + 0.26
    // + 1.1 = 1.56.
    const float T = 0.2f + 0.02f * 13 + 1.1f;
    const float end = board->CheckItem(Cell(4, 4), 0);
    Cells expected{{4, 4}};
    int vertical = 0, horizontal = 0;
    // Has to run before Settle. The direction of each line is known only from the converted piece,
    // which is still on the board at this point.
    for (auto [x, y] : Where([](int x, int y) { return FillColour(x, y) == 3; })) {
        const Block* b = board->BlockAt(Cell(x, y));
        ASSERT_TRUE(b);
        // Whatever is not a vertical line is taken to be a horizontal one.
        const Cells line = b->m_blockType == BlockType::LineV ? Column(x) : Row(y);
        (b->m_blockType == BlockType::LineV ? vertical : horizontal)++;
        expected.insert(line.begin(), line.end());
    }
    // Both directions must turn up, otherwise the conversion was not mixed.
    EXPECT_GT(vertical, 0);
    EXPECT_GT(horizontal, 0);
    EXPECT_GT(end, T + 0.3f) << "the chain ends with its lines, not with the rainbow's own hit";
    Settle();
    EXPECT_EQ(Empty(), expected);
    EXPECT_EQ(Credited(50), vertical + horizontal);
    EXPECT_FALSE(AnyMoving());
}

}  // namespace
