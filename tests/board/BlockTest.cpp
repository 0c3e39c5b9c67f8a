// The piece itself: looks by name, the fall with its step times and landing bounce,
// the change into a special, the break, and the merging group.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/PosChecker.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"

using namespace board;
using board::testing::BoardFixture;
using board::testing::Cell;

namespace {

// Adds the drawn looks on top of the common fixture, because these tests compare sprite names. The
// base SetUp goes first: it builds and resets the board.
class BlockTest : public BoardFixture {
public:
    void SetUp() override {
        BoardFixture::SetUp();
        board::testing::AddBoardLooks(engine);
    }
    // Gives the empty string for a renderer that is gone or has no sprite, so a missing look fails
    // as a mismatch and does not crash the test.
    static std::string Shown(const engine::Weak<engine::SpriteRenderer>& r) {
        return r && r->sprite ? r->sprite->name : "";
    }
    // The path a piece falls along: one entry for each cell it enters, without the cell it starts
    // on. The direction is the first step listed for the gravity. From (4,8), four steps down give
    // (4,7), (4,6), (4,5) and (4,4), each with its position on the board.
    std::vector<VectorGravity> Path(Vec2 from, int steps, GravityType g) {
        std::vector<VectorGravity> path;
        const Vec2 d = (*PosChecker::GravitySteps(g))[0];
        for (int k = 1; k <= steps; ++k) {
            const Vec2 cell = from + d * static_cast<float>(k);
            path.emplace_back(board->ExchangePos(cell), cell, g);
        }
        return path;
    }
    // Sets the path, then starts the move with the board's own curves and bounce settings. The
    // result is the time the fall takes, or 0 when no fall was started.
    float Fall(Block* b, const std::vector<VectorGravity>& path) {
        b->SetMovePath(path);
        return b->MoveNext(board->m_blockCurve, board->m_blockEndCurve, board->m_endMovePos, board->m_endMoveTime,
                           board->m_viewSize);
    }
};

TEST_F(BlockTest, APlainPieceShowsItsColoursLooks) {
    Block* b = Piece(2, 2, 3);
    EXPECT_EQ(Shown(b->m_renderer), "block_3");
    EXPECT_EQ(Shown(b->m_pattern), "block_3_pattern");
    EXPECT_EQ(Shown(b->m_top), "block_3_top");
    EXPECT_TRUE(board->IsNormalBlock(Cell(2, 2)));
    // Patterns announce what a tap on the group would make; a plain pattern only on a
    // plain piece, none under a layer drawn on the body.
    b->SetChangeLinePattern();
    EXPECT_EQ(Shown(b->m_pattern), "block_3_line_pattern");
    // Going back to the plain pattern must undo the line pattern set just before.
    b->SetChangePattern();
    EXPECT_EQ(Shown(b->m_pattern), "block_3_pattern");
    Block* crate = PieceWith(3, 3, 1, 401, 1);
    crate->SetChangeBombPattern();
    EXPECT_FALSE(crate->m_pattern->enabled());
}

// Changes the look directly, without a delay. The colour index goes to -1 for all four kinds; a
// star keeps its colour in m_starIndex. The names show it too: the star's still carries the 4,
// while the Fly's is built with the cleared index, -1.
TEST_F(BlockTest, SilentSpecialLooks) {
    struct Case {
        BlockType kind;
        int colour;
        std::string sprite;
        int colourAfter;
        int starAfter;
    };
    for (const Case& c : {Case{BlockType::LineV, 2, "block_v_line", -1, -1}, Case{BlockType::Bomb, 2, "block_bomb", -1, -1},
                          Case{BlockType::Star, 4, "block_4_star", -1, 4},
                          Case{BlockType::Fly, 1, "block_-1_Fly", -1, -1}}) {
        Block* b = Piece(1, 1, c.colour);
        b->m_blockType = c.kind;
        b->ChangeItemImage(false, nullptr);
        EXPECT_EQ(Shown(b->m_renderer), c.sprite);
        EXPECT_EQ(b->m_blockIndex, c.colourAfter);
        EXPECT_EQ(b->m_starIndex, c.starAfter);
        // Frees the spot at once, so the next row's piece is not drawn over this one.
        engine.DestroyImmediate(b->gameObject());
    }
}

// The first cell takes 0.15 s and each further one 0.06 s: two steps give 0.21, four give 0.15 + 3
// * 0.06 = 0.33 and six give 0.45.
TEST_F(BlockTest, FallStepTimesAndTheLandingBounce) {
    struct Case {
        int steps;
        float want;
    };
    for (const Case& c : {Case{4, 0.33f}, Case{1, 0.15f}, Case{2, 0.21f}, Case{6, 0.45f}}) {
        Block* b = Piece(4, 8, 1);
        EXPECT_NEAR(Fall(b, Path(Cell(4, 8), c.steps, GravityType::Down)), c.want, 1e-5) << c.steps;
        EXPECT_TRUE(b->m_isMoving);
        EXPECT_EQ(Fall(b, Path(Cell(4, 8), 1, GravityType::Down)), 0) << "a moving piece does not start again";
        // Runs for just the time that was returned. The piece must have landed by then, so a
        // caller can use the value as its waiting time.
        engine.RunSeconds(c.want);
        EXPECT_FALSE(b->m_isMoving) << "landed";
        EXPECT_TRUE(b->m_movePath.empty());
        // The bounce: up by the offset (0.1 of a cell) and back over twice the bounce time.
        const Vec3 landed = board->ExchangePos(Cell(4, 8 - c.steps));
        // Starts below any height on this board, so the first frame replaces it.
        float peak = -100;
        // The 18 frames span the whole bounce: the highest point is picked up on the way, and
        // after the loop the piece must rest on its cell again. The peak gets a wider tolerance
        // because frames may fall just beside the top.
        for (int frame = 0; frame < 18; ++frame) {
            engine.Step();
            peak = std::max(peak, b->transform().localPosition().y);
        }
        EXPECT_NEAR(peak, landed.y + 0.1f * board->m_viewSize, 0.005f);
        EXPECT_NEAR(b->transform().localPosition().y, landed.y, 1e-4);
        engine.DestroyImmediate(b->gameObject());
    }
    // Falling left there is no bounce: the offset's x is 0 by default.
    Block* b = Piece(8, 4, 1);
    Fall(b, Path(Cell(8, 4), 2, GravityType::Left));
    // The two steps take 0.21 s, so the check falls 0.09 s after landing, when a sideways bounce
    // would show in x.
    engine.RunSeconds(0.3f);
    EXPECT_NEAR(b->transform().localPosition().x, board->ExchangePos(Cell(6, 4)).x, 1e-4);
    // An empty path ends at once.
    EXPECT_EQ(Fall(b, {}), 0);
    EXPECT_FALSE(b->m_isMoving);
}

// The piece is made at (4,9) for cell (4,8), hidden, with a wait of 0.2 s before its one-step fall
// of 0.15 s.
TEST_F(BlockTest, AHiddenNewPieceWaitsItsStaggerThenFadesIn) {
    Block* b = board->MakeNewBlock(Cell(4, 9), Cell(4, 8), 2, 0.2f, true);
    board->SetBlockAt(Cell(4, 8), b);
    EXPECT_FALSE(b->m_renderer->enabled());
    EXPECT_FALSE(b->GetVisible());
    EXPECT_NEAR(Fall(b, Path(Cell(4, 9), 1, GravityType::Down)), 0.15f, 1e-6) << "the wait is not counted";
    // 0.15 s is the returned time, yet less than the wait, so the piece must still be hidden and
    // in its starting place.
    engine.RunSeconds(0.15f);
    EXPECT_FALSE(b->m_renderer->enabled()) << "still waiting";
    EXPECT_NEAR(b->transform().localPosition().y, board->ExchangePos(Cell(4, 9)).y, 1e-4);
    // Now 0.4 s have passed, more than the wait and the fall together (0.35 s), so the piece is
    // visible and no longer new.
    engine.RunSeconds(0.25f);
    EXPECT_TRUE(b->m_renderer->enabled());
    EXPECT_TRUE(b->GetVisible());
    EXPECT_FALSE(b->m_isNew);
}

// The change has two stages. After the delay the look changes and m_isMoving is released; a little
// later m_isItemBreak is released and the callback runs.
TEST_F(BlockTest, ChangeToItemShowsTheSpecialAfterItsDelay) {
    Block* b = Piece(3, 3, 2);
    // The kind to become has to be set before the call, which moves it into m_blockType and clears
    // it here.
    b->m_willBlockType = BlockType::LineH;
    int done = 0;
    b->ChangeToItem(0.07f, [&] { ++done; }, false, false, false, 0, nullptr);
    EXPECT_EQ(b->m_blockType, BlockType::LineH);
    EXPECT_EQ(b->m_willBlockType, BlockType::None);
    EXPECT_TRUE(b->m_isMoving);
    EXPECT_TRUE(b->m_isItemBreak);
    EXPECT_EQ(Shown(b->m_renderer), "block_2") << "not immediate: the old look until the delay";
    // 0.09 s is just past the 0.07 s delay: the new look is there, but the piece is still held and
    // the callback has not come.
    engine.RunSeconds(0.09f);
    EXPECT_EQ(Shown(b->m_renderer), "block_h_line");
    EXPECT_FALSE(b->m_isMoving);
    EXPECT_TRUE(b->m_isItemBreak);
    EXPECT_EQ(done, 0);
    engine.RunSeconds(0.1f);
    EXPECT_FALSE(b->m_isItemBreak);
    EXPECT_EQ(done, 1);
}

TEST_F(BlockTest, BreakBlockWaitsForTheBreakAnimationUnlessEffectsAreOff) {
    Block* b = Piece(3, 3, 2);
    int done = 0;
    b->BreakBlock(board->m_particleParent.Get(), &board->m_itemTween, [&] { ++done; });
    EXPECT_EQ(done, 0);
    EXPECT_EQ(board->m_particleParent->transform().childCount(), 1) << "the colour's break effect";
    engine.RunSeconds(0.25f);
    EXPECT_EQ(done, 1);

    // A static switch shared by all boards, so it is put back right after the call; left on, it
    // would change every later test. No engine step runs in between, so the second callback must
    // come from inside BreakBlock.
    PuzzleManager::s_isNoParticle = true;
    b->BreakBlock(board->m_particleParent.Get(), &board->m_itemTween, [&] { ++done; });
    PuzzleManager::s_isNoParticle = false;
    EXPECT_EQ(done, 2) << "at once, without sound or effect";
}

TEST_F(BlockTest, AFallStartedDuringTheLandingBounceEndsOnItsCell) {
    Block* b = Piece(3, 5, 1);
    // Starts a fall of one cell that ends on column 3, row y.
    auto fall = [&](int y) {
        b->SetMovePath({VectorGravity(board->GetTilePos(Cell(3, y)), Cell(3, y), GravityType::Down)});
        b->MoveNext(board->m_blockCurve, board->m_blockEndCurve, board->m_endMovePos, board->m_endMoveTime,
                    board->m_viewSize);
    };
    fall(4);
    // The one-step fall takes 0.15 s, so this stops 0.02 s into the bounce. The piece no longer
    // counts as moving and may fall again while the bounce is still under way.
    engine.RunSeconds(0.17f);  // landed, bouncing
    ASSERT_FALSE(b->m_isMoving);
    fall(3);
    engine.RunSeconds(0.6f);
    EXPECT_NEAR(b->transform().localPosition().y, board->GetTilePos(Cell(3, 3)).y, 1e-4)
        << "the first landing's bounce pulled the piece back";
}

// The break pass and the turn wait on these two: a done that never comes is a turn
// that never rests, so it comes also when the piece is gone first.
TEST_F(BlockTest, DoneComesEvenWhenThePieceGoesFirst) {
    struct Row {
        const char* name;
        float destroyAfter;
    };
    // The look changes at 0.07 s. The first row destroys the piece before that, the second after
    // it but ahead of the callback, so each stage of the change is cut off once.
    for (const Row& r : {Row{"change, gone before its look changes", 0.02f}, Row{"change, gone after it", 0.1f}}) {
        Block* b = Piece(3, 3, 2);
        b->m_willBlockType = BlockType::Bomb;
        int done = 0;
        b->ChangeToItem(0.07f, [&] { ++done; }, false, false, false, 0, nullptr);
        engine.RunSeconds(r.destroyAfter);
        engine.DestroyImmediate(b->gameObject());
        // The board is told that the cell is empty, as the piece was destroyed without its
        // knowledge.
        board->SetBlockAt(Cell(3, 3), nullptr);
        engine.RunSeconds(0.3f);
        // Exactly once: a missing call would leave the turn waiting, and a second would count the
        // piece twice.
        EXPECT_EQ(done, 1) << r.name;
    }
    Block* b = Piece(3, 3, 2);
    int done = 0;
    b->BreakBlock(board->m_particleParent.Get(), &board->m_itemTween, [&] { ++done; });
    engine.RunSeconds(0.05f);
    engine.DestroyImmediate(b->gameObject());
    engine.RunSeconds(0.3f);
    EXPECT_EQ(done, 1) << "break animation, gone while it plays";
}

// One member that paints its tile makes the whole group paint. The null entry is skipped, so four
// given blocks leave three members.
TEST_F(BlockTest, AMergingGroupSharesThePaintMark) {
    Block* target = Piece(1, 1, 2);
    Block* a = Piece(2, 1, 2);
    Block* line = Piece(3, 1, 2);
    line->m_blockType = BlockType::LineV;
    for (Block* b : {target, a, line}) b->m_willBreak = true;
    // Set on this member alone, so finding the mark on the other two shows that it was passed on.
    a->m_willReverseTile = true;
    target->SetChagneBlocks({target, a, nullptr, line});
    EXPECT_EQ(target->m_makeItems.size(), 3u);
    for (Block* b : {target, a, line}) {
        EXPECT_TRUE(b->m_isMakeItem);
        EXPECT_TRUE(b->m_willReverseTile);
    }
    // The target keeps its break mark, although it is as plain as the member that loses it.
    EXPECT_TRUE(target->m_willBreak);
    EXPECT_FALSE(a->m_willBreak) << "plain members merge instead of breaking";
    EXPECT_TRUE(line->m_willBreak) << "a special member still fires";
}

}  // namespace
