// A colour-changing cover counts for its goal once, in every way it leaves the board
// with its piece: broken in a group, made into a special, flown into one, turned by a
// rainbow. Played through the real tap on small boards.
#include "../clearing/TurnFixture.h"

using board::testing::TurnFixture;

namespace {

constexpr int kCoverId = 412;
constexpr int kCoverGoal = 10;

// Four colours, refilled with colour 0 only; around the given tokens a checkerboard of
// colours 2 and 3, which holds no group.
std::string CoverLevel(const std::function<std::string(int, int)>& at) {
    std::string pieces;
    for (int r = 8; r >= 0; --r)
        for (int c = 0; c < 9; ++c) {
            std::string t = at(c, r);
            if (t.empty()) t = (r + c) % 2 ? "2" : "3";
            pieces += t + (c < 8 ? " " : "\n");
        }
    std::string tiles = "S S S S S S S S S\n";
    for (int i = 0; i < 7; ++i) tiles += ". . . . . . . . .\n";
    tiles += "E E E E E E E E E\n";
    return "colours 4\nmoves 20\nscores 100 200 300\nweights 100 0 0 0\nsymbol v piece 412 1 code 1\n\nmap\nmission " +
           std::to_string(kCoverId) + " " + std::to_string(kCoverGoal) + "\nmission 0 99\ntiles\n" + tiles + "pieces\n" +
           pieces;
}

class CoverGoalTest : public TurnFixture {};

TEST_F(CoverGoalTest, ACoverCountsOnceHoweverItsPieceLeaves) {
    struct Case {
        const char* name;
        std::function<std::string(int, int)> at;
        int tapX, tapY;
    };
    const Case cases[] = {
        {"broken in a pair", [](int c, int r) { return c == 4 && r == 3 ? "1" : c == 4 && r == 4 ? "v" : ""; }, 4, 3},
        {"the tapped piece of five, made into a line",
         [](int c, int r) { return r == 0 && c == 0 ? "v" : r == 0 && c <= 4 ? "1" : ""; }, 0, 0},
        {"one of five, flown into the line",
         [](int c, int r) { return r == 0 && c == 2 ? "v" : r == 0 && c <= 4 ? "1" : ""; }, 0, 0},
        {"turned into a bomb by a rainbow",
         [](int c, int r) { return c == 4 && r == 4 ? "R1" : c == 5 && r == 4 ? "B" : c == 0 && r == 8 ? "v" : ""; }, 4,
         4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StartSource(CoverLevel(k.at), 9, 9);
        ASSERT_TRUE(board);
        engine::GameObject* screen = engine->CreateObject("GameCanvas");
        board->m_canvasGame.life = screen->Life();
        board->m_canvasGame.isActive = [] { return true; };
        ASSERT_TRUE(RunUntilRest());
        Tap(k.tapX, k.tapY);
        ASSERT_TRUE(RunUntilRest()) << Unsettled();
        int covers = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (const board::Block* b = board->BlockAt(board::testing::Cell(x, y)); b && b->IsChangeBlock()) ++covers;
        EXPECT_EQ(covers, 0) << Picture();
        EXPECT_EQ(board::PuzzleManager::MissionRules().GetMissionAllCount(kCoverId), kCoverGoal - 1);
    }
}

}  // namespace
