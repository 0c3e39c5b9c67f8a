// The multi-cell builders: whole groups placed from their anchor, removed by a second
// placement over them, renumbered so numbers stay dense, and their goal candidates.
#include <gtest/gtest.h>

#include "BoardFixture.h"

using namespace board;
using board::testing::BoardFixture;
using board::testing::Cell;

namespace {

class BuildersTest : public BoardFixture {
protected:
    Tile* At(int x, int y) { return board->TileAt(Cell(x, y)); }
    int Square() { return Find(board->m_baseTileObstacles, 120, 1); }
    void Place(int x, int y, int entry) { board->SetBaseTileWithDelete(entry, At(x, y), 0); }
    std::vector<std::pair<int, std::pair<int, int>>> Records() {
        std::vector<std::pair<int, std::pair<int, int>>> out;
        for (const BaseTile& r : board->m_baseTileChecker) out.push_back({r.m_baseNum, {Column(r.m_pos), Row(r.m_pos)}});
        return out;
    }
};

TEST_F(BuildersTest, ABaseGroupIsPlacedWholeAndRemovedWhole) {
    board->m_findTileNum = 5;
    Place(8, 8, Square());
    EXPECT_TRUE(board->m_baseTileChecker.empty()) << "a footprint off the board changes nothing";
    EXPECT_EQ(board->m_findTileNum, 5);

    Place(0, 0, Square());
    using R = std::vector<std::pair<int, std::pair<int, int>>>;
    EXPECT_EQ(Records(), (R{{5, {1, 0}}, {5, {0, 1}}, {5, {1, 1}}, {5, {0, 0}}}));
    for (Vec2 c : {Cell(0, 0), Cell(1, 0), Cell(0, 1), Cell(1, 1)}) {
        EXPECT_EQ(board->TileAt(c)->m_findNum, 5);
        EXPECT_TRUE(board->IsBaseTile(c));
    }
    EXPECT_TRUE(At(0, 0)->m_baseObstacleObjc);
    EXPECT_FALSE(At(1, 1)->m_baseObstacleObjc);
    EXPECT_EQ(board->m_findTileNum, 6);
    EXPECT_EQ(board->m_missionObstacleIds[0], (std::vector<int>{120})) << "a multi-cell base is a goal candidate";

    Place(0, 0, Square());
    EXPECT_TRUE(board->m_baseTileChecker.empty());
    for (Vec2 c : {Cell(0, 0), Cell(1, 0), Cell(0, 1), Cell(1, 1)}) {
        EXPECT_EQ(board->TileAt(c)->m_findNum, -1);
        EXPECT_FALSE(board->IsBaseTile(c));
    }
    EXPECT_FALSE(At(0, 0)->m_baseObstacleObjc);
    EXPECT_EQ(board->m_findTileNum, 5);
    EXPECT_TRUE(board->m_missionObstacleIds[0].empty()) << "the last instance gone, the candidate goes";
}

TEST_F(BuildersTest, RemovingGroupsRenumbersTheOthers) {
    // Groups 3 to 9; a footprint meeting 3 and 7 (gathered in that order) removes both,
    // and every higher number falls by one per removed group below it.
    const int column = Find(board->m_baseTileObstacles, 121, 1);  // 1 by 2
    board->m_findTileNum = 3;
    Place(0, 0, column);  // 3
    Place(4, 0, column);  // 4
    Place(6, 0, column);  // 5
    Place(8, 0, column);  // 6
    Place(1, 0, column);  // 7
    Place(4, 4, column);  // 8
    Place(6, 4, column);  // 9
    ASSERT_EQ(board->m_findTileNum, 10);
    const int row = Find(board->m_baseTileObstacles, 122, 1);  // 2 by 1, meets (0, 0) and (1, 0)
    Place(0, 0, row);
    EXPECT_EQ(board->m_findTileNum, 8);
    EXPECT_EQ(At(4, 0)->m_findNum, 3) << "4 falls past the removed 3";
    EXPECT_EQ(At(6, 0)->m_findNum, 4);
    EXPECT_EQ(At(8, 0)->m_findNum, 5);
    EXPECT_EQ(At(4, 4)->m_findNum, 6) << "8 falls past both removed groups";
    EXPECT_EQ(At(6, 4)->m_findNum, 7);
    EXPECT_EQ(At(6, 5)->m_findNum, 7);
    EXPECT_FALSE(board->IsBaseTile(Cell(0, 0)));
    EXPECT_FALSE(board->IsBaseTile(Cell(1, 1)));
    for (const BaseTile& r : board->m_baseTileChecker)
        EXPECT_EQ(r.m_baseNum, board->TileAt(r.m_pos)->m_findNum) << "records and marks agree";
}

TEST_F(BuildersTest, ABigBlockFillsItsFootprintAndLeavesItEmptyWhenRemoved) {
    const int box = Find(board->m_blockObstacles, 450, 4);
    board->m_bigBlockNum = 2;
    Piece(3, 3, 1);  // a piece already standing where the block goes
    engine::Weak<Block> old = board->BlockAt(Cell(3, 3));
    board->SetBigBlockWithDelete(box, Cell(2, 2), 0);
    EXPECT_FALSE(old) << "the piece that stood in the footprint is replaced, not left behind";
    Block* anchor = board->BlockAt(Cell(2, 2));
    ASSERT_TRUE(anchor);
    for (Vec2 c : {Cell(2, 2), Cell(3, 2), Cell(2, 3), Cell(3, 3)}) {
        Block* b = board->BlockAt(c);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->m_bigBlockNum, 2);
        EXPECT_TRUE(b->m_obstacle.m_isBigBlock);
        EXPECT_EQ(b->m_obstacleObjc.Get() != nullptr, b == anchor) << "only the anchor carries the picture";
    }
    EXPECT_TRUE(anchor->m_bigBoxObjc) << "the box controller sits in the anchor's picture";
    EXPECT_EQ(board->m_bigBlockChecker.size(), 4u);
    EXPECT_TRUE(SameCell(board->m_bigBlockChecker.back().m_pos, Cell(2, 2))) << "the anchor's record comes last";
    EXPECT_EQ(board->m_missionObstacleIds[0], (std::vector<int>{450}));
    EXPECT_EQ(board->m_missionObstacles[0].size(), 1u) << "only the anchor takes part in the goal bookkeeping";

    board->SetBigBlockWithDelete(box, Cell(3, 3), 0);  // meets the block: removes it
    for (Vec2 c : {Cell(2, 2), Cell(3, 2), Cell(2, 3), Cell(3, 3)}) EXPECT_FALSE(board->BlockAt(c));
    EXPECT_TRUE(board->m_bigBlockChecker.empty());
    EXPECT_EQ(board->m_bigBlockNum, 2);
    EXPECT_TRUE(board->m_missionObstacleIds[0].empty());
    board->SetBigBlockWithDelete(box, Cell(8, 8), 0);
    EXPECT_FALSE(board->BlockAt(Cell(8, 8))) << "a footprint off the board changes nothing";
}

TEST_F(BuildersTest, GoalCandidatesOfTileAndPieceLayers) {
    // The first present layer of a tile counts: a wall over a breakable base registers nothing.
    Tile* walled = At(1, 1);
    walled->SetObstacle(TileEntry(100, 1), board->m_tileObsObjc, {}, {}, false);
    board->SetObstacleTileToggle(Cell(1, 1), 0);
    EXPECT_TRUE(board->m_missionObstacleIds[0].empty());

    // Three floors of one id: one candidate, three instances.
    for (int x = 2; x < 5; ++x) {
        At(x, 1)->SetObstacle(TileEntry(101, 1), board->m_tileObsObjc, {}, {}, false);
        board->SetObstacleTileToggle(Cell(x, 1), 0);
    }
    EXPECT_EQ(board->m_missionObstacleIds[0], (std::vector<int>{101}));
    EXPECT_EQ(board->m_missionObstacles[0].size(), 3u);

    // An escape start registers the escape pieces it makes, not its own id.
    At(5, 8)->SetMidObstacle(MidEntry(133), board->m_midTileObsObjc, board->m_portals[0], {}, {});
    board->SetObstacleTileToggle(Cell(5, 8), 0);
    EXPECT_EQ(board->m_missionObstacleIds[0], (std::vector<int>{101, 440}));

    // A goal piece registers its template id; a breakable piece layer its own.
    Block* goal = Piece(6, 6, 440);
    goal->m_blockType = BlockType::Escape;
    goal->ChangeGoalBlock("blk_escape", false);
    board->SetObstacleBlockToggle(Cell(6, 6), 0);
    PieceWith(7, 6, 2, 401, 2);
    board->SetObstacleBlockToggle(Cell(7, 6), 0);
    EXPECT_EQ(board->m_missionObstacleIds[0], (std::vector<int>{101, 440, 401}));

    // Removing: an instance whose layer is gone leaves; the id stays while one remains.
    Tile* floor = At(2, 1);
    floor->m_obstacle.m_isInit = false;
    State().s_selectedMapIndex = 0;
    board->RemoveObstacle(&floor->m_obstacle, 101);
    EXPECT_EQ(board->m_missionObstacles[0].size(), 5u);
    EXPECT_EQ(board->m_missionObstacleIds[0].front(), 101);
}

}  // namespace
