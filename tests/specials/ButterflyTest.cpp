// Butterflies: the target the level's goals choose, the fallback, the kind a flyer
// hands over, and targets that must be let go.
#include "SpecialsFixture.h"

using namespace board;
using board::testing::Cell;
using specials::testing::SpecialsFixture;

namespace {

// Sets off butterflies with CheckItem and judges their choice of target by what is gone from the
// board afterwards. A test names the goals, places the pieces, gives the flyer a carried kind if
// it needs one, and only then fires; Settle lets the flight and its hits play out. Targets are
// marked as moving while a flyer is under way, so the closing AnyMoving checks show that each hold
// was released.
class ButterflyTest : public SpecialsFixture {
public:
    // Reads the live board and skips empty cells. Specials of the colour count too, so a result is
    // only comparable with another one taken after the same pieces were placed.
    int CountColour(int colour) const {
        int n = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (const Block* b = board->BlockAt(Cell(x, y)); b && b->m_blockIndex == colour) ++n;
        return n;
    }
};

TEST_F(ButterflyTest, TheTargetAdvancesAGoalOfTheMap) {
    SetGoals({2});
    Fill();
    Special(4, 4, BlockType::Fly, 1);
    // Taken after the butterfly has replaced the centre piece, so that replacement cannot be
    // mistaken for a hit.
    const int before = CountColour(2);
    EXPECT_NEAR(board->CheckItem(Cell(4, 4), 0.3f), 0.5f, 1e-4f);
    // The reported 0.5 leaves out the delay of 0.3, so the flight ends at 0.8. Stopping at 0.75
    // catches the target just before it is struck.
    engine.RunSeconds(0.3f + 0.5f - 0.05f);
    EXPECT_EQ(CountColour(2), before) << "the flyer is still on its way";
    Settle();
    EXPECT_EQ(CountColour(2), before - 1);
    // The butterfly's own cell and its target's cell.
    EXPECT_EQ(Empty().size(), 2u);
    EXPECT_EQ(Credited(2), 1);
    EXPECT_FALSE(AnyMoving());
}

TEST_F(ButterflyTest, WithNoGoalPieceAnyUsablePieceWillDo) {
    SetGoals({99});
    Fill();
    Special(4, 4, BlockType::Fly, 1);
    EXPECT_GT(board->CheckItem(Cell(4, 4), 0), 0);
    Settle();
    EXPECT_EQ(Empty().size(), 2u);
    EXPECT_FALSE(AnyMoving());
}

TEST_F(ButterflyTest, ALoneButterflyHitsOnlyItsOwnCell) {
    SetGoals({2});
    Special(4, 4, BlockType::Fly, 1);
    // With no other piece to fly to there is no flight to wait for, so the time is 0, yet the
    // butterfly itself still goes.
    EXPECT_EQ(board->CheckItem(Cell(4, 4), 0), 0);
    Settle();
    EXPECT_EQ(Empty().size(), 81u);
}

TEST_F(ButterflyTest, ACarriedKindIsHandedOverAndFires) {
    SetGoals({2});
    Fill();
    Block* fly = Special(4, 4, BlockType::Fly, 1);
    fly->m_flyBlockType = BlockType::LineC;
    board->CheckItem(Cell(4, 4), 0);
    Settle();
    // A cross went off from the target's cell: some row and some column are empty.
    int fullRows = 0, fullColumns = 0;
    const auto empty = Empty();
    for (int k = 0; k < 9; ++k) {
        bool row = true, column = true;
        for (int j = 0; j < 9; ++j) {
            // One pass tests both directions: j runs along x for row k and along y for column k.
            row = row && empty.count({j, k});
            column = column && empty.count({k, j});
        }
        fullRows += row;
        fullColumns += column;
    }
    // Exactly one of each shows that a single cross fired, from one target.
    EXPECT_EQ(fullRows, 1);
    EXPECT_EQ(fullColumns, 1);
    EXPECT_FALSE(AnyMoving());
}

TEST_F(ButterflyTest, ACarriedKindMixesWithASpecialTarget) {
    SetGoals({2});
    // A decoy that serves no goal. Were it chosen, the line at (6, 6) would keep its kind.
    Piece(0, 0, 1);
    Block* fly = Special(4, 4, BlockType::Fly, 1);
    fly->m_flyBlockType = BlockType::Bomb;
    // The only goal piece is a vertical line of colour 2: bomb and line make a triple line.
    Block* line = Special(6, 6, BlockType::LineV, 2);
    board->CheckItem(Cell(4, 4), 0);
    // Just past the 0.5 flight, late enough for the kinds to have mixed and early enough for the
    // triple line to be still standing.
    engine.RunSeconds(0.55f);
    // Must come before line is read, since the pointer is only good while the piece is on the
    // board.
    ASSERT_TRUE(board->BlockAt(Cell(6, 6)));
    EXPECT_EQ(line->m_blockType, BlockType::LineV3);
    Settle();
    EXPECT_FALSE(AnyMoving());
}

TEST_F(ButterflyTest, ARainbowTargetUnderAnOverlayIsLetGo) {
    SetGoals({99});
    Special(4, 4, BlockType::Fly, 1);
    Block* star = Special(1, 1, BlockType::Star);
    star->m_starIndex = 2;
    star->SetObstacle(PieceEntry(400, 1), board->m_blockObsObjc, true, nullptr, false, 0);
    EXPECT_GT(board->CheckItem(Cell(4, 4), 0), 0);
    EXPECT_TRUE(star->m_isMoving) << "held while the flyer is on its way";
    Settle();
    ASSERT_TRUE(board->BlockAt(Cell(1, 1)));
    EXPECT_FALSE(star->m_isMoving) << "the board can rest";
    EXPECT_FALSE(AnyMoving());
}

TEST_F(ButterflyTest, AButterflyTargetUnderAnOverlayLosesTheOverlayAndRests) {
    // The goal is the overlay's id, not a colour, so the covered piece is the one that advances
    // it.
    SetGoals({400});
    Special(4, 4, BlockType::Fly, 1);
    Block* target = Special(1, 1, BlockType::Fly, 2);
    target->SetObstacle(PieceEntry(400, 1), board->m_blockObsObjc, true, nullptr, false, 0);
    board->CheckItem(Cell(4, 4), 0);
    Settle();
    ASSERT_EQ(board->BlockAt(Cell(1, 1)), target) << "the overlay took the hit, the piece stays";
    EXPECT_FALSE(target->m_obstacle.m_isInit);
    EXPECT_EQ(Credited(400), 1);
    EXPECT_FALSE(AnyMoving());
}

TEST_F(ButterflyTest, ABigButterflySendsAsManyFlyersAsThereAreTargets) {
    SetGoals({99});
    Special(4, 4, BlockType::BigFly, 1);
    Piece(0, 0, 2);
    Piece(8, 8, 3);
    // The big butterfly reports 0.2, not the 0.5 of a single flyer.
    EXPECT_NEAR(board->CheckItem(Cell(4, 4), 0), 0.2f, 1e-4f);
    Settle();
    EXPECT_EQ(Empty().size(), 81u);
}

TEST_F(ButterflyTest, ThreeFlyersOnAFullBoard) {
    SetGoals({2});
    Fill();
    Special(4, 4, BlockType::BigFly, 1);
    board->CheckItem(Cell(4, 4), 0);
    Settle();
    // The centre and three targets. Two flyers sharing a target would leave only three cells
    // empty.
    EXPECT_EQ(Empty().size(), 4u);
    EXPECT_FALSE(AnyMoving());
}

}  // namespace
