// Tile layers: the toggles, their refusals, the hole toggle, hits on the tile layer
// and where a base group's one picture goes.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "board/MapObject.h"
#include "engine/render/SpriteRenderer.h"

using namespace board;
using board::testing::BoardFixture;
using board::testing::Cell;

namespace {

// Each test changes single tiles of the fixture's board through the layer setters and reads back
// the tile's own fields. The layers are kept on the tile between calls, so the steps inside a test
// build on each other and cannot be reordered freely. Mid passes empty values for the last two
// arguments, so these tests see only what the call does to the tile.
class TileLayersTest : public BoardFixture {
protected:
    Tile* At(int x, int y) { return board->TileAt(Cell(x, y)); }
    void Mid(Tile* t, int id) { t->SetMidObstacle(MidEntry(id), board->m_midTileObsObjc, board->m_portals[0], {}, {}); }
};

TEST_F(TileLayersTest, MiddleLayerRefusalsTestTheGivenDefinition) {
    Tile* t = At(3, 4);  // a None tile
    Mid(t, 132);
    EXPECT_FALSE(t->m_midObstacle.m_isInit) << "a goal only goes on an End tile";
    // Entry 130 is accepted on the same tile that refused 132, which makes it a portal start and
    // gives the next call a layer to act on.
    Mid(t, 130);
    ASSERT_TRUE(t->IsPortalStart());
    Mid(t, 132);
    EXPECT_TRUE(t->IsPortalStart()) << "the refusal holds even when the call would remove a layer";
    // The counterpart of the refusal: the same entry 132 is taken on a tile of row 0.
    Mid(At(3, 0), 132);
    EXPECT_TRUE(At(3, 0)->IsGoal());
    Mid(At(4, 4), 134);
    EXPECT_FALSE(At(4, 4)->IsCollectStart()) << "a collect start only goes on a Start tile";
    Mid(At(4, 8), 134);
    EXPECT_TRUE(At(4, 8)->IsCollectStart());
    // Taking the collect start layer leaves the tile's own type alone.
    EXPECT_EQ(At(4, 8)->m_tileType, TileType::Start);
}

TEST_F(TileLayersTest, TheHoleToggleErasesAWallFirst) {
    Tile* t = At(2, 2);
    t->SetObstacle(TileEntry(100, 1), board->m_tileObsObjc, {}, {}, false);
    ASSERT_FALSE(t->m_isPassable);
    EXPECT_TRUE(t->IsNullTileObjc() == false) << "a wall is a present layer";
    EXPECT_FALSE(t->m_obstacleObjc) << "a wall has no object";
    // A null definition is the hole toggle. On a wall, one call does both steps: the wall goes, so
    // the tile is passable again, and the tile becomes a hole, so it is inactive. The second call
    // below only turns the hole back into a tile.
    t->SetObstacle(nullptr, "", {}, {}, false);
    EXPECT_TRUE(t->m_isPassable);
    EXPECT_FALSE(t->m_isActive);
    EXPECT_FALSE(t->m_obstacle.m_isInit);
    t->SetObstacle(nullptr, "", {}, {}, false);
    EXPECT_TRUE(t->m_isActive) << "and again: the hole is a tile again";
    // A wall placed and placed again is removed: the toggle.
    int added = 0, removed = 0;
    // The callbacks count placements and removals apart: the first call must reach only add, the
    // second, with the same entry, only remove.
    auto add = [&](int) { ++added; };
    auto remove = [&](int) { ++removed; };
    t->SetObstacle(TileEntry(100, 1), board->m_tileObsObjc, add, remove, false);
    t->SetObstacle(TileEntry(100, 1), board->m_tileObsObjc, add, remove, false);
    EXPECT_TRUE(t->m_isPassable);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(removed, 1);
}

TEST_F(TileLayersTest, HitsWearTheTileLayerDownLookByLookAndCountTheMission) {
    // A definition of three hit points, three looks and three effects, counting for its
    // mission on every hit.
    TileObstacle ice = *TileEntry(101, 3);
    // The effect is picked by the hit points left after the hit, not by the number of hits so far:
    // 3 to 2 plays E2, 2 to 1 plays E1 and 1 to 0 plays E0.
    ice.m_parBreaks = {"E0", "E1", "E2"};
    ice.m_missionCount = 3;
    // The effects are made from templates by name, so the names must be registered before the
    // first hit. An empty builder is enough, since only the object's name is read.
    for (const char* name : {"E0", "E1", "E2"})
        engine.RegisterTemplate({name, [](engine::GameObject&) {}});
    Tile* t = At(1, 1);
    t->SetObstacle(&ice, board->m_tileObsObjc, {}, {}, false);
    engine::GameObject* object = t->m_obstacleObjc.Get();
    ASSERT_TRUE(object);
    engine::GameObject* parent = board->m_particleParent.Get();

    std::vector<int> missions;
    // Reads the effects as the children of the particle parent, in child order, so the list also
    // shows the order in which they were made.
    auto effects = [&] {
        std::vector<std::string> names;
        for (auto* c : parent->transform().children()) names.push_back(c->gameObject().name());
        return names;
    };
    // The return value is the hit points left, and the callback gets the id of the layer that was
    // hit.
    EXPECT_EQ(t->BreakTileObstacle(parent, [&](int id) { missions.push_back(id); }), 2);
    EXPECT_EQ(effects(), (std::vector<std::string>{"E2"}));
    EXPECT_EQ(t->BreakTileObstacle(parent, [&](int id) { missions.push_back(id); }), 1);
    EXPECT_EQ(t->BreakTileObstacle(parent, [&](int id) { missions.push_back(id); }), 0);
    EXPECT_EQ(effects(), (std::vector<std::string>{"E2", "E1", "E0"}));
    EXPECT_EQ(missions, (std::vector<int>{101, 101, 101}));
    EXPECT_FALSE(t->m_obstacle.m_isInit) << "removed at 0 hit points";
    EXPECT_FALSE(t->m_obstacleObjc);
    EXPECT_EQ(t->BreakTileObstacle(parent, {}), 0) << "nothing left to hit";
    EXPECT_EQ(t->GetNextBeltPos(), (Vec2{0, 0}));

    // With a mission threshold of 0 no hit counts.
    ice.m_missionCount = 0;
    // The third hit removed the layer, so this call places it afresh instead of toggling it off.
    // The list of missions is kept from above and must stay at 3.
    t->SetObstacle(&ice, board->m_tileObsObjc, {}, {}, false);
    t->BreakTileObstacle(parent, [&](int id) { missions.push_back(id); });
    EXPECT_EQ(missions.size(), 3u);
}

TEST_F(TileLayersTest, ABaseGroupsPictureSitsOverItsCellsAndTurnsForARow) {
    // On a map placed away from the origin, so positions are the map's own.
    State().s_missionSetting.m_mapCount = 2;
    board->SetTiles(1);
    board->SetMapData(1);
    const auto row = Find(board->m_baseTileObstacles, 122, 1);
    const auto square = Find(board->m_baseTileObstacles, 120, 1);
    // The tile given is the group's anchor: (2, 2) for the row, whose other cell is (3, 2), and
    // (5, 5) for the square, which reaches to (6, 6).
    board->SetBaseTileWithDelete(row, At(2, 2), 1);
    board->SetBaseTileWithDelete(square, At(5, 5), 1);
    engine::GameObject* rowPicture = At(2, 2)->m_baseObstacleObjc.Get();
    engine::GameObject* squarePicture = At(5, 5)->m_baseObstacleObjc.Get();
    ASSERT_TRUE(rowPicture && squarePicture);
    EXPECT_FALSE(At(3, 2)->m_baseObstacleObjc) << "only the anchor holds the group's picture";
    EXPECT_EQ(rowPicture->transform().localEulerAngles().z, 90);
    EXPECT_EQ(squarePicture->transform().localEulerAngles().z, 0);
    // The midpoint of two tiles as they stand in the scene, so the offset of map 1 is included.
    // For the square, two opposite corners are enough: (5, 5) and (6, 6) give the centre of all
    // four cells.
    auto mid = [&](Vec2 a, Vec2 b) { return (At(Column(a), Row(a))->transform().position() +
                                             At(Column(b), Row(b))->transform().position()) / 2.f; };
    const Vec3 want = mid(Cell(2, 2), Cell(3, 2));
    EXPECT_NEAR(rowPicture->transform().position().x, want.x, 1e-4);
    EXPECT_NEAR(rowPicture->transform().position().y, want.y, 1e-4);
    const Vec3 centre = mid(Cell(5, 5), Cell(6, 6));
    EXPECT_NEAR(squarePicture->transform().position().x, centre.x, 1e-4);
    EXPECT_NEAR(squarePicture->transform().position().y, centre.y, 1e-4);
}

TEST_F(TileLayersTest, SpreadingAndExpandingLayers) {
    Tile* t = At(4, 4);
    TileObstacle moss = *TileEntry(107, 2);
    // A value below zero, to show that the layer is stored with 0 and still counts as spread.
    moss.m_obstacleHp = -3;
    t->SpreadTile(moss, board->m_tileObsObjc);
    EXPECT_TRUE(t->IsSpread());
    EXPECT_EQ(t->SpreadNum(), 107);
    EXPECT_EQ(t->m_obstacle.m_obstacleHp, 0) << "hit points below 1 are kept as 0";

    // An expanding layer breaks off (type None) or is removed (type kept).
    Tile* e = At(2, 8);
    e->ExpandTile(*MidEntry(305), board->m_midTileObsObjc, TileType::Start, GravityType::Left);
    EXPECT_EQ(e->m_gravityType, GravityType::Left);
    EXPECT_NEAR(e->m_midObstacleObjc->transform().localPosition().y, 0.2f, 1e-6) << "305 is drawn 0.2 higher";
    // Removing hands back the definition that was taken off, so the caller can still tell which
    // layer it was.
    auto removed = e->RemoveExpandTile();
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->m_obstacleId, 305);
    EXPECT_EQ(e->m_tileType, TileType::Start);
    // The removal emptied the middle layer, so it is put on again before it can be broken. Once
    // broken there is nothing left, and a second break answers false.
    e->ExpandTile(*MidEntry(305), board->m_midTileObsObjc, TileType::Start, GravityType::Down);
    EXPECT_TRUE(e->BreakExpandTile());
    EXPECT_EQ(e->m_tileType, TileType::None);
    EXPECT_FALSE(e->BreakExpandTile());
}

}  // namespace
