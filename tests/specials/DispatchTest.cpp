// The dispatcher and the per-cell hit: chains fire each special once, goals count
// only what fired, scores by combo, big blocks through their anchor.
#include "SpecialsFixture.h"
#include "board/PosChecker.h"
#include "specials/BigBoxObjects.h"

using namespace board;
using board::testing::Cell;
using specials::testing::SpecialsFixture;

namespace {

class DispatchTest : public SpecialsFixture {};

TEST_F(DispatchTest, ASpecialReachedByTwoChainsFiresOnce) {
    Fill();
    // The row line reaches the bomb and the column line; the bomb reaches the
    // column line too, before the row line's own chain comes to it.
    Special(0, 4, BlockType::LineH);
    Special(3, 4, BlockType::Bomb);
    Special(5, 4, BlockType::LineV);
    const float end = board->CheckItem(Cell(0, 4), 0);
    Settle();
    EXPECT_EQ(Credited(50), 2) << "the row line and the column line, once each";
    EXPECT_EQ(Credited(51), 1);
    // The column fires at the bomb's time (0.15 + line delay), its farthest cell 4 steps away.
    EXPECT_NEAR(end, 0.1f + 3 * 0.06f + 0.15f + 0.1f + 4 * 0.06f + 0.2f, 1e-4f) << "the latest part ends the chain";
    EXPECT_FALSE(AnyMoving());
}

TEST_F(DispatchTest, ALineUnderAnOverlayDoesNotFireAndCountsNothing) {
    Fill();
    Block* line = Special(4, 4, BlockType::LineH, 2);
    line->SetObstacle(PieceEntry(400, 2), board->m_blockObsObjc, true, nullptr, false, 0);
    EXPECT_EQ(board->CheckItem(Cell(4, 4), 0), 0);
    Settle();
    EXPECT_EQ(Credited(50), 0) << "a line that stopped at once is no firing";
    EXPECT_EQ(line->m_obstacleHp, 1) << "the hit only damaged the overlay";
    EXPECT_EQ(Empty().size(), 0u);
    EXPECT_FALSE(AnyMoving());
    // Marked to fire once (a booster or a butterfly) it goes off all the same.
    line->m_useItemOnce = true;
    EXPECT_GT(board->CheckItem(Cell(4, 4), 0), 0);
    Settle();
    EXPECT_EQ(Credited(50), 1);
}

TEST_F(DispatchTest, ScoresFollowTheComboOfEachSide) {
    Fill();
    Special(4, 4, BlockType::LineH);
    board->CheckItem(Cell(4, 4), 0);
    Settle();
    // Own cell 10 - 5; each side 15, 25, 35, 45 with combo rate -1.
    EXPECT_EQ(board->m_getScore, 5 + 2 * (15 + 25 + 35 + 45));
    EXPECT_EQ(Credited(52), board->m_getScore);
    EXPECT_EQ(shown[52], kGoalStart - board->m_getScore) << "the score goal's counter moves at once";
}

TEST_F(DispatchTest, AHitOnABigBlockLandsOnItsAnchorAndABombBoxRecolours) {
    Fill();
    // A 2x2 big-bomb box at (2, 2), bound to colour 4.
    board->SetBigBlockWithDelete(Find(board->m_blockObstacles, 453, 4), Cell(2, 2), 0);
    Block* anchor = board->BlockAt(Cell(2, 2));
    ASSERT_TRUE(anchor && anchor->m_bigBoxObjc);
    auto* box = anchor->m_bigBoxObjc->GetComponent<specials::BigBoxObjects>();
    ASSERT_TRUE(box);
    box->IsExistColorIndex(4);
    const int hp = anchor->m_obstacleHp;
    for (int i = 0; i < hp; ++i) {
        board->DeleteItemBlockFunc(Cell(3, 3), true, 0, true, false, 0);  // any cell of the block
        Settle(0.5f);
    }
    for (Vec2 c : {Cell(2, 2), Cell(3, 2), Cell(2, 3), Cell(3, 3)}) EXPECT_FALSE(board->BlockAt(c));
    // Plain pieces around the block take its colour.
    for (Vec2 c : {Cell(1, 1), Cell(4, 4), Cell(1, 3), Cell(4, 2)}) {
        ASSERT_TRUE(board->BlockAt(c));
        EXPECT_EQ(board->BlockAt(c)->m_blockIndex, 4);
    }
    EXPECT_FALSE(AnyMoving());
}

TEST_F(DispatchTest, APaintedBoardPaintsWhatSpecialsBreak) {
    Fill();
    const TileObstacle* paint = TileEntry(102, 1);
    board->TileAt(Cell(0, 0))->SetObstacle(paint, board->m_tileObsObjc, nullptr, nullptr, false);
    SetGoals({102});
    Special(4, 4, BlockType::LineV);
    board->CheckItem(Cell(4, 4), 0);
    Settle();
    for (int y = 0; y < 9; ++y) EXPECT_TRUE(board->TileAt(Cell(4, y))->IsReverse()) << y;
    EXPECT_FALSE(board->TileAt(Cell(3, 4))->IsReverse());
    EXPECT_EQ(Credited(102), 9);
}

TEST_F(DispatchTest, APieceTakenAwayBeforeItsHitLandsIsLeftAlone) {
    Fill();
    SetGoals({0, 1, 2, 3, 4, 5, 52});
    Block* b = board->BlockAt(Cell(2, 2));
    board->DeleteItemBlockFunc(Cell(2, 2), true, 0.2f, true, false, 0);
    engine.DestroyImmediate(b->gameObject());
    board->SetBlockAt(Cell(2, 2), nullptr);
    Block* newcomer = Piece(2, 2, 1);
    Settle(1);
    EXPECT_EQ(board->BlockAt(Cell(2, 2)), newcomer) << "the piece that took the cell was never hit";
    EXPECT_EQ(board->m_getScore, 0);
}

TEST_F(DispatchTest, APieceDestroyedByAStepOfItsOwnBreakIsNotDestroyedTwice) {
    Fill();
    engine::Weak<Block> b = board->BlockAt(Cell(2, 2));
    // The star bar's refresh takes the piece away (another subsystem reacting).
    board->m_canvasGame.setStarBar = [&](int) {
        if (Block* still = board->BlockAt(Cell(2, 2))) {
            board->SetBlockAt(Cell(2, 2), nullptr);
            engine.DestroyImmediate(still->gameObject());
        }
    };
    Block* newcomer = nullptr;
    board->m_canvasGame.setMissionCount = [&](int, int) {
        if (!newcomer && !board->BlockAt(Cell(2, 2))) newcomer = Piece(2, 2, 5);
    };
    board->DeleteItemBlockFunc(Cell(2, 2), true, 0, true, false, 0);
    Settle(1);
    EXPECT_FALSE(b);
    ASSERT_TRUE(newcomer);
    EXPECT_EQ(board->BlockAt(Cell(2, 2)), newcomer) << "the piece that came in meanwhile stays";
}

TEST_F(DispatchTest, ShakeMovesTheBoardAndComesBack) {
    bool done = false;
    board->ShakeScreen(0.1f, [&] { done = true; });
    engine.RunSeconds(0.13f);
    EXPECT_NE(board->transform().position().y, 0);
    engine.RunSeconds(0.2f);
    EXPECT_TRUE(done);
    EXPECT_EQ(board->transform().position().y, 0);
}

}  // namespace
