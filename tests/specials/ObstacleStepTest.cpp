// The end-of-turn obstacle step, one fixture per kind of obstacle: the board before
// and after one step (the turn is held off so the step's own changes are seen).
#include <functional>

#include "SpecialsFixture.h"
#include "engine/GameObject.h"

using namespace board;
using board::testing::Cell;
using specials::testing::SpecialsFixture;

namespace {

class ObstacleStepTest : public SpecialsFixture {
public:
    void SetUp() override {
        SpecialsFixture::SetUp();
        board->m_isRunningCoroutine = true;  // the turn would settle the board again
    }
    // The sums of the spreading kinds, as the turn takes them when the move begins.
    struct Sums {
        std::vector<int> blockIds, blockHp, tileIds, tileHp;
    };
    Sums Snapshot() const {
        Sums s;
        auto add = [](std::vector<int>& ids, std::vector<int>& hp, int id, int h) {
            auto it = std::find(ids.begin(), ids.end(), id);
            if (it == ids.end()) {
                ids.push_back(id);
                hp.push_back(h);
            } else {
                hp[static_cast<std::size_t>(it - ids.begin())] += h;
            }
        };
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                if (const Tile* t = board->TileAt(Cell(x, y)); t && t->SpreadNum() >= 0)
                    add(s.tileIds, s.tileHp, t->SpreadNum(), t->m_obstacle.m_obstacleHp);
                if (const Block* b = board->BlockAt(Cell(x, y)); b && b->IsSpreadBlock() && !b->IsMovingBlock())
                    add(s.blockIds, s.blockHp, b->SpreadNum(), b->m_obstacleHp);
            }
        return s;
    }
    void Step(const Sums& atStart) {
        board->DoSomeObstacle(atStart.blockIds, atStart.blockHp, atStart.tileIds, atStart.tileHp);
        engine.RunSeconds(1.2f);
        EXPECT_FALSE(board->IsObstacleStepRunning());
    }
    void Step() { Step(Snapshot()); }
    int Layered(int id) const {
        int n = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (const Block* b = board->BlockAt(Cell(x, y));
                    b && b->m_obstacle.m_isInit && b->m_obstacle.m_obstacleId == id)
                    ++n;
        return n;
    }
    // Every piece object of the board is in the grid: none left behind on screen.
    void ExpectNoStrayPieces() {
        int inGrid = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (board->BlockAt(Cell(x, y))) ++inGrid;
        int objects = 0;
        for (Block* b : engine.FindObjectsOfType<Block>())
            if (b->transform().parent() == &board->m_blockParent->transform()) ++objects;
        EXPECT_EQ(objects, inGrid);
    }
};

TEST_F(ObstacleStepTest, AnOpenedBoxIsMarkedThenClosesTheNextMove) {
    Fill();
    Block* box = board->BlockAt(Cell(2, 2));
    box->SetObstacle(PieceEntry(404, 2), board->m_blockObsObjc, true, nullptr, false, 0);
    box->m_obstacle.m_isOpen = true;  // a hit opened it
    box->m_obstacleHp = 1;
    Step();
    EXPECT_TRUE(box->m_obstacle.m_isOpenBreakable);
    EXPECT_TRUE(box->m_obstacle.m_isOpen);
    Step();
    EXPECT_FALSE(box->m_obstacle.m_isOpen);
    EXPECT_EQ(box->m_obstacleHp, 2);
}

TEST_F(ObstacleStepTest, ACrownBoxOpensAndClosesEveryStep) {
    Fill();
    Block* crown = board->BlockAt(Cell(3, 3));
    crown->SetObstacle(PieceEntry(405, 1), board->m_blockObsObjc, true, nullptr, false, 0);
    const bool open = crown->m_obstacle.m_isOpen;
    Step();
    EXPECT_NE(crown->m_obstacle.m_isOpen, open);
    Step();
    EXPECT_EQ(crown->m_obstacle.m_isOpen, open);
}

TEST_F(ObstacleStepTest, ATimeBombCountsDownThenCoversItsNeighbours) {
    SetGoals({411});
    Fill();
    Block* bomb = board->BlockAt(Cell(4, 4));
    bomb->SetObstacle(PieceEntry(463, 1), board->m_blockObsObjc, true, nullptr, false, 0);
    bomb->m_obstacle.m_timeCount = 2;
    // Around it: a special and a piece with a layer of its own are left alone.
    Special(5, 5, BlockType::Bomb);
    board->BlockAt(Cell(3, 3))->SetObstacle(PieceEntry(400, 1), board->m_blockObsObjc, true, nullptr, false, 0);
    Step();
    EXPECT_EQ(bomb->m_obstacle.m_timeCount, 1);
    Step();
    EXPECT_EQ(bomb->m_obstacle.m_timeCount, 0);
    EXPECT_EQ(Layered(411), 0);
    Step();
    EXPECT_EQ(bomb->m_blockIndex, 3) << "the bomb gives back its colour";
    EXPECT_EQ(bomb->m_obstacle.m_obstacleId, 411);
    EXPECT_EQ(Layered(411), 1 + 6);
    EXPECT_EQ(Left(411), kGoalStart + 7) << "every cover made is one more to clear";
    EXPECT_EQ(board->BlockAt(Cell(3, 3))->m_obstacle.m_obstacleId, 400);
    EXPECT_FALSE(board->BlockAt(Cell(5, 5))->m_obstacle.m_isInit);
}

TEST_F(ObstacleStepTest, ATimeBombWithoutAColourGivesBackALevelColour) {
    Fill();
    specials::BlockObstacle colourless = *PieceEntry(460, 1);
    colourless.m_blockIndex = -1;
    Block* bomb = board->BlockAt(Cell(4, 4));
    bomb->SetObstacle(&colourless, board->m_blockObsObjc, true, nullptr, false, 0);
    bomb->m_obstacle.m_timeCount = 0;
    Step();
    EXPECT_GE(bomb->m_blockIndex, 0);
    EXPECT_LT(bomb->m_blockIndex, 6);
}

TEST_F(ObstacleStepTest, BubblesAppearOnTheirStartWhenTheDrawPasses) {
    SetGoals({409});
    Fill();
    Tile* start = board->TileAt(Cell(2, 8));
    start->SetMidObstacle(MidEntry(135), board->m_midTileObsObjc, board->m_portals[0], nullptr, nullptr);
    start->m_midObstacle.m_addRatio = 100;  // the draw is at most 99
    Step();
    EXPECT_EQ(Layered(409), 0);
    start->m_midObstacle.m_addRatio = -1;
    Step();
    EXPECT_EQ(Layered(409), 1);
    EXPECT_EQ(board->BlockAt(Cell(2, 8))->m_obstacle.m_obstacleId, 409);
}

TEST_F(ObstacleStepTest, ABubbleOnItsExitLosesTheLevelAndOnlyAPresentExitCounts) {
    Fill();
    Tile* exit = board->TileAt(Cell(2, 0));
    exit->SetMidObstacle(MidEntry(136), board->m_midTileObsObjc, board->m_portals[0], nullptr, nullptr);
    board->BlockAt(Cell(2, 0))->SetObstacle(PieceEntry(409, 1), board->m_blockObsObjc, true, nullptr, false, 0);
    exit->m_midObstacle.m_isInit = false;  // removed: its flag is stale
    Step();
    EXPECT_EQ(board->m_failedShownCount, 0);
    exit->m_midObstacle.m_isInit = true;
    board->DoSomeObstacle({}, {}, {}, {});
    EXPECT_FALSE(board->IsObstacleStepRunning()) << "no timed part, no restart";
    engine.RunSeconds(2);
    EXPECT_EQ(board->m_failedShownCount, 1);
}

TEST_F(ObstacleStepTest, BeltsCarryTheirPiecesAndTheLineEndComesBackAtItsHead) {
    Fill();
    for (int x = 0; x < 4; ++x)
        board->TileAt(Cell(x, 1))->SetObstacle(TileEntry(105, 1), board->m_tileObsObjc, nullptr, nullptr, false);
    std::vector<int> before;
    for (int x = 0; x < 4; ++x) before.push_back(board->BlockAt(Cell(x, 1))->m_blockIndex);
    Step();
    for (int x = 0; x < 4; ++x) {
        Block* b = board->BlockAt(Cell(x, 1));
        ASSERT_TRUE(b) << x;
        EXPECT_EQ(b->m_blockIndex, before[static_cast<std::size_t>((x + 3) % 4)]) << x;
        EXPECT_TRUE(SameCell(b->m_curPos, Cell(x, 1)));
    }
    ExpectNoStrayPieces();
}

TEST_F(ObstacleStepTest, TwoBeltsIntoOneCellLeaveNoPieceBehind) {
    Fill();
    // A Y of belts: (0, 1) and (2, 1) both lead into (1, 1), which climbs to (1, 2)
    // and ends there.
    board->TileAt(Cell(0, 1))->SetObstacle(TileEntry(105, 1), board->m_tileObsObjc, nullptr, nullptr, false);
    board->TileAt(Cell(2, 1))->SetObstacle(TileEntry(106, 1), board->m_tileObsObjc, nullptr, nullptr, false);
    board->TileAt(Cell(1, 1))->SetObstacle(TileEntry(103, 1), board->m_tileObsObjc, nullptr, nullptr, false);
    board->TileAt(Cell(1, 2))->SetObstacle(TileEntry(103, 1), board->m_tileObsObjc, nullptr, nullptr, false);
    Block* first = board->BlockAt(Cell(0, 1));
    Step();
    EXPECT_EQ(board->BlockAt(Cell(1, 1)), first) << "the first belt takes the shared cell";
    EXPECT_TRUE(board->BlockAt(Cell(1, 2)));
    ExpectNoStrayPieces();
}

// Movers step only when one of them faces a piece to trade places with; then every
// mover goes, into an empty cell too. Each case: the movers (cell, facing right or
// left, and the column it stands in after one step), the cells emptied and the holes.
TEST_F(ObstacleStepTest, MoversStepWhenOneFacesAPieceAndThenAllGo) {
    struct Mover {
        int x, y;
        bool right;
        int toX;
    };
    struct Case {
        const char* name;
        std::vector<Mover> movers;
        std::vector<std::pair<int, int>> emptied, holes;
    };
    const Case cases[] = {
        {"a piece ahead: they swap", {{2, 2, true, 3}}, {}, {}},
        {"only an empty cell ahead: it stays", {{2, 2, true, 2}}, {{3, 2}}, {}},
        {"one faces a piece, so the other walks into its gap", {{2, 2, true, 3}, {6, 5, true, 7}}, {{7, 5}}, {}},
        {"two facing each other stay", {{2, 2, true, 2}, {3, 2, false, 3}}, {}, {}},
        {"a hole ahead: it stays", {{2, 2, true, 2}}, {}, {{3, 2}}},
        {"at the edge it stays, the one facing a piece goes", {{8, 4, true, 8}, {1, 1, false, 0}}, {}, {}},
        // Two heading for one empty cell once the step runs: the first takes it.
        {"two into one gap: one goes, the other waits", {{6, 6, true, 7}, {8, 6, false, 8}, {1, 1, true, 2}},
         {{7, 6}}, {}},
    };
    auto take = [this](int x, int y) {
        engine.DestroyImmediate(board->BlockAt(Cell(x, y))->gameObject());
        board->SetBlockAt(Cell(x, y), nullptr);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                if (board->BlockAt(Cell(x, y))) take(x, y);
                board->TileAt(Cell(x, y))->m_isActive = true;
            }
        Fill();
        for (auto [x, y] : c.emptied) take(x, y);
        for (auto [x, y] : c.holes) {
            take(x, y);
            board->TileAt(Cell(x, y))->m_isActive = false;
        }
        std::vector<Block*> pieces;
        for (const Mover& m : c.movers) {
            Block* b = board->BlockAt(Cell(m.x, m.y));
            b->SetObstacle(PieceEntry(m.right ? 410 : 416, 1), board->m_blockObsObjc, true, nullptr, false, 0);
            pieces.push_back(b);
        }
        Step();
        for (std::size_t k = 0; k < c.movers.size(); ++k) {
            const Mover& m = c.movers[k];
            EXPECT_EQ(board->BlockAt(Cell(m.toX, m.y)), pieces[k]) << "the mover from " << m.x << "," << m.y;
            EXPECT_TRUE(SameCell(pieces[k]->m_curPos, Cell(m.toX, m.y)));
        }
        ExpectNoStrayPieces();
    }
}

TEST_F(ObstacleStepTest, ASpreadingObstacleGrowsByOnePieceUnlessItWasHit) {
    SetGoals({414});
    Fill();
    board->BlockAt(Cell(4, 4))->SetObstacle(PieceEntry(414, 1), board->m_blockObsObjc, true, nullptr, false, 0);
    const Sums atStart = Snapshot();
    Step(atStart);
    EXPECT_EQ(Layered(414), 2);
    EXPECT_EQ(Left(414), kGoalStart + 1);
    // One of them took a hit during the move: the kind does not spread.
    Sums hurt = Snapshot();
    hurt.blockHp[0] += 1;
    Step(hurt);
    EXPECT_EQ(Layered(414), 2);
}

TEST_F(ObstacleStepTest, EverySpreadingKindGetsItsTurn) {
    Fill();
    specials::BlockObstacle second = *PieceEntry(414, 1);
    second.m_obstacleId = 470;
    board->m_blockObstacles.push_back(second);
    board->BlockAt(Cell(1, 1))->SetObstacle(PieceEntry(414, 1), board->m_blockObsObjc, true, nullptr, false, 0);
    board->BlockAt(Cell(7, 7))->SetObstacle(&board->m_blockObstacles.back(), board->m_blockObsObjc, true, nullptr,
                                            false, 0);
    Step();
    EXPECT_EQ(Layered(414), 2);
    EXPECT_EQ(Layered(470), 2);
}

// A spreading tile counts toward its kind only under a piece the scan does not leave
// early. The move began with every tile counted, so one tile under an empty cell, a
// box, a crown box or a bubble start whose draw passed keeps the kind from spreading.
TEST_F(ObstacleStepTest, SpreadingTilesRestWhileOneIsUnderACellTheScanLeaves) {
    struct Case {
        const char* name;
        std::function<void(Block*, Tile*)> second;  // the piece and tile of the second moss
        bool spreads;
    };
    auto bubbleStart = [this](Tile* t, float ratio) {
        t->SetMidObstacle(MidEntry(135), board->m_midTileObsObjc, board->m_portals[0], nullptr, nullptr);
        t->m_midObstacle.m_addRatio = ratio;
    };
    auto layer = [this](Block* b, int id, int hp) {
        b->SetObstacle(PieceEntry(id, hp), board->m_blockObsObjc, true, nullptr, false, 0);
    };
    const Case cases[] = {
        {"both under plain pieces", [](Block*, Tile*) {}, true},
        {"under a time bomb, which the scan goes on past", [&](Block* b, Tile*) { layer(b, 463, 1); }, true},
        {"under a bubble start whose draw failed", [&](Block*, Tile* t) { bubbleStart(t, 100); }, true},
        {"under an empty cell",
         [this](Block* b, Tile* t) {
             engine.DestroyImmediate(b->gameObject());
             board->SetBlockAt(t->m_tilePos, nullptr);
         },
         false},
        {"under an openable box", [&](Block* b, Tile*) { layer(b, 404, 2); }, false},
        {"under a crown box", [&](Block* b, Tile*) { layer(b, 405, 1); }, false},
        {"under a bubble start whose draw passed", [&](Block*, Tile* t) { bubbleStart(t, -1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                if (Block* b = board->BlockAt(Cell(x, y))) {
                    engine.DestroyImmediate(b->gameObject());
                    board->SetBlockAt(Cell(x, y), nullptr);
                }
                board->TileAt(Cell(x, y))->Reset();
            }
        Fill();
        for (int k : {4, 6})
            board->TileAt(Cell(k, k))->SetObstacle(TileEntry(107, 1), board->m_tileObsObjc, nullptr, nullptr, false);
        const Sums atStart = Snapshot();  // as the move began: both tiles
        c.second(board->BlockAt(Cell(6, 6)), board->TileAt(Cell(6, 6)));
        Step(atStart);
        int moss = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (board->TileAt(Cell(x, y))->SpreadNum() == 107) ++moss;
        EXPECT_EQ(moss, c.spreads ? 3 : 2);
    }
}

TEST_F(ObstacleStepTest, AQuietBoardHandsTheTurnBackAfterATenth) {
    Fill();
    // As the turn calls it at the first rest of a move.
    board->m_isRunningCoroutine = false;
    board->m_isDoSomeBlocks = true;
    board->DoSomeObstacle({}, {}, {}, {});
    engine.RunSeconds(0.08f);
    EXPECT_TRUE(board->IsObstacleStepRunning());
    engine.RunSeconds(0.05f);
    EXPECT_FALSE(board->IsObstacleStepRunning());
    engine.RunSeconds(1);
    EXPECT_FALSE(board->m_isDoSomeBlocks) << "the turn settled again and ended the move";
}

}  // namespace
