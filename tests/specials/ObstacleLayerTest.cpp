// The obstacle layer of a piece: putting it on, its looks by hit points, copying and
// spreading it, and the kinds that change between hits.
#include <gtest/gtest.h>

#include "../board/BoardFixture.h"
#include "board/BoardLooks.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "specials/BigBoxObjects.h"
#include "specials/TimeBomb.h"

using namespace board;
using board::testing::BoardFixture;
using board::testing::Cell;
using specials::BlockObstacle;

namespace {

class ObstacleLayerTest : public BoardFixture {
public:
    void SetUp() override {
        BoardFixture::SetUp();
        board::testing::AddBoardLooks(engine);
    }
    static std::string Shown(engine::SpriteRenderer* r) { return r && r->sprite ? r->sprite->name : ""; }
    static std::string Overlay(Block* b) {
        return b->m_obstacleObjc ? Shown(b->m_obstacleObjc->GetComponent<engine::SpriteRenderer>()) : "";
    }
    void Hit(Block* b, int colour = -1) { b->BreakBlockObstacle(colour, board->m_particleParent.Get()); }
};

TEST_F(ObstacleLayerTest, PuttingALayerOn) {
    // A crown box has one hit point whatever its entry says.
    BlockObstacle crown = *PieceEntry(405, 1);
    crown.m_obstacleHp = 4;
    Block* b = Piece(0, 0, 1);
    b->SetObstacle(&crown, board->m_blockObsObjc, true, nullptr, false, 0);
    EXPECT_EQ(b->m_obstacleHp, 1);
    EXPECT_TRUE(b->m_isFixed);
    EXPECT_TRUE(b->m_crownBoxObjc) << "the crown from its second break effect";

    // The colour-keyed ids take the layer's colour off the hit points; -1 adds one.
    for (int id : {422, 429, 431}) {
        BlockObstacle keyed = *PieceEntry(id, id == 422 ? 2 : id == 429 ? 3 : 4);
        const int hp = keyed.m_obstacleHp;
        keyed.m_blockIndex = -1;
        Block* k = Piece(1, 0, 2);
        k->SetObstacle(&keyed, board->m_blockObsObjc, true, nullptr, false, 0);
        EXPECT_EQ(k->m_obstacleHp, hp + 1) << id;
        engine.DestroyImmediate(k->gameObject());
    }

    // A body layer becomes the piece's look and takes its colour; an overlay keeps both.
    Block* crate = PieceWith(2, 0, 3, 401, 3);
    EXPECT_EQ(crate->m_blockIndex, -1);
    EXPECT_EQ(Shown(crate->m_renderer.Get()), "blk_crate_3");
    Block* ice = PieceWith(3, 0, 3, 400, 2);
    EXPECT_EQ(ice->m_blockIndex, 3);
    EXPECT_EQ(Shown(ice->m_renderer.Get()), "block_3");
    EXPECT_EQ(Overlay(ice), "blk_ice_2");

    // A colour-changing cover shows the look of the piece's colour.
    Block* cover = PieceWith(4, 0, 4, 412, 1);
    EXPECT_EQ(Overlay(cover), "blk_chameleon_4");
    EXPECT_TRUE(cover->IsChangeBlock());

    // A missing definition changes nothing.
    Block* none = Piece(5, 0, 1);
    none->SetObstacle(nullptr, board->m_blockObsObjc, true, nullptr, false, 0);
    EXPECT_TRUE(none->IsObstacleZeroHp());
}

TEST_F(ObstacleLayerTest, LooksFollowTheHitPointsLeft) {
    Block* crate = PieceWith(0, 0, 3, 401, 3);
    std::vector<std::string> looks{Shown(crate->m_renderer.Get())};
    for (int i = 0; i < 3; ++i) {
        Hit(crate);
        looks.push_back(Shown(crate->m_renderer.Get()));
    }
    EXPECT_EQ(looks, (std::vector<std::string>{"blk_crate_3", "blk_crate_2", "blk_crate_1", "blk_crate_1"}));
    EXPECT_EQ(crate->m_obstacleHp, 0);
    Hit(crate);
    EXPECT_EQ(crate->m_obstacleHp, 0) << "never below 0";

    Block* ice = PieceWith(1, 0, 3, 400, 2);
    Hit(ice);
    EXPECT_EQ(Overlay(ice), "blk_ice_1");
    Hit(ice);
    EXPECT_FALSE(ice->m_obstacleObjc) << "the overlay goes at 0";

    // A key bag placed with one hit point shows that look from the start, not the
    // two-hit-point one its id's list ends with.
    EXPECT_EQ(Shown(PieceWith(3, 0, 3, 406, 1)->m_renderer.Get()), "blk_keybag_hit");
    EXPECT_EQ(Shown(PieceWith(4, 0, 3, 406, 2)->m_renderer.Get()), "blk_keybag");

    // A key bag always ends a hit on its second look.
    Block* bag = PieceWith(2, 0, 3, 406, 2);
    Hit(bag);
    EXPECT_EQ(Shown(bag->m_renderer.Get()), "blk_keybag_hit");
    engine.RunSeconds(0.25f);
    EXPECT_EQ(Shown(bag->m_renderer.Get()), "blk_keybag");

    // A torch at 0 keeps its overlay and the flame fixed to it; a copy of it re-lights.
    Block* torch = PieceWith(3, 0, 3, 407, 1);
    Hit(torch);
    EXPECT_TRUE(torch->m_obstacleObjc);
    auto flames = [](Block* b) {
        int n = 0;
        for (auto* c : b->transform().children()) n += c->gameObject().name() == "Fx/TorchFlame";
        return n;
    };
    EXPECT_EQ(flames(torch), 1);
    Block* copy = Piece(4, 0, 1);
    copy->CopyBlock(*torch, board->m_blockObsObjc);
    EXPECT_EQ(flames(copy), 1);
    EXPECT_TRUE(copy->m_obstacleObjc);
}

TEST_F(ObstacleLayerTest, AColourBlockTakesEachHitsColourOrALevelColour) {
    Block* dice = PieceWith(0, 0, 3, 408, 3);
    Hit(dice, 2);
    EXPECT_EQ(dice->m_obstacle.m_blockIndex, 2);
    // A hit without a colour of the table binds a colour of the level, the table's last
    // one too.
    MissionSetting& rules = PuzzleManager::MissionRules();
    rules.m_blockId = {BlockColorCount() - 1};
    rules.m_blockRatio = {100};
    Hit(dice, -1);
    EXPECT_EQ(dice->m_obstacle.m_blockIndex, BlockColorCount() - 1);
}

TEST_F(ObstacleLayerTest, CopyingCarriesTheLayerButNotThePerPieceMarks) {
    Block* bomb = PieceWith(0, 0, 3, 460, 1);
    bomb->m_obstacle.m_timeCount = 3;
    bomb->m_obstacle.m_isEscapeAnyWhere = true;
    bomb->m_obstacle.m_isRandomMoving = true;
    bomb->m_obstacle.m_isOpenBreakable = true;
    Block* copy = Piece(1, 0, 1);
    copy->CopyBlock(*bomb, board->m_blockObsObjc);
    EXPECT_TRUE(copy->m_obstacle.m_isInit);
    EXPECT_EQ(copy->m_obstacle.m_timeCount, 3);
    EXPECT_TRUE(copy->m_obstacle.m_isOpenBreakable);
    EXPECT_EQ(copy->m_obstacleHp, 1);
    EXPECT_FALSE(copy->m_obstacle.m_isEscapeAnyWhere);
    EXPECT_FALSE(copy->m_obstacle.m_isRandomMoving);
    ASSERT_TRUE(copy->m_obstacleObjc);
    EXPECT_EQ(copy->m_obstacleObjc->GetComponent<specials::TimeBomb>()->m_textTimeCount, "3");

    // A rainbow copies as a rainbow of its colour.
    Block* star = Piece(2, 0, 4);
    star->m_blockType = BlockType::Star;
    star->ChangeItemImage(false, nullptr);
    Block* starCopy = Piece(3, 0, 1);
    starCopy->CopyBlock(*star, board->m_blockObsObjc);
    EXPECT_EQ(starCopy->m_blockType, BlockType::Star);
    EXPECT_EQ(starCopy->m_starIndex, 4);
    EXPECT_EQ(Shown(starCopy->m_renderer.Get()), "block_4_star");
}

TEST_F(ObstacleLayerTest, SpreadingGivesTheSourcesHitPoints) {
    Block* target = Piece(0, 0, 2);
    target->m_blockType = BlockType::Bomb;
    target->SpreadBlock(*PieceEntry(414, 1), board->m_blockObsObjc, 1);
    EXPECT_TRUE(target->IsSpreadBlock());
    EXPECT_EQ(target->SpreadNum(), 414);
    EXPECT_EQ(target->m_blockType, BlockType::None) << "the virus takes over the special too";
    EXPECT_EQ(target->m_blockIndex, -1);
    EXPECT_TRUE(target->m_isFixed);
    engine.RunSeconds(0.25f);
    EXPECT_EQ(target->transform().localScale(), (Vec3{1, 1, 1})) << "grown in";
}

TEST_F(ObstacleLayerTest, TimeBombsCountDownAndGiveTheirColourBack) {
    Block* bomb = PieceWith(0, 0, 1, 463, 1);  // colour 3
    bomb->m_obstacle.m_timeCount = 2;
    bomb->SetTimeCount();
    auto* counter = bomb->m_obstacleObjc->GetComponent<specials::TimeBomb>();
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->m_textTimeCount, "2");
    std::vector<std::string> shown;
    for (int move = 0; move < 3; ++move) {
        --bomb->m_obstacle.m_timeCount;
        bomb->SetTimer(board->m_particleParent.Get());
        if (bomb->m_obstacle.m_isInit) shown.push_back(counter->m_textTimeCount);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "0"}));
    EXPECT_FALSE(bomb->m_obstacle.m_isInit) << "run out after the third move";
    EXPECT_FALSE(bomb->m_obstacleObjc);
    EXPECT_EQ(bomb->m_blockIndex, 3);
}

TEST_F(ObstacleLayerTest, BoxesOpenAndClose) {
    Block* box = PieceWith(0, 0, 1, 404, 2);
    box->m_obstacleHp = 1;
    box->m_obstacle.m_isOpen = true;
    box->CloseOpenableBox();
    EXPECT_EQ(box->m_obstacleHp, 2) << "closing always gives two hit points";
    EXPECT_FALSE(box->m_obstacle.m_isOpen);
    EXPECT_EQ(Shown(box->m_renderer.Get()), "blk_openbox_closed");

    Block* crown = PieceWith(1, 0, 1, 405, 1);
    crown->OpenCrownBox();
    EXPECT_TRUE(crown->m_obstacle.m_isOpen);
    engine.Step();
    EXPECT_EQ(Shown(crown->m_crownBoxObjc->GetComponent<engine::SpriteRenderer>()), "obs_crown_open");
    crown->CloseCrownBox();
    engine.Step();
    EXPECT_EQ(Shown(crown->m_crownBoxObjc->GetComponent<engine::SpriteRenderer>()), "obs_crown_closed");
}

TEST_F(ObstacleLayerTest, AColourChangingCoverRecoloursItsPieceAndCanBeTakenOff) {
    Block* b = PieceWith(0, 0, 1, 412, 1);
    b->ChangeBlock(4);
    EXPECT_EQ(b->m_blockIndex, 4);
    engine.RunSeconds(0.3f);
    EXPECT_EQ(Shown(b->m_renderer.Get()), "block_4");
    EXPECT_EQ(Overlay(b), "blk_chameleon_4");
    b->DeleteChangeBlockObs();
    EXPECT_FALSE(b->m_obstacle.m_isInit);
    EXPECT_FALSE(b->m_obstacleObjc);
}

TEST_F(ObstacleLayerTest, BigBoxControllers) {
    auto make = [&](int x, int id, int hp) {
        board->SetBigBlockWithDelete(Find(board->m_blockObstacles, id, hp), Cell(x, 0), 0);
        return board->BlockAt(Cell(x, 0))->m_bigBoxObjc->GetComponent<specials::BigBoxObjects>();
    };
    // A big-bomb box binds to the first colour of the level's range it is asked about.
    auto* bomb = make(0, 453, 4);
    EXPECT_TRUE(bomb->IsExistColorIndex(7));
    EXPECT_EQ(bomb->m_index, -1);
    bomb->RemoveObject(-1);
    EXPECT_EQ(bomb->m_hitCount, 0) << "a special on an unbound box adds no hit";
    EXPECT_TRUE(bomb->IsExistColorIndex(3));
    EXPECT_FALSE(bomb->IsExistColorIndex(7));
    bomb->RemoveObject(3);
    engine.RunSeconds(0.25f);
    EXPECT_NEAR(bomb->m_fillAmount, 0.25f, 1e-5);

    // A book box of colour 1 with three slots hides them last to first; then refuses.
    auto* book = make(2, 452, 3);
    EXPECT_EQ(book->m_colorIndexes, (std::vector<int>{1, 1, 1}));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(book->IsExistColorIndex(1));
        book->RemoveObject(1);
    }
    EXPECT_EQ(book->m_isVisible, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(book->IsExistColorIndex(1));

    // A plain box takes any colour, first slot first.
    auto* plain = make(4, 450, 4);
    EXPECT_TRUE(plain->IsExistColorIndex(5));
    plain->RemoveObject(5);
    EXPECT_EQ(plain->m_isVisible, (std::vector<bool>{false, true, true, true}));

    // More slots asked of a book box than it has: it holds as many as it has.
    book->Init(9, 2);
    EXPECT_EQ(book->m_colorIndexes.size(), book->m_renderers.size());
}

TEST_F(ObstacleLayerTest, EveryBoxTemplateHoldsTheSlotsItsEntriesAsk) {
    for (const BlockObstacle& e : board->m_blockObstacles) {
        if (e.m_bigBoxObject.empty()) continue;
        engine::GameObject* go = engine.Instantiate(e.m_bigBoxObject);
        ASSERT_TRUE(go) << e.m_name;
        auto* box = go->GetComponent<specials::BigBoxObjects>();
        ASSERT_TRUE(box) << e.m_name;
        if (!box->m_isBigBomb) {
            EXPECT_GE(box->m_renderers.size(), static_cast<std::size_t>(e.m_obstacleHp)) << e.m_name;
        }
        engine.DestroyImmediate(go);
    }
}

}  // namespace
