// The board manager's maps: building, filling, positions, predicates, framing and the
// reset, on a started board.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "engine/TransformTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "board/MapObject.h"
#include "engine/Random.h"
#include "engine/input/Input.h"

using namespace board;
using board::testing::BoardFixture;
using board::testing::Cell;

namespace {

// Nine by nine cells at a pitch of 1, so a position is the cell minus 4 on both axes and the
// expected numbers can be worked out by hand.
class UnitBoard : public BoardFixture {
protected:
    UnitBoard() : BoardFixture(BoardSettings{9, 9, 1.0f, 4, 8.0f}) {}
};

// A position is the truncated cell minus half of (size - 1), times the pitch. For (4,7) on 8 rows
// and 9 columns at 0.7, x is (4 - 4) * 0.7 = 0 and y is (7 - 3.5) * 0.7 = 2.45. The cell (4,9)
// lies above a nine-row board and still gets a position, and (2.9,3.7) counts as (2,3).
TEST(BoardPositionsTest, ExchangePosCentresTheBoardOnItsMap) {
    engine::Engine engine;
    auto built = BuildBoard(engine, BoardSettings{9, 9, 1.0f, 1, 8});
    ASSERT_TRUE(built);
    PuzzleManager& b = *built.value();
    struct Case {
        int rows, columns;
        float pitch;
        Vec2 cell;
        Vec3 want;
    };
    for (const Case& c : {Case{9, 9, 1, {0, 0}, {-4, -4}}, Case{9, 9, 1, {8, 8}, {4, 4}},
                          Case{8, 8, 1, {0, 0}, {-3.5f, -3.5f}}, Case{8, 9, 0.7f, {4, 7}, {0, 2.45f}},
                          Case{9, 9, 1, {4, 9}, {0, 5}}, Case{9, 9, 1, {2.9f, 3.7f}, {-2, -1}}}) {
        // The sizes can be changed in place because ExchangePos works from these fields; this test
        // does not step the engine or build a map.
        b.m_boardSizeV = c.rows;
        b.m_boardSizeH = c.columns;
        b.m_viewSize = c.pitch;
        const Vec3 p = b.ExchangePos(c.cell);
        EXPECT_NEAR(p.x, c.want.x, 1e-5) << c.rows << "x" << c.columns;
        EXPECT_NEAR(p.y, c.want.y, 1e-5) << c.rows << "x" << c.columns;
        EXPECT_EQ(p.z, 0);
    }
}

TEST_F(UnitBoard, SetTilesBuildsAMapOnceWithStartAndEndRows) {
    board->SetTiles(0);
    // A negative index must be ignored as well, without adding an entry to the list of built maps.
    board->SetTiles(-1);
    EXPECT_EQ(State().s_selectedMapIds, (std::vector<int>{0})) << "Reset built map 0; building it again does nothing";
    board->SetTiles(1);
    EXPECT_EQ(State().s_selectedMapIds, (std::vector<int>{0, 1}));

    const Grid<Tile>& tiles = board->m_mapTiles[1];
    ASSERT_EQ(tiles.size(), 9u);
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            Tile* t = tiles[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)].Get();
            ASSERT_TRUE(t);
            // The top row is where pieces enter and row 0 is where they leave, so row 8 is Start
            // and row 0 is End.
            const TileType want = i == 8 ? TileType::Start : i == 0 ? TileType::End : TileType::None;
            EXPECT_EQ(t->m_tileType, want);
            EXPECT_TRUE(SameCell(t->m_tilePos, Cell(j, i)));
            EXPECT_EQ(t->transform().localPosition(), board->ExchangePos(Cell(j, i)));
            // Checkerboard: one tint where column + row is even, the other where odd.
            EXPECT_EQ(t->m_originColor, (i + j) % 2 ? board->m_tileColor2 : board->m_tileColor1);
        }
    // Each map's tiles stand under that map's own tile parent.
    EXPECT_TRUE(tiles[0][0]->transform().parent() == &board->m_mapObjects[1]->m_tileParent->transform());
    // Building tiles makes no pieces; the piece grid is there but its cells are empty.
    EXPECT_TRUE(board->m_mapBlocks[1][4][4] == nullptr);
}

// The one row is both the top and the bottom, so it qualifies as Start and as End, and End has to
// win.
TEST(BoardOneRowTest, EveryTileOfASingleRowEndsAsAnEndTile) {
    engine::Engine engine;
    auto built = BuildBoard(engine, BoardSettings{1, 5, 1, 1, 8});
    ASSERT_TRUE(built);
    // This test has its own engine and not the fixture's, so it must run the start step itself
    // before Reset; that step allocates the maps.
    engine.Step();
    built.value()->Reset();
    for (int j = 0; j < 5; ++j) EXPECT_EQ(built.value()->TileAt(Cell(j, 0))->m_tileType, TileType::End);
}

// Row 1 gets one kind of cell in each of columns 1 to 6, and column 0 is left with a tile and no
// piece. The table then asks all five predicates about each column.
TEST_F(UnitBoard, CellPredicates) {
    // An obstacle entry of null turns the tile into a hole.
    board->TileAt(Cell(1, 1))->SetObstacle(nullptr, "", {}, {}, false);  // a hole
    board->TileAt(Cell(2, 1))->SetObstacle(TileEntry(100, 1), board->m_tileObsObjc, {}, {}, false);
    Piece(3, 1, -1);
    Piece(4, 1, 0);
    Piece(5, 1, 98);
    Piece(6, 1, 99)->m_isFixed = true;

    // Truncation would turn -0.5 into column 0 and make the point look inside, so the bounds must
    // be checked before converting.
    EXPECT_FALSE(board->IsInside({-0.5f, 0})) << "tested on the floats, not on the truncated column";
    EXPECT_TRUE(board->IsInside({8.9f, 8.9f}));
    EXPECT_FALSE(board->IsInside({9, 0}));
    EXPECT_TRUE(board->BlockAt({4.9f, 1.7f}) == board->BlockAt(Cell(4, 1))) << "cells truncate";

    struct Case {
        int x;
        bool hole, wall, empty, normal, fixed;
    };
    // Just column 0 counts as empty: a hole and a wall have no piece either, but can't take one. A
    // piece with index -1 is neither empty nor normal, while 0 and 98 are both normal. The fixed
    // piece is reported as fixed and not as normal.
    const Case cases[] = {
        {0, false, false, true, false, false},  {1, true, false, false, false, false},
        {2, false, true, false, false, false},  {3, false, false, false, false, false},
        {4, false, false, false, true, false},  {5, false, false, false, true, false},
        {6, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        const Vec2 p = Cell(c.x, 1);
        EXPECT_EQ(board->IsTileHole(p), c.hole) << c.x;
        EXPECT_EQ(board->IsTileFixed(p), c.wall) << c.x;
        EXPECT_EQ(board->IsEmptyBlock(p), c.empty) << c.x;
        EXPECT_EQ(board->IsNormalBlock(p), c.normal) << c.x;
        EXPECT_EQ(board->IsBlockFixed(p), c.fixed) << c.x;
    }
}

// Map 0 gets a hole, a wall, a start marker and a piece that must stay; map 1 is left plain. Both
// maps are filled by the one SetBlocks call.
TEST_F(UnitBoard, SetBlocksFillsPlayableCellsInScanOrderAndDropsTheStartMarker) {
    State().s_missionSetting.SetBlockTypeCount(4);
    board->SetTiles(1);
    // Makes map 0 the current one, so the tiles and pieces set below go there and not to map 1.
    board->SetMapData(0);
    board->TileAt(Cell(2, 0))->SetObstacle(nullptr, "", {}, {}, false);
    board->TileAt(Cell(3, 0))->SetObstacle(TileEntry(100, 1), board->m_tileObsObjc, {}, {}, false);
    // This piece is the start marker: it is taken away and its cell stays empty, unlike the crate
    // beside it, which is kept.
    PieceWith(4, 0, 1, 448, 1);
    Block* kept = PieceWith(5, 0, 1, 401, 1);

    // The colours come from the engine's generator, one draw per filled cell, map by
    // map in build order, rows from 0 and columns from 0.
    engine::Random replay = engine.random();
    board->SetBlocks();
    int filled = 0;
    for (int m : {0, 1}) {
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                Block* b = board->m_mapBlocks[static_cast<std::size_t>(m)][static_cast<std::size_t>(i)]
                                             [static_cast<std::size_t>(j)]
                               .Get();
                const bool skipped = m == 0 && i == 0 && (j == 2 || j == 3 || j == 4);
                if (skipped) {
                    EXPECT_FALSE(b) << j;
                    continue;
                }
                ASSERT_TRUE(b) << m << " " << i << " " << j;
                // The kept piece is passed over without a draw from the copy, because no colour is
                // drawn for a cell that is already taken.
                if (m == 0 && i == 0 && j == 5) {
                    EXPECT_EQ(b, kept);
                    continue;
                }
                // With four colours the draw runs over 400 and is divided by 100, so a draw of 250
                // gives colour 2.
                EXPECT_EQ(b->m_blockIndex, replay.Range(0, 400) / 100);
                ++filled;
            }
    }
    // Two maps of 81 cells make 162; the hole, the wall, the marker's cell and the kept piece are
    // not filled, which leaves 158.
    EXPECT_EQ(filled, 2 * 81 - 4);
    // Each piece stands under its own map's piece parent.
    Block* other = board->m_mapBlocks[1][0][0].Get();
    EXPECT_TRUE(other->transform().parent() == &board->m_mapObjects[1]->m_blockParent->transform());
}

TEST_F(UnitBoard, GetMapPosFramesThePlayableCells) {
    struct Case {
        int lowColumn, highColumn;
        float banner;
        Vec3 want;
    };
    for (const Case& c : {Case{2, 6, 0, {0, 0, 0}}, Case{0, 5, 0, {-1.5f, 0, 0}}, Case{0, 8, 0.5f, {0, -0.5f, 0}}}) {
        // Turns the holes of the row before back into playable tiles, so the rows do not add up.
        board->Reset();
        board->m_adsPos = {0, c.banner};
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j)
                if (j < c.lowColumn || j > c.highColumn) board->TileAt(Cell(j, i))->SetObstacle(nullptr, "", {}, {}, false);
        const Vec3 p = board->GetMapPos();
        EXPECT_NEAR(p.x, c.want.x, 1e-5) << c.lowColumn << ".." << c.highColumn;
        EXPECT_NEAR(p.y, c.want.y, 1e-5);
    }
    // No playable cell at all: only the banner offset.
    board->Reset();
    board->m_adsPos = {0, 0.25f};
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) board->TileAt(Cell(j, i))->SetObstacle(nullptr, "", {}, {}, false);
    EXPECT_EQ(board->GetMapPos(), (Vec3{0, -0.25f, 0}));
}

// 130 is an entrance and 131 an exit. Those without a number are paired in order along their
// lists: first with first, second with second.
TEST_F(UnitBoard, PortalsPairByPositionUnlessTheLevelNumberedThem) {
    auto portal = [&](int x, int y, int id) {
        // Entrances and exits are both entered in map 0's portal lists by this call, which is
        // where PortalTileCheck and the size check below find them.
        board->TileAt(Cell(x, y))->SetMidObstacle(MidEntry(id), board->m_midTileObsObjc, board->m_portals[0], {}, {});
        return board->TileAt(Cell(x, y));
    };
    Tile* in0 = portal(1, 0, 130);
    Tile* in1 = portal(2, 0, 130);
    Tile* in2 = portal(3, 0, 130);
    Tile* out0 = portal(1, 8, 131);
    Tile* out1 = portal(2, 8, 131);
    // The third entrance has no third exit to pair with, so a number other than 5 afterwards could
    // come just from the check overwriting it.
    in2->m_midObstacle.m_portalNum = 5;  // as the level reader sets a numbered portal
    board->PortalTileCheck();
    EXPECT_EQ(in0->m_midObstacle.m_portalNum, 0);
    EXPECT_EQ(out0->m_midObstacle.m_portalNum, 0);
    EXPECT_EQ(in1->m_midObstacle.m_portalNum, 1);
    EXPECT_EQ(out1->m_midObstacle.m_portalNum, 1);
    EXPECT_EQ(in2->m_midObstacle.m_portalNum, 5) << "a numbered entrance keeps its number";
    // An entrance on an End tile, an exit on a Start tile: those stop being ends.
    EXPECT_EQ(in0->m_tileType, TileType::None);
    EXPECT_EQ(out0->m_tileType, TileType::None);
    // Taking a portal off takes it off the list.
    in1->SetMidObstacle(MidEntry(130), board->m_midTileObsObjc, board->m_portals[0], {}, {});
    // Placing the same entry on the tile again removed it, so of the three entrances two are left
    // in the list.
    EXPECT_EQ(board->m_portals[0][0].size(), 2u);
}

// Leaves traces in every piece of state that is checked: a second map, a piece, a running drag,
// another selected map, a level name and a mission target.
TEST_F(UnitBoard, ResetLeavesMapZeroBuiltAndTheStateCleared) {
    State().s_missionSetting.m_mapCount = 2;
    board->SetTiles(1);
    Piece(0, 0, 1);
    Tile* oldTile = board->TileAt(Cell(0, 0));
    // A weak handle goes null if the tile is destroyed, so the comparison after the reset can't be
    // fooled by a new tile at the same address.
    engine::Weak<Tile> weakTile = oldTile;
    board->m_isDraging = true;
    State().s_selectedMapIndex = 1;
    State().s_loadMapName = "my level";
    board->m_missionObstacleIds[0].push_back(401);

    board->Reset();
    EXPECT_EQ(State().s_selectedMapIds, (std::vector<int>{0}));
    EXPECT_EQ(State().s_selectedMapIndex, 0);
    EXPECT_FALSE(board->m_isDraging);
    EXPECT_EQ(State().s_loadMapName, "");
    EXPECT_EQ(State().s_missionSetting.m_mapCount, 1);
    EXPECT_TRUE(board->m_missionObstacleIds[0].empty());
    EXPECT_EQ(board->TileAt(Cell(0, 0)), weakTile.Get()) << "tile objects are kept for the next board";
    EXPECT_FALSE(board->BlockAt(Cell(0, 0)));
    // The current tile grid must be map 0's own grid again, not a copy of it.
    EXPECT_TRUE(board->m_tiles.Is(board->m_mapTiles[0]));
}

// A board built on recycled tiles is the board a fresh build gives: nothing of the last
// level's layers, outlines, marker, wall or tweens survives, and map 1's tiles, not
// built this time, are out of sight.
TEST_F(UnitBoard, ResetReusesTilesAsNew) {
    State().s_missionSetting.m_mapCount = 2;
    board->SetTiles(1);
    // Counted with both maps built and before anything is put on the tiles, so whatever the reset
    // fails to remove shows up as a difference.
    const std::size_t fresh = engine.ObjectCount();
    Tile* t = board->TileAt(Cell(3, 3));
    t->SetObstacle(TileEntry(100, 1), board->m_tileObsObjc, {}, {}, false);  // a wall
    t->SetMidObstacle(MidEntry(305), board->m_midTileObsObjc, board->m_portals[0], {}, {});
    // A base tile spans several cells, so it leaves its parts on more than the tile it is placed
    // on.
    board->SetBaseTileWithDelete(Find(board->m_baseTileObstacles, 120, 1), board->TileAt(Cell(5, 5)), 0);
    board->SetOutLine();
    t->StartArrow();
    t->transform().SetLocalScale({0.5f, 0.5f, 1});
    // Runs for 5 s, far longer than the test. If it survived the reset, the frames run afterwards
    // would pull the scale away from 1.
    engine::DOScale(t->transform(), {2, 2, 1}, 5);
    engine::Weak<Tile> mapOneTile = board->m_mapTiles[1][0][0].Get();

    board->Reset();
    // Gives leftover tweens and delayed removals a few frames to show themselves before the tile
    // is examined.
    engine.RunFrames(3);
    ASSERT_EQ(board->TileAt(Cell(3, 3)), t);
    EXPECT_TRUE(t->m_isActive && t->m_isPassable);
    EXPECT_FALSE(t->m_obstacle.m_isInit || t->m_midObstacle.m_isInit || t->m_baseObstacle.m_isInit);
    EXPECT_FALSE(t->m_obstacleObjc || t->m_midObstacleObjc || t->m_baseObstacleObjc);
    EXPECT_TRUE(t->m_outline.empty());
    EXPECT_EQ(t->transform().localScale(), (Vec3{1, 1, 1})) << "its tweens went with the old board";
    EXPECT_FALSE(t->m_direction->activeSelf());
    // Reuse has to restore the marker's drawing order as well as hide it, or the next level would
    // draw it at the wrong depth.
    EXPECT_EQ(t->m_direction->GetComponent<engine::SpriteRenderer>()->sortingOrder, Tile::kMarkerOrder);
    EXPECT_FALSE(t->m_wallRenderer->enabled());
    EXPECT_TRUE(t->m_spriteRenderer->enabled());
    for (engine::Transform* child : board->TileAt(Cell(5, 5))->transform().children())
        EXPECT_EQ(child->gameObject().name(), "Sprite") << "nothing else hangs under a reused tile";
    // Map 1's tile must still exist but be out of sight, since the reset built map 0 alone.
    EXPECT_TRUE(mapOneTile) << "kept for when map 1 is built again";
    EXPECT_FALSE(mapOneTile->gameObject()->activeInHierarchy());
    // Only the marker and wall the tile made on the way are extra, and map 1's 81 tiles
    // wait hidden.
    EXPECT_EQ(engine.ObjectCount(), fresh + 2);
}

// The group lists belong to the current map. They are emptied and filled again from the grid on
// each switch, so groups placed on map 1 must vanish on map 0 and come back on the return.
TEST_F(UnitBoard, SetMapDataRebindsTheCurrentGridsAndRecordsTheirGroups) {
    State().s_missionSetting.m_mapCount = 2;
    board->SetTiles(1);
    board->SetMapData(1);
    // Is compares identity: the current grid has to be map 1's own, so that changes made through
    // it reach the map.
    ASSERT_TRUE(board->m_blocks.Is(board->m_mapBlocks[1]));
    EXPECT_TRUE(board->m_blockParent.Is(board->m_mapObjects[1]->m_blockParent.Get()));
    // Both groups cover two by two cells, the base tile from (3,3) and the big block from (6,6) to
    // (7,7), which makes the four entries expected in each list.
    board->SetBaseTileWithDelete(Find(board->m_baseTileObstacles, 120, 1), board->TileAt(Cell(3, 3)), 1);
    board->SetBigBlockWithDelete(Find(board->m_blockObstacles, 455, 3), Cell(6, 6), 1);

    board->SetMapData(0);
    EXPECT_TRUE(board->m_baseTileChecker.empty());
    EXPECT_TRUE(board->m_bigBlockChecker.empty());
    board->SetMapData(1);
    ASSERT_EQ(board->m_baseTileChecker.size(), 4u);
    ASSERT_EQ(board->m_bigBlockChecker.size(), 4u);
    // Rebuilt in scan order: the group's lowest, leftmost cell first.
    EXPECT_TRUE(SameCell(board->m_baseTileChecker.front().m_pos, Cell(3, 3)));
    EXPECT_TRUE(SameCell(board->m_bigBlockChecker.front().m_pos, Cell(6, 6)));
    EXPECT_TRUE(SameCell(board->m_bigBlockChecker.back().m_pos, Cell(7, 7)));
}

}  // namespace

namespace {

TEST_F(UnitBoard, TouchHandlersFollowTheBoardsActivation) {
    auto& gestures = engine::InputSystem::Of(engine).gestures();
    // Other listeners may be bound already, so the test compares with this count and not with
    // fixed numbers.
    const std::size_t bound = gestures.ListenerCount();
    EXPECT_TRUE(board->TouchHandlersBound());
    // Switching the board off must take away exactly one listener, and switching it on must add
    // exactly one. A handler left bound would still get touches for a hidden board, and one bound
    // twice would handle each touch twice.
    board->gameObject()->SetActive(false);
    EXPECT_FALSE(board->TouchHandlersBound());
    EXPECT_EQ(gestures.ListenerCount(), bound - 1);
    board->gameObject()->SetActive(true);
    EXPECT_TRUE(board->TouchHandlersBound());
    EXPECT_EQ(gestures.ListenerCount(), bound);
}

}  // namespace
