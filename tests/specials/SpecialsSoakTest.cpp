// Every turn rests with the specials, goals and obstacles at work: seeded random taps
// on every shipped level, specials tapped as often as groups, the game screen shown
// so goals count and levels end.
#include "../clearing/TurnFixture.h"

using board::testing::TurnFixture;

namespace {

// One test plays all its levels on a single instance, so both counters add up across levels.
class SpecialsSoakTest : public TurnFixture {
public:
    // Taps a special on the board when the draw says so and there is one, else a
    // group; false when the turn did not rest.
    ::testing::AssertionResult Play(int level, std::uint64_t seed, int taps) {
        // The taps have their own generator derived from the level's seed, so a reported level,
        // seed and tap number can be replayed; seed 1001 gives 31038.
        engine::Random pick(seed * 31 + 7);
        // Used for the first opening and after each completed level, so the screen and hooks are
        // set again each time. A reopened level starts from the same seed, but the tap generator
        // carries on and the taps differ.
        auto start = [&] {
            StartShipped(level, seed);
            screen = engine->CreateObject("GameCanvas");
            board->m_canvasGame.life = screen->Life();
            board->m_canvasGame.isActive = [] { return true; };
            return RunUntilRest(60);
        };
        if (!start()) return ::testing::AssertionFailure() << "level " << level << " did not open";
        for (int tap = 0; tap < taps; ++tap) {
            // A raised flag at rest is taken as the end of the level. A completed level is opened
            // again; otherwise play continues on the same board with five more moves. Either way
            // this pass still makes its tap.
            if (board->m_isDraging) {
                if (board::PuzzleManager::MissionRules().IsGameComplete()) {
                    ++completed;
                    if (!start()) return ::testing::AssertionFailure() << "level " << level << " did not open again";
                } else {
                    board->SetContinue();
                    board::PuzzleManager::MissionRules().m_limitMoveCount += 5;
                    if (!RunUntilRest(60)) return ::testing::AssertionFailure() << "level " << level << ": no rest";
                }
            }
            // Collected afresh for each tap, since the last one may have used up or created
            // specials. Fixed pieces are left out.
            std::vector<board::Vec2> specials;
            for (int y = 0; y < board->m_boardSizeV; ++y)
                for (int x = 0; x < board->m_boardSizeH; ++x)
                    if (const board::Block* b = board->BlockAt(board::testing::Cell(x, y));
                        b && !b->m_isFixed &&
                        (b->m_blockType == board::BlockType::Bomb || b->m_blockType == board::BlockType::LineV ||
                         b->m_blockType == board::BlockType::LineH || b->m_blockType == board::BlockType::Star))
                        specials.push_back(board::testing::Cell(x, y));
            board::Vec2 cell;
            // Has to come before the groups are read, because the choice below and the group draw
            // both depend on the current board.
            board->ShuffleCheck();
            // The upper bound is exclusive, so the draw is 0 or 1 and a special is tapped about
            // half the time. With no group left, a special is the only choice.
            if (!specials.empty() && (pick.Range(0, 2) == 0 || board->m_matchedBlocks.empty())) {
                cell = specials[static_cast<std::size_t>(pick.Range(0, static_cast<int>(specials.size())))];
                ++specialTaps;
            } else {
                if (board->m_matchedBlocks.empty())
                    return ::testing::AssertionFailure() << "level " << level << ": an open board with no move";
                const auto& group = board->m_matchedBlocks[static_cast<std::size_t>(
                    pick.Range(0, static_cast<int>(board->m_matchedBlocks.size())))];
                cell = group[static_cast<std::size_t>(pick.Range(0, static_cast<int>(group.size())))];
            }
            // Taken before the tap, because a failure message needs the board that led to it as
            // well as the stuck one.
            const std::string before = Picture();
            Tap(board::Column(cell), board::Row(cell));
            if (!RunUntilRest(60))
                return ::testing::AssertionFailure() << "level " << level << " seed " << seed << " tap " << tap << " at "
                                                     << board::Column(cell) << "," << board::Row(cell)
                                                     << ": no rest\nbefore:\n"
                                                     << before << "now:\n"
                                                     << Picture() << Unsettled();
        }
        return ::testing::AssertionSuccess();
    }
    engine::GameObject* screen = nullptr;
    int specialTaps = 0;
    int completed = 0;
};

TEST_F(SpecialsSoakTest, EveryShippedLevelRestsAfterEveryTap) {
    // A failing level is reported and the rest still play. Level 3 uses seed 1003, and the whole
    // run makes at most 1200 taps.
    for (int level = 1; level <= 40; ++level) EXPECT_TRUE(Play(level, 1000 + static_cast<std::uint64_t>(level), 30));
    EXPECT_GT(specialTaps, 100) << "the soak must fire specials, not only clear groups";
    EXPECT_GT(completed, 0) << "goals count, so levels end";
}

}  // namespace

namespace {

// The bench's board: a rainbow beside a line piece, with bombs, lines and a butterfly
// for the converted lines to reach.
std::string ChainLevel() {
    std::string s = "colours 6\nmoves 40\nscores 100 200 300\nmap\nmission 50 999\ntiles\n";
    // Rows are written from the top down, so the first line is y = 8, the only row marked S.
    for (int y = 8; y >= 0; --y) {
        for (int x = 0; x < 9; ++x) s += std::string(x ? " " : "") + (y == 8 ? "S" : ".");
        s += "\n";
    }
    s += "pieces\n";
    // The same top-down order puts R0 in the fourth string at column 4, row 5, with H to its
    // right; PlayChain taps exactly that cell.
    const std::string rows[9] = {"V 4 0 1 4 0 3 3 F", "2 B 1 0 5 H 1 B 0", "0 3 0 V 1 3 0 2 3",
                                 "4 1 5 0 R0 H 5 1 0", "0 3 0 4 0 3 V 2 3", "1 3 3 0 3 1 4 3 3",
                                 "0 B 0 H 2 3 0 B 5", "3 0 5 1 0 2 4 0 3", "0 3 4 5 B 1 0 3 V"};
    for (const std::string& r : rows) s += r + "\n";
    return s;
}

class SpecialsDeterminismTest : public TurnFixture {
public:
    // Starts the level from its source on every call and returns a hash of the board at rest, so
    // two calls with one seed can be compared.
    std::uint64_t PlayChain(std::uint64_t seed) {
        StartSource(ChainLevel(), 9, 9, seed);
        engine::GameObject* screen = engine->CreateObject("GameCanvas");
        board->m_canvasGame.life = screen->Life();
        board->m_canvasGame.isActive = [] { return true; };
        EXPECT_TRUE(RunUntilRest());
        Tap(4, 5);
        EXPECT_TRUE(RunUntilRest()) << Unsettled();
        return board::BoardHash(*board);
    }
};

TEST_F(SpecialsDeterminismTest, TheSameChainGivesTheSameBoard) {
    const std::uint64_t first = PlayChain(5);
    // Read before the second PlayChain, which starts the level over. With 985 left of 999, fired
    // is 14.
    const int fired = 999 - board::PuzzleManager::MissionRules().GetMissionAllCount(50);
    // Without this, two runs in which nothing went off would also have equal hashes and pass.
    EXPECT_GT(fired, 10) << "the rainbow's lines went off";
    EXPECT_EQ(PlayChain(5), first);
}

}  // namespace
