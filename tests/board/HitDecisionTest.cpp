// The hit decision of a piece: kind x obstacle layer x hit points x item-or-not ->
// spared, hit on the layer, or broken, with what each outcome leaves behind.
#include <gtest/gtest.h>

#include <functional>

#include "BoardFixture.h"
#include "specials/BigBoxObjects.h"

using namespace board;
using board::testing::BoardFixture;
using board::testing::Cell;

namespace {

class HitDecisionTest : public BoardFixture {
public:
    struct Result {
        HitOutcome outcome;
        int done = 0;
        int spared = 0;
        std::vector<int> missions;
    };

    Result Hit(Block* b, int colour, bool item, bool checkStar = false) {
        Result r;
        b->m_isItemBreak = item;
        b->m_willBreak = true;
        b->m_isMoving = true;
        r.outcome = b->DeleteBlock(
            colour, 0, checkStar, board->m_particleParent.Get(), [&r] { ++r.done; },
            [&r](int id) { r.missions.push_back(id); }, &board->m_itemTween, [&r] { ++r.spared; });
        engine.RunSeconds(0.4f);  // the delay, then the break animation's length
        return r;
    }

    Block* Big(int x, int y, int id, int hp) {
        board->SetBigBlockWithDelete(Find(board->m_blockObstacles, id, hp), Cell(x, y), 0);
        return board->BlockAt(Cell(x, y));
    }
};

TEST_F(HitDecisionTest, Table) {
    using Make = std::function<Block*(HitDecisionTest&)>;
    struct Row {
        const char* name;
        Make make;
        int colour;
        bool item;
        bool checkStar;
        HitOutcome want;
        int done;             // the piece breaks
        bool layerAfter;      // the obstacle layer is still present
        int hpAfter;          // its hit points
        std::vector<int> missions;
    };
    auto plain = [](int colour) { return [colour](HitDecisionTest& t) { return t.Piece(4, 4, colour); }; };
    auto with = [](int id, int hp, int colour = 2) {
        return [=](HitDecisionTest& t) { return t.PieceWith(4, 4, colour, id, hp); };
    };
    auto kind = [](BlockType k) {
        return [k](HitDecisionTest& t) {
            Block* b = t.Piece(4, 4, 3);
            b->m_blockType = k;
            return b;
        };
    };
    const auto S = HitOutcome::Spared, H = HitOutcome::Hit;
    const std::vector<Row> rows = {
        {"plain piece", plain(2), 2, false, false, H, 1, false, 0, {2}},
        {"plain piece, special hit", plain(2), -1, true, false, H, 1, false, 0, {2}},
        {"rainbow in a group clear", kind(BlockType::Star), 3, false, true, S, 0, false, 0, {}},
        {"rainbow hit otherwise", kind(BlockType::Star), 3, false, false, H, 1, false, 0, {3}},
        {"escape piece", kind(BlockType::Escape), 3, true, false, S, 0, false, 0, {}},
        {"escape-anywhere piece leaves when hit",
         [](HitDecisionTest& t) {
             Block* b = t.Piece(4, 4, 441);
             b->m_blockType = BlockType::Escape;
             b->m_isEscapeAnyWhere = true;
             return b;
         },
         -1, true, false, H, 1, false, 0, {441}},
        {"ice cover 2", with(400, 2), 2, false, false, H, 0, true, 1, {}},
        {"ice cover 1: the cover goes, the piece stays", with(400, 1), 2, false, false, H, 0, false, 0, {400}},
        {"crate 1: the piece breaks", with(401, 1), 2, false, false, H, 1, true, 0, {401}},
        {"crate 3, special hit", with(401, 3), -1, true, false, H, 0, true, 2, {}},
        {"stone: unbreakable and fixed", with(402, 1), 2, true, false, S, 0, true, 1, {}},
        {"escape layer: unbreakable, not fixed", with(440, 1), 2, true, false, S, 0, true, 1, {}},
        {"iron box, group hit", with(403, 1), 2, false, false, S, 0, true, 1, {}},
        {"iron box, special hit", with(403, 1), -1, true, false, H, 1, true, 0, {403}},
        {"padlock 2, other colour", with(429, 3, 2), 1, false, false, S, 0, true, 1, {}},
        {"padlock 2, its colour", with(429, 3, 2), 2, false, false, H, 0, false, 0, {429}},
        {"padlock 2, special hit", with(429, 3, 2), -1, true, false, H, 0, false, 0, {429}},
        {"jar 3 at 0 hit points, its colour", with(422, 3, 3), 3, false, false, H, 1, true, 0, {422}},
        {"jar 3, other colour", with(422, 3, 3), 1, false, false, S, 0, true, 0, {}},
        {"colour crate 0", with(431, 2, 0), 0, false, false, H, 0, true, 1, {}},
        {"torch: lit and kept", with(407, 1), 2, false, false, H, 0, true, 0, {407}},
        {"openable box opens", with(404, 2), 2, false, false, H, 0, true, 1, {}},
        {"key bag", with(406, 2), 2, false, false, H, 0, true, 1, {}},
        {"closed crown box", with(405, 1), 2, true, false, S, 0, true, 1, {}},
        {"colour-changing cover: breaks as a plain piece, the cover counted", with(412, 1, 4), 4, false, false, H, 1, true, 1,
         {4, 412}},
        {"colour block 3", with(408, 3), 5, false, false, H, 0, true, 2, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        board->Reset();
        Block* b = row.make(*this);
        ASSERT_TRUE(b);
        engine::Weak<Block> weak = b;
        const Result r = Hit(b, row.colour, row.item, row.checkStar);
        ASSERT_TRUE(weak) << "the caller removes a broken piece, the hit never does";
        EXPECT_EQ(r.outcome, row.want);
        EXPECT_EQ(r.done, row.done);
        EXPECT_EQ(r.spared, row.want == S ? 1 : 0);
        EXPECT_EQ(b->m_obstacle.m_isInit, row.layerAfter);
        if (row.layerAfter) {
            EXPECT_EQ(b->m_obstacleHp, row.hpAfter);
        }
        EXPECT_EQ(r.missions, row.missions);
        if (row.done == 0) {
            // Every outcome that leaves the piece on the board leaves it at rest.
            EXPECT_FALSE(b->m_isMoving);
            EXPECT_FALSE(b->m_willBreak);
            EXPECT_FALSE(b->m_isBreaking);
        }
    }
}

TEST_F(HitDecisionTest, LayerStatesBetweenHits) {
    // An overlay at 0 hit points unfixes its piece.
    Block* ice = PieceWith(1, 1, 2, 400, 1);
    ASSERT_TRUE(ice->m_isFixed);
    Hit(ice, 2, false);
    EXPECT_FALSE(ice->m_isFixed);

    // A lit torch spares later hits: hit points 0 spare every breakable layer but 422.
    Block* torch = PieceWith(2, 1, 2, 407, 1);
    Hit(torch, 2, false);
    EXPECT_EQ(Hit(torch, 2, false).outcome, HitOutcome::Spared);

    // An open crown box takes its one hit.
    Block* crown = PieceWith(3, 1, 2, 405, 1);
    crown->OpenCrownBox();
    EXPECT_EQ(Hit(crown, 2, true).done, 1);

    // The openable box is open after a hit that leaves it hit points.
    Block* box = PieceWith(4, 1, 2, 404, 2);
    Hit(box, 2, false);
    EXPECT_TRUE(box->m_obstacle.m_isOpen);

    // A piece already breaking ignores a second hit without any callback.
    Block* breaking = Piece(5, 1, 2);
    breaking->m_isBreaking = true;
    const auto r = Hit(breaking, 2, false);
    EXPECT_EQ(r.outcome, HitOutcome::Ignored);
    EXPECT_EQ(r.done + r.spared, 0);
    EXPECT_TRUE(r.missions.empty());
}

TEST_F(HitDecisionTest, MultiCellBoxes) {
    // A plain box takes any colour and hides a slot per hit.
    Block* plain = Big(0, 0, 450, 4);
    auto* box = plain->m_bigBoxObjc->GetComponent<specials::BigBoxObjects>();
    ASSERT_TRUE(box);
    EXPECT_EQ(Hit(plain, 5, false).outcome, HitOutcome::Hit);
    EXPECT_EQ(plain->m_obstacleHp, 3);
    EXPECT_EQ(box->m_isVisible, (std::vector<bool>{false, true, true, true}));

    // A book box of one colour refuses the other colours, not specials.
    Block* book = Big(4, 0, 452, 3);
    EXPECT_EQ(Hit(book, 3, false).outcome, HitOutcome::Spared);
    EXPECT_EQ(Hit(book, 1, false).outcome, HitOutcome::Hit);
    EXPECT_EQ(Hit(book, -1, true).outcome, HitOutcome::Hit);
    EXPECT_EQ(book->m_obstacleHp, 1);

    // A big block takes a second hit while its first is under way; a book box does not.
    Block* big = Big(0, 4, 455, 3);
    big->m_isBreaking = true;
    EXPECT_EQ(Hit(big, 2, false).outcome, HitOutcome::Hit);
    Block* book2 = Big(4, 4, 451, 5);
    book2->m_isBreaking = true;
    EXPECT_EQ(Hit(book2, 2, false).outcome, HitOutcome::Ignored);

    // A multi-cell box worn to 0 keeps its picture for the hit decision to take off.
    Block* last = Big(6, 6, 450, 4);
    for (int i = 0; i < 4; ++i) Hit(last, 2, true);
    EXPECT_EQ(last->m_obstacleHp, 0);
    EXPECT_TRUE(last->m_obstacleObjc);
}

TEST_F(HitDecisionTest, CallbacksMayDestroyThePiece) {
    // The mission count of a layer's last hit may end the level and clear the board:
    // nothing of the hit runs on the destroyed piece afterwards.
    Block* crate = PieceWith(1, 1, 2, 401, 1);
    int done = 0;
    crate->DeleteBlock(
        2, 0, false, board->m_particleParent.Get(), [&] { ++done; },
        [&](int) { engine.DestroyImmediate(crate->gameObject()); }, &board->m_itemTween, {});
    engine.RunSeconds(0.4f);
    EXPECT_EQ(done, 0);

    // Destroyed before its delay: the scheduled hit never runs, spared or not.
    Block* gone = Piece(2, 2, 1);
    int calls = 0;
    gone->DeleteBlock(1, 0.2f, false, nullptr, [&] { ++calls; }, [&](int) { ++calls; }, nullptr, {});
    engine.DestroyImmediate(gone->gameObject());
    engine.RunSeconds(0.4f);
    EXPECT_EQ(calls, 0);

    // done destroying the piece, as the break pass does, is the normal end.
    Block* plain = Piece(3, 3, 1);
    plain->DeleteBlock(1, 0, false, nullptr, [&] { engine.DestroyImmediate(plain->gameObject()); }, {}, nullptr, {});
    engine.RunSeconds(0.1f);
    EXPECT_FALSE(board->BlockAt(Cell(3, 3)));
}

TEST(HitDecisionRulesTest, DecideHitAsATable) {
    specials::BlockObstacle cover;
    cover.m_isBreakable = true;
    cover.m_obstacleId = 400;
    specials::BlockObstacle locked = cover;
    locked.m_blockIndex = 2;
    specials::BlockObstacle fixedWall;
    fixedWall.m_isFixed = true;
    specials::BlockObstacle loose;  // neither breakable nor fixed
    specials::BlockObstacle jar = locked;
    jar.m_obstacleId = 422;
    struct Case {
        const char* name;
        HitFacts facts;
        HitOutcome want;
    };
    auto f = [](const specials::BlockObstacle* l, int hp, bool item, int colour) {
        HitFacts h;
        h.layer = l;
        h.pieceHp = hp;
        h.itemHit = item;
        h.hitColour = colour;
        return h;
    };
    const Case cases[] = {
        {"no layer", f(nullptr, 0, false, 1), HitOutcome::Hit},
        {"cover", f(&cover, 2, false, 1), HitOutcome::Hit},
        {"cover at 0", f(&cover, 0, true, 1), HitOutcome::Spared},
        {"locked, other colour", f(&locked, 1, false, 1), HitOutcome::Spared},
        {"locked, special", f(&locked, 1, true, -1), HitOutcome::Hit},
        {"fixed wall", f(&fixedWall, 1, true, -1), HitOutcome::Spared},
        {"loose unbreakable", f(&loose, 1, true, -1), HitOutcome::Spared},
        {"422 at 0", f(&jar, 0, false, 2), HitOutcome::Hit},
    };
    for (const Case& c : cases) EXPECT_EQ(DecideHit(c.facts), c.want) << c.name;
}

}  // namespace
