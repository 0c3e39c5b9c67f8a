// The reader and writer on a built board: what each cell becomes, the two modes, the
// move adjustment and thresholds, the layers and groups, the conveyor corners, the
// mission icons, and the writer giving the level back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "board/Block.h"
#include "board/BoardSetup.h"
#include "board/MissionSetting.h"
#include "engine/Random.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"

using namespace board;
using engine::Json;
using levels_test::CellOf;
using levels_test::FixtureJson;

namespace {

class LevelBoardTest : public levels_test::BoardTest {
protected:
    void ShowEditor() { SetEditorStandIn(*board, true); }
};

TEST_F(LevelBoardTest, CellsBecomePiecesAndTiles) {
    Json level = FixtureJson();
    CellOf(level, 0, 3, 3) = Json::array({2, -1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    CellOf(level, 0, 0, 3) = Json::array({-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    CellOf(level, 0, 5, 3)[0] = 93;
    const std::pair<int, BlockType> specials[] = {
        {10, BlockType::LineH}, {20, BlockType::LineV}, {30, BlockType::Bomb}, {40, BlockType::Fly}};
    for (int k = 0; k < 4; ++k) CellOf(level, 0, 7, 3 + k)[0] = specials[k].first;
    ASSERT_TRUE(Load(level));

    const Block* plain = PieceAt(0, 3, 3);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->m_blockIndex, 2);
    EXPECT_EQ(plain->m_blockType, BlockType::None);
    EXPECT_FALSE(plain->m_obstacle.m_isInit);
    const Tile* tile = TileAt(0, 3, 3);
    EXPECT_EQ(tile->m_tileType, TileType::None);
    EXPECT_EQ(tile->m_gravityType, GravityType::Down);
    EXPECT_TRUE(tile->m_isActive);
    EXPECT_FALSE(tile->m_obstacle.m_isInit || tile->m_midObstacle.m_isInit || tile->m_baseObstacle.m_isInit);

    EXPECT_FALSE(PieceAt(0, 0, 3));
    EXPECT_FALSE(TileAt(0, 0, 3)->m_isActive);
    EXPECT_FALSE(TileAt(0, 0, 3)->m_spriteRenderer->enabled());

    const Block* star = PieceAt(0, 5, 3);
    EXPECT_EQ(star->m_blockType, BlockType::Star);
    EXPECT_EQ(star->m_starIndex, 3);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(specials[k].first);
        EXPECT_EQ(PieceAt(0, 7, 3 + k)->m_blockType, specials[k].second);
    }
    // The start tiles of the top row and the end tiles of the bottom row come from the file.
    EXPECT_EQ(TileAt(0, 4, 8)->m_tileType, TileType::Start);
    EXPECT_EQ(TileAt(0, 4, 0)->m_tileType, TileType::End);
    // The second map falls up around its hole and walls.
    EXPECT_EQ(TileAt(1, 4, 4)->m_gravityType, GravityType::Up);
    EXPECT_FALSE(TileAt(1, 4, 6)->m_isActive);
    EXPECT_FALSE(TileAt(1, 2, 4)->m_isPassable);
    // Reading ends on map 0.
    EXPECT_EQ(state().s_selectedMapIndex, 0);
    EXPECT_TRUE(board->m_tiles.Is(board->m_mapTiles[0]));
}

TEST_F(LevelBoardTest, PieceUnderAnObstacleWithCode0OrMinus1TakesARandomColour) {
    Json level = FixtureJson();
    CellOf(level, 0, 0, 5) = Json::array({0, 400, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    CellOf(level, 0, 0, 6) = Json::array({-1, 400, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(Load(level));
    for (int row : {5, 6}) {
        const Block* piece = PieceAt(0, 0, row);
        ASSERT_TRUE(piece);
        EXPECT_TRUE(piece->m_obstacle.m_isInit);
        EXPECT_GE(piece->m_blockIndex, 0);
        EXPECT_LT(piece->m_blockIndex, 4);
    }
    EXPECT_EQ(PieceAt(0, 4, 4)->m_blockIndex, 2);  // code 2 under the ice keeps colour 2
    EXPECT_EQ(PieceAt(0, 1, 1)->m_blockIndex, -1);  // a crate is the piece's body
}

TEST_F(LevelBoardTest, EveryObstaclePieceDrawsItsColourFirst) {
    ASSERT_TRUE(Load(FixtureJson()));
    const Vec2 cell{0, 5};
    const int k = 0;  // the first piece entry: ice, one hit point
    ASSERT_EQ(board->m_blockObstacles[k].m_obstacleId, 400);
    engine.random().Seed(5);
    board->SetBlockObs(2, BlockType::None, cell, k, 0);  // colour 2 given, yet a colour is drawn
    engine::Random reference(5);
    (void)reference.Range(0, 4);
    EXPECT_EQ(engine.random().NextU32(), reference.NextU32());
    EXPECT_EQ(board->BlockAt(cell)->m_blockIndex, 2);
}

TEST_F(LevelBoardTest, GameModeAdjustsMovesAndDerivesThresholds) {
    ASSERT_TRUE(Load(FixtureJson()));  // "moveCount" 25, "scores" [300, 3000, 10000], adjustment 2
    EXPECT_EQ(rules().m_mapCount, 2);
    EXPECT_EQ(rules().m_blockTypeCount, 4);
    EXPECT_EQ(rules().m_limitMoveCount, 23);
    EXPECT_EQ(rules().m_scores, (std::vector<int>{1425, 4750, 8550}));
    EXPECT_EQ(rules().m_blockRatio, (std::vector<int>{100, 100, 80, 100}));
    EXPECT_EQ(rules().m_missionIds[0], (std::vector<int>{0, 401}));
    EXPECT_EQ(rules().m_missionQuantities[0], (std::vector<int>{10, 2}));
    EXPECT_EQ(rules().m_missionIds[1], (std::vector<int>{2}));

    // A level the adjustment list does not reach is read without one.
    state().s_currentLevel = 99;
    ASSERT_TRUE(Load(FixtureJson()));
    EXPECT_EQ(rules().m_limitMoveCount, 25);
    EXPECT_EQ(rules().m_scores, (std::vector<int>{1500, 5000, 9000}));
    state().s_currentLevel = 0;
    ASSERT_TRUE(Load(FixtureJson()));
    EXPECT_EQ(rules().m_limitMoveCount, 25);
}

TEST_F(LevelBoardTest, EditorModeTakesTheLevelAsStoredAndFeedsItsPanels) {
    std::vector<std::string> calls;
    board->m_levelLinks.initMissionDatas = [&](int maps) { calls.push_back("init " + std::to_string(maps)); };
    board->m_levelLinks.setNormalBlockToggle = [&](int colours, int map, bool isLoad) {
        calls.push_back("colours " + std::to_string(colours) + " map " + std::to_string(map) + (isLoad ? " load" : ""));
    };
    board->m_levelLinks.resetObstacleToggles = [&] { calls.push_back("reset"); };
    board->m_levelLinks.setVaildMission = [&] { calls.push_back("valid"); };

    ASSERT_TRUE(Load(FixtureJson()));  // game mode: no panel is called
    EXPECT_TRUE(calls.empty());
    ShowEditor();
    Json level = FixtureJson();
    level["scores"] = Json::array({100, 200, 300});
    ASSERT_TRUE(Load(level));
    EXPECT_EQ(rules().m_limitMoveCount, 25);
    EXPECT_EQ(rules().m_scores, (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(calls, (std::vector<std::string>{"init 4", "colours 4 map 0", "reset", "colours 4 map 0", "reset",
                                               "colours 4 map 1"}));
    board->SaveData();
    EXPECT_EQ(calls.back(), "valid");
}

TEST_F(LevelBoardTest, TimerCounts) {
    Json level = FixtureJson();
    CellOf(level, 0, 3, 3) = Json::array({2, -1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9});  // no layer: ignored
    ASSERT_TRUE(Load(level));
    EXPECT_EQ(PieceAt(0, 6, 6)->m_obstacle.m_timeCount, 7);
    board->SaveData();
    Json written = engine::ParseJson(state().s_saveMapData).value();
    EXPECT_EQ(CellOf(written, 0, 6, 6)[13], 7);
    EXPECT_EQ(CellOf(written, 0, 3, 3)[13], 0);

    // Without the 14th number the piece keeps the catalogue's count.
    CellOf(level, 0, 6, 6).erase(13);
    ASSERT_TRUE(Load(level));
    EXPECT_EQ(PieceAt(0, 6, 6)->m_obstacle.m_timeCount, 5);
}

TEST_F(LevelBoardTest, LayersGroupsAndPortals) {
    ASSERT_TRUE(Load(FixtureJson()));
    // The treasure: four tiles of one group, placed from its first cell.
    const int group = TileAt(0, 1, 5)->m_findNum;
    EXPECT_GE(group, 0);
    for (auto [h, v] : {std::pair{1, 5}, {2, 5}, {1, 6}, {2, 6}}) {
        SCOPED_TRACE(::testing::Message() << h << "," << v);
        EXPECT_TRUE(TileAt(0, h, v)->IsBaseTile());
        EXPECT_EQ(TileAt(0, h, v)->m_findNum, group);
    }
    // The big box: four pieces with the layer, one group.
    const int box = PieceAt(0, 6, 1)->m_bigBlockNum;
    EXPECT_GE(box, 0);
    for (auto [h, v] : {std::pair{6, 1}, {7, 1}, {6, 2}, {7, 2}}) {
        SCOPED_TRACE(::testing::Message() << h << "," << v);
        const Block* part = PieceAt(0, h, v);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->m_obstacle.m_obstacleId, 450);
        EXPECT_EQ(part->m_bigBlockNum, box);
    }
    // Portal number 0 pairs the entrance and the exit.
    const Tile* entrance = TileAt(0, 4, 5);
    const Tile* exit = TileAt(0, 4, 2);
    EXPECT_TRUE(entrance->IsPortalStart());
    EXPECT_TRUE(exit->IsPortalEnd());
    EXPECT_EQ(entrance->m_midObstacle.m_portalNum, 0);
    EXPECT_EQ(exit->m_midObstacle.m_portalNum, 0);
    ASSERT_EQ(board->m_portals[0][0].size(), 1u);
    EXPECT_TRUE(board->m_portals[0][0][0].Is(entrance));
    // The crates are the map's goal candidates.
    const auto& ids = board->m_missionObstacleIds[0];
    EXPECT_NE(std::find(ids.begin(), ids.end(), 401), ids.end());
}

TEST_F(LevelBoardTest, BeltCornersFollowTheTable) {
    auto& sprites = engine::Graphics::Of(engine).sprites();
    for (const char* name : {"tile_belt_right", "tile_belt_up", "corner 0", "corner 1", "corner 2", "corner 3"})
        sprites.Register(name, 1, 1, [](engine::PixelCanvas&) {});
    board->m_levelLinks.m_cornerBelts = {"corner 0", "corner 1", "corner 2", "corner 3"};
    ASSERT_TRUE(Load(FixtureJson()));
    auto look = [&](int h, int v) {
        const engine::GameObject* layer = TileAt(0, h, v)->m_obstacleObjc.Get();
        const auto* r = layer ? layer->GetComponent<engine::SpriteRenderer>() : nullptr;
        return r ? r->sprite : nullptr;
    };
    // Two belts side by side with the same step keep their straight look.
    EXPECT_EQ(look(2, 3), sprites.Find("tile_belt_right"));
    EXPECT_EQ(look(3, 3), sprites.Find("tile_belt_right"));
    // The up belt runs into the right one: the right one turns the corner joining the
    // bottom and right edges, from both sides of the pair.
    EXPECT_EQ(look(6, 3), sprites.Find("tile_belt_up"));
    EXPECT_EQ(look(6, 4), sprites.Find("corner 3"));
}

TEST_F(LevelBoardTest, MissionIconsStayAlignedWithTheirIds) {
    board::RegisterBoard(engine);  // the board's looks, as the game scene has them
    ShowEditor();  // the editor reads ids the game would refuse
    Json level = FixtureJson();
    level["mapData"][1]["m_id"] = Json::array({0, 77, 50, 401});
    level["mapData"][1]["m_ct"] = Json::array({1, 1, 1, 1});
    level["mapData"][1]["m_mk"] = Json::array({0, 0, 0, 0});
    ASSERT_TRUE(Load(level));
    EXPECT_EQ(rules().m_missionSprites[1],
              (std::vector<std::string>{"mission - block_0", "", board->m_levelLinks.m_spriteObsLine, "blk_crate_1"}));
    // The colour icon is the piece's own look.
    engine::SpriteTable& sprites = engine::Graphics::Of(engine).sprites();
    for (int colour = 0; colour < 9; ++colour) {
        const std::string icon = "mission - block_" + std::to_string(colour);
        ASSERT_TRUE(sprites.Contains(icon)) << icon;
        EXPECT_EQ(sprites.Find(icon)->pixels, sprites.Find("block_" + std::to_string(colour))->pixels) << icon;
    }
    EXPECT_EQ(rules().m_missionSprites[1].size(), rules().m_missionIds[1].size());
}

TEST_F(LevelBoardTest, TheWriterGivesTheLevelBack) {
    const std::string text = FixtureJson().dump();
    ShowEditor();
    ASSERT_TRUE(Load(text));
    board->SaveData();
    EXPECT_EQ(state().s_saveMapData, text);
    // The last built map stays current.
    EXPECT_TRUE(board->m_tiles.Is(board->m_mapTiles[1]));

    // In game mode the writer puts what the game plays with.
    SetEditorStandIn(*board, false);
    ASSERT_TRUE(Load(text));
    board->SaveData();
    Json written = engine::ParseJson(state().s_saveMapData).value();
    EXPECT_EQ(written["moveCount"], 23);
    EXPECT_EQ(written["scores"], Json::array({1425, 4750, 8550}));

    // A colour-3 bomb comes back as a colour-0 bomb.
    ShowEditor();
    Json level = FixtureJson();
    CellOf(level, 0, 3, 3)[0] = 30;
    ASSERT_TRUE(Load(level));
    PieceAt(0, 3, 3)->m_blockIndex = 3;
    board->SaveData();
    Json bomb = engine::ParseJson(state().s_saveMapData).value();
    EXPECT_EQ(CellOf(bomb, 0, 3, 3)[0], 30);
    ASSERT_TRUE(Load(bomb));
    EXPECT_EQ(PieceAt(0, 3, 3)->m_blockType, BlockType::Bomb);
    EXPECT_EQ(PieceAt(0, 3, 3)->m_blockIndex, -1);
}

// A worn layer is written with the hit points its piece has left, wherever the
// catalogue has an entry for that count; the colour-keyed ids name their colour with
// the entry's hit points and keep them.
TEST_F(LevelBoardTest, AWornLayerIsWrittenWithTheHitPointsItHasLeft) {
    struct Case {
        const char* name;
        int id, hp, colour, left, written;
    };
    const Case cases[] = {
        {"crate of three hit once", 401, 3, 1, 2, 2},
        {"crate of three hit twice", 401, 3, 1, 1, 1},
        {"ice of two unhurt", 400, 2, 1, 2, 2},
        {"orange colour crate hit once", 431, 3, 1, 1, 3},
        {"orange colour padlock", 429, 2, 1, 1, 2},
        // A hit box stands open with one hit point, a count no entry has: the text
        // names the box as it is in the catalogue, to be read back at all.
        {"opened box", 404, 2, 1, 1, 2},
    };
    ShowEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Load(FixtureJson()));
        int k = -1;
        for (std::size_t i = 0; i < board->m_blockObstacles.size(); ++i)
            if (board->m_blockObstacles[i].m_obstacleId == c.id && board->m_blockObstacles[i].m_obstacleHp == c.hp)
                k = static_cast<int>(i);
        ASSERT_GE(k, 0);
        board->SetBlockObs(c.colour, BlockType::None, {3, 3}, k, 0);
        Block* piece = PieceAt(0, 3, 3);
        ASSERT_TRUE(piece);
        piece->m_obstacleHp = c.left;
        board->SaveData();
        const std::string saved = state().s_saveMapData;
        Json written = engine::ParseJson(saved).value();
        const Json cell = CellOf(written, 0, 3, 3);
        EXPECT_EQ(cell[1], c.id);
        EXPECT_EQ(cell[2], c.written);
        ASSERT_TRUE(Load(saved));
        board->SaveData();
        EXPECT_EQ(state().s_saveMapData, saved);
    }
}

TEST_F(LevelBoardTest, RoundTripWritesADrawnColourAsDrawnAndNamesEveryDifference) {
    Json level = FixtureJson();
    CellOf(level, 0, 0, 5) = Json::array({-1, 400, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    CellOf(level, 0, 0, 4) = Json::array({0, 400, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    auto written = RoundTrip(*board, level.dump());
    ASSERT_TRUE(written) << written.error();
    const LevelData read = DecodeLevel(level, "fixture").level;
    const LevelData back = DecodeLevel(engine::ParseJson(written.value()).value(), "fixture").level;
    // Code 0 draws a colour as -1 does; the writer has one way of saying so.
    const auto drawn = CompareRoundTrip(read, back, "fixture");
    ASSERT_EQ(drawn.size(), 1u) << Describe(drawn);
    EXPECT_EQ(drawn[0].Message(), "fixture, map 0, cell (0, 4): piece code is written as -1; the file has 0 [round-trip]");
    // Any other change is a difference, named by map, cell and number.
    CellOf(level, 0, 0, 4)[0] = -1;
    ASSERT_TRUE(CompareRoundTrip(DecodeLevel(level, "fixture").level, back, "fixture").empty());
    LevelData changed = back;
    (*changed.maps)[0].rows[4][4][CellField::PieceCode] = 3;
    const auto differences = CompareRoundTrip(DecodeLevel(level, "fixture").level, changed, "fixture");
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].Message(), "fixture, map 0, cell (4, 4): piece code is written as 3; the file has 2 [round-trip]");
}

}  // namespace
