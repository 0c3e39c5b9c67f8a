// Scripted taps on small levels drawn here, with the board checked after each rest:
// falls under every gravity (one case turned four ways), big blocks of the sizes the
// shipped catalogue lacks, shuffles and the failure at the fifth shuffle in a row,
// refused taps, and the faults mended on the way. Holes, portals, refill and the 2 by 2
// block are fixture files (tests/fixtures/turn, FixtureLevelsTest).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "TurnFixture.h"
#include "engine/Log.h"
#include "engine/render/SpriteRenderer.h"

using namespace board;
using board::testing::Cell;
using board::testing::Rows;
using board::testing::TurnFixture;

namespace {

// A level source around the tile and piece grids (rows top first).
std::string Level(const std::string& tiles, const std::string& pieces, const std::string& extra = {},
                  const std::string& layers = {}, const std::string& head = "colours 4\n") {
    std::string s = head + "moves 40\nscores 100 200 300\nsymbol e piece 448 1\n" + extra + "map\nmission 0 99\ntiles\n" +
                    tiles + "pieces\n" + pieces;
    if (!layers.empty()) s += "layers\n" + layers;
    return s;
}

using Grid4 = std::map<std::pair<int, int>, std::string>;

Grid4 Read(const std::string& text, int h) {
    Grid4 g;
    std::istringstream in(text);
    int r = 0;
    for (std::string line; std::getline(in, line); ++r) {
        std::istringstream words(line);
        int x = 0;
        for (std::string w; words >> w; ++x) g[{x, h - 1 - r}] = w;
    }
    return g;
}

std::string Write(const Grid4& g, int w, int h) {
    std::string s;
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) s += (x ? " " : "") + g.at({x, y});
        s += "\n";
    }
    return s;
}

// The same board turned so that falling down becomes falling along `g` (square boards).
std::pair<int, int> Turned(int x, int y, int n, GravityType g) {
    switch (g) {
        case GravityType::Up: return {x, n - 1 - y};
        case GravityType::Left: return {y, x};
        case GravityType::Right: return {n - 1 - y, x};
        default: return {x, y};
    }
}

std::string Turn(const std::string& text, int n, GravityType g) {
    const Grid4 in = Read(text, n);
    Grid4 out;
    for (const auto& [cell, token] : in) out[Turned(cell.first, cell.second, n, g)] = token;
    return Write(out, n, n);
}

std::string Tiles(int n, const char* token) {
    std::string s;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) s += std::string(x ? " " : "") + token;
        s += "\n";
    }
    return s;
}

}  // namespace

class TurnTest : public TurnFixture {};

TEST_F(TurnTest, FallsUnderEveryGravity) {
    const std::string pieces = Rows({"1 2 3 1", "2 3 1 2", "0 0 3 2", "1 2 1 3"});
    const std::string after = Rows({". . 3 1", "1 2 1 2", "2 3 3 2", "1 2 1 3"});
    const std::pair<GravityType, const char*> gravities[] = {
        {GravityType::Down, "v"}, {GravityType::Up, "^"}, {GravityType::Left, "<"}, {GravityType::Right, ">"}};
    for (auto [g, token] : gravities) {
        SCOPED_TRACE(token);
        StartSource(Level(Tiles(4, token), Turn(pieces, 4, g)), 4, 4);
        ASSERT_EQ(Picture(), Turn(pieces, 4, g));
        const auto tap = Turned(0, 1, 4, g);
        Tap(tap.first, tap.second);
        ASSERT_TRUE(RunUntilRest());
        EXPECT_EQ(Picture(), Turn(after, 4, g));
        EXPECT_EQ(PuzzleManager::MissionRules().m_moveCount, 1);
        EXPECT_FALSE(board->m_isDraging);
    }
}

TEST_F(TurnTest, NewPiecesAtOneStartAreStaggered) {
    StartSource(Level(Rows({"S . .", ". . .", ". . ."}), Rows({"e 1 2", "e 2 1", "e 0 0"})), 3, 3);
    board->AddNewBlocks(board->StartTiles(), false);
    std::vector<float> delays;
    for (int y = 0; y < 3; ++y)
        if (Block* b = board->BlockAt(Cell(0, y))) delays.push_back(b->m_addDelay);
    std::sort(delays.begin(), delays.end());
    ASSERT_EQ(delays.size(), 3u);
    EXPECT_FLOAT_EQ(delays[0], 0);
    EXPECT_FLOAT_EQ(delays[1], 0.07f);
    EXPECT_FLOAT_EQ(delays[2], 0.14f);
}

namespace {

// Big blocks of the shipped catalogue are 2 by 2; the planner takes any footprint, so
// the tests add the other sizes.
void AddBigBlocks(PuzzleManager& board) {
    const specials::BlockObstacle* base = nullptr;
    for (const auto& e : board.m_blockObstacles)
        if (e.m_obstacleId == 455) base = &e;
    ASSERT_TRUE(base);
    specials::BlockObstacle wide = *base, tall = *base;
    wide.m_obstacleId = 490;
    wide.m_blockPos = {{0, 0}, {1, 0}};
    tall.m_obstacleId = 491;
    tall.m_blockPos = {{0, 0}, {0, 1}};
    board.m_blockObstacles.push_back(wide);
    board.m_blockObstacles.push_back(tall);
}

}  // namespace

TEST_F(TurnTest, BigBlocksFallAsOne) {
    struct Row {
        const char* name;
        const char* pieces;
        int tapX, tapY;
        const char* after;
    };
    const std::string extra = "symbol L piece 490 3\nsymbol T piece 491 3\n";
    const std::vector<Row> rows = {
        {"1 by 2", "L L 1 2\n3 1 2 1\n0 0 1 2\n1 2 2 1\n", 0, 1, ". . 1 2\nK K 2 1\n3 1 1 2\n1 2 2 1\n"},
        {"2 by 1", "T 3 1 2\nT 1 2 1\n0 0 1 2\n1 2 2 1\n", 0, 1, ". . 1 2\nK 3 2 1\nK 1 1 2\n1 2 2 1\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        StartSource(Level(Tiles(4, "."), r.pieces, extra), 4, 4, 1, AddBigBlocks);
        Tap(r.tapX, r.tapY);
        ASSERT_TRUE(RunUntilRest());
        EXPECT_EQ(Picture(), r.after);
        // The records moved with the block: its first record is its new lowest cell.
        ASSERT_FALSE(board->m_bigBlockChecker.empty());
        EXPECT_TRUE(board->BlockAt(board->m_bigBlockChecker.front().m_pos));
    }
}

TEST_F(TurnTest, ShuffleUntilAGroupExists) {
    StartSource(Level(Rows({"W W W W", "W W W W", "W W W W", ". . . ."}), Rows({". . . .", ". . . .", ". . . .", "0 1 0 1"})),
                4, 4, 3);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_FALSE(board->m_isDraging);
    EXPECT_EQ(board->m_shuffleCount, 0);
    EXPECT_TRUE(board->ShuffleCheck());
    std::string row = Picture().substr(Picture().rfind('\n', Picture().size() - 2) + 1);
    std::sort(row.begin(), row.end());
    EXPECT_EQ(row, "\n   0011") << "a shuffle keeps every colour";
}

TEST_F(TurnTest, TheFifthShuffleInARowFailsTheLevel) {
    // After the tap no two movable pieces are neighbours: no shuffle can make a group.
    StartSource(Level(Rows({". W . W", "W W W .", ". . W W"}), Rows({"1 . 2 .", ". . . 3", "0 0 . ."})), 4, 3);
    Tap(0, 0);
    ASSERT_TRUE(RunUntilRest(120));
    EXPECT_EQ(board->m_failedShownCount, 1) << Picture();
    EXPECT_EQ(board->m_shuffleCount, 0);
    EXPECT_TRUE(board->m_isDraging) << "the failure step keeps the board locked";
    std::string pieces = Picture();
    std::erase_if(pieces, [](char c) { return c != '1' && c != '2' && c != '3'; });
    std::sort(pieces.begin(), pieces.end());
    EXPECT_EQ(pieces, "123");
    // Taking the continue offer on a board with no move shuffles it again at once.
    board->SetContinue();
    EXPECT_TRUE(board->m_isShuffling);
}

TEST_F(TurnTest, RefusedTapsChangeNothing) {
    const std::string extra = "symbol c piece 401 1\n";
    StartSource(Level(Tiles(4, "."), Rows({"1 2 3 1", "2 3 c 2", "0 0 3 2", "1 2 1 3"}), extra), 4, 4);
    const std::uint64_t before = BoardHash(*board);
    Tap(3, 0);  // a lone piece: it wobbles
    EXPECT_FALSE(board->m_isDraging);
    Tap(2, 2);  // a crate
    EXPECT_FALSE(board->m_isDraging);
    EXPECT_TRUE(RunUntilRest());
    EXPECT_EQ(BoardHash(*board), before);
    EXPECT_EQ(PuzzleManager::MissionRules().m_moveCount, 0);

    // A tap while a turn runs is refused.
    Tap(0, 1);
    EXPECT_TRUE(board->m_isDraging);
    const int moves = PuzzleManager::MissionRules().m_moveCount;
    Tap(2, 0);
    EXPECT_EQ(PuzzleManager::MissionRules().m_moveCount, moves);
    EXPECT_TRUE(RunUntilRest());
}

TEST_F(TurnTest, ARefusedTouchReleasedOffTheBoardTapsNothing) {
    const std::string extra = "symbol c piece 401 1\n";
    StartSource(Level(Tiles(4, "."), Rows({"1 2 3 1", "2 3 c 2", "0 0 3 2", "1 2 1 3"}), extra), 4, 4);
    auto& input = engine::InputSystem::Of(*engine);
    // A group is highlighted, then released on a lone piece: only a wobble.
    input.PointerDown(ScreenOf(Cell(0, 1)));
    engine->Step();
    input.PointerMove(ScreenOf(Cell(3, 0)));
    engine->Step();
    input.PointerUp(ScreenOf(Cell(3, 0)));
    engine->Step();
    ASSERT_TRUE(RunUntilRest());
    const std::uint64_t before = BoardHash(*board);
    // A touch that starts on the crate and is released off the board.
    input.PointerDown(ScreenOf(Cell(2, 2)));
    engine->Step();
    input.PointerMove({20, 20});
    engine->Step();
    input.PointerUp({20, 20});
    engine->Step();
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(BoardHash(*board), before) << "the group of the earlier touch was tapped";
    EXPECT_EQ(PuzzleManager::MissionRules().m_moveCount, 0);
}

TEST_F(TurnTest, GroupsOfFiveSevenAndNineMakeTheirSpecials) {
    struct Row {
        const char* name;
        const char* pieces;
        std::string made;  // tokens the tapped cell may show
    };
    const std::vector<Row> rows = {
        {"five: a line", "1 2 3 1\n2 3 1 2\n0 0 0 2\n0 0 1 3\n", "HV"},
        {"seven: a bomb", "1 0 3 1\n2 0 1 2\n0 0 0 2\n0 0 1 3\n", "B"},
        {"nine: a rainbow", "1 2 3 1\n0 0 0 2\n0 0 0 2\n0 0 0 3\n", "R"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        StartSource(Level(Tiles(4, "."), r.pieces), 4, 4);
        Tap(0, 0);
        ASSERT_TRUE(RunUntilRest());
        const Block* made = board->BlockAt(Cell(0, 0));
        ASSERT_TRUE(made);
        const std::string picture = Picture();
        const char token = picture[picture.size() - 8];
        EXPECT_NE(r.made.find(token), std::string::npos) << picture;
    }
}

TEST_F(TurnTest, AStartAskedForDuringATurnDoesNotOpenTheBoardEarly) {
    StartSource(Level(Tiles(4, "."), Rows({"1 2 3 1", "2 3 1 2", "0 0 3 2", "1 2 1 3"})), 4, 4);
    Tap(0, 1);
    board->MovingBlock(true);  // as the next-map step or a booster would
    int opened = 0;
    for (int i = 0; i < 600 && !board->IsResting(); ++i) {
        engine->Step();
        if (!board->m_isDraging && !board->IsResting()) ++opened;
    }
    EXPECT_EQ(opened, 0) << "input opened while the turn was still running";
    EXPECT_TRUE(RunUntilRest());
}

TEST_F(TurnTest, TheEscapeLaneOpensWhenNoEscapePieceIsLeft) {
    StartSource(Level(Rows({"S . .", ". . .", ". . ."}), Rows({"1 1 2", "2 0 1", "0 2 1"})), 3, 3);
    board->m_lastEscapeBlockX = 0;
    board->AddNewBlocks(board->StartTiles(), false);
    EXPECT_EQ(board->m_lastEscapeBlockX, -1);
}

TEST_F(TurnTest, APortalPassesAPieceWhoseFadeEndedAHairBelowOne) {
    const std::string extra = "symbol pi mid 130 1 portal 0\nsymbol po mid 131 1 portal 0\n";
    StartSource(Level(Tiles(3, "."), Rows({"1 1 e", "2 0 e", "0 1 e"}), extra, Rows({". . po", ". . .", "pi . ."})), 3, 3);
    Block* entering = board->BlockAt(Cell(0, 0));
    ASSERT_TRUE(entering);
    entering->m_renderer->color.a = 0.9995f;
    board->AddNewBlocks(board->StartTiles(), false);
    EXPECT_FALSE(board->BlockAt(Cell(0, 0)) == entering) << "the piece on the entrance did not pass";
    ASSERT_TRUE(RunUntilRest());
}
