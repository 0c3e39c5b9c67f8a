// The level flow's rules on plain pictures: move codes and the move list, whether a map
// can ever have a move, group patterns, arrow delays, camera size, merged goals, coins.
#include <gtest/gtest.h>

#include "board/LevelFlowRules.h"

namespace board {
namespace {

using B = BlockType;

// Sets only presence, colour and kind, so each other field keeps its MoveCell default. Fixed, Held
// and Moving start from this cell and change just the flags they stand for, which lets a row in
// the tables below differ from a plain piece by one fact.
MoveCell Piece(int colour, B kind = B::None) {
    MoveCell c;
    c.piece = true;
    c.colour = colour;
    c.kind = kind;
    return c;
}
// A fixed cell is marked held as well, so it can never start a search. matchable then decides
// whether a neighbouring group may still take it: colour 2 codes 102 when it may and -1 when it
// may not.
MoveCell Fixed(int colour, bool matchable) {
    MoveCell c = Piece(colour);
    c.fixed = true;
    c.held = true;
    c.matchable = matchable;
    return c;
}
// Held without being fixed. A plain piece gets the same join-only code as a fixed one, 100 plus
// its colour, while a special under the same flags codes -1.
MoveCell Held(int colour, bool matchable, B kind = B::None) {
    MoveCell c = Piece(colour, kind);
    c.held = true;
    c.matchable = matchable;
    return c;
}
MoveCell Moving(int colour) {
    MoveCell c = Piece(colour);
    c.moving = true;
    return c;
}

// The codes fall into bands: the bare colour can start a group, 100 plus the colour can only join
// one, 200 is a bomb or line, 300 a rainbow, and -1 takes no part. The band has to stay separate
// from the colour, since the move search reads both from one number.
TEST(MoveCodeTest, EachCellCodesWhatATapCanPlay) {
    struct Case {
        const char* name;
        MoveCell cell;
        int code;
    } cases[] = {
        {"no piece", MoveCell{}, -1},
        {"plain piece", Piece(3), 3},
        {"colourless plain piece", Piece(-1), -1},
        {"moving piece", Moving(2), -1},
        {"fixed piece a group still takes", Fixed(2, true), 102},
        {"fixed piece no group takes", Fixed(2, false), -1},
        {"fixed colourless piece never starts a search", Fixed(-1, true), -1},
        {"held plain piece joins but never starts", Held(4, true), 104},
        {"held plain piece nothing takes", Held(4, false), -1},
        {"bomb", Piece(-1, B::Bomb), 200},
        {"vertical line", Piece(-1, B::LineV), 200},
        {"horizontal line", Piece(-1, B::LineH), 200},
        {"rainbow", Piece(-1, B::Star), 300},
        {"held bomb refuses the tap", Held(-1, true, B::Bomb), -1},
        {"colourless butterfly is a lone piece", Piece(-1, B::Fly), -1},
        {"coloured butterfly is taken by colour", Piece(1, B::Fly), 1},
        {"escape piece", Piece(5, B::Escape), -1},
        {"combined kind", Piece(-1, B::LineC), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(MoveCode(c.cell), c.code) << c.name;
}

// Rows are written as they look on screen, but y counts up from the bottom, so row r lands at y =
// rows - 1 - r: of three rows, the first goes to y 2. The width comes from the first row, so the
// list must not be empty and the rows must be equally long.
MovePicture Picture(const std::vector<std::vector<MoveCell>>& rowsTopFirst) {
    const int rows = static_cast<int>(rowsTopFirst.size());
    MovePicture p(static_cast<int>(rowsTopFirst[0].size()), rows);
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < p.columns; ++x) p.At(x, rows - 1 - r) = rowsTopFirst[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
    return p;
}

TEST(ListMovesTest, GroupsOfTwoOrMoreAndEverySpecialInScanOrder) {
    const MoveCell e{};
    auto codes = MakeMoveCodes(Picture({
        {Piece(0), Piece(1), Piece(-1, B::Star)},
        {Piece(0), Piece(2), Piece(2)},
        {Piece(-1, B::Bomb), Piece(3), e},
    }));
    const auto moves = ListMoves(codes);
    // The lone pieces of colour 1 and 3 yield no entry, which leaves two pairs and two specials.
    // This must stop the test on a mismatch because the lines below index into the list.
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0].size(), 1u);  // the bomb at (0, 0)
    EXPECT_TRUE(SameCell(moves[0][0], {0, 0}));
    EXPECT_EQ(moves[1].size(), 2u);  // colour 0 from (0, 1)
    EXPECT_EQ(moves[2].size(), 2u);  // colour 2 from (1, 1)
    EXPECT_TRUE(SameCell(moves[3][0], {2, 2}));  // the rainbow
}

TEST(ListMovesTest, AFixedPieceJoinsItsColourButNeverStartsAGroup) {
    // The fixed cell at x 0 codes 101 and cannot start, so the pair is only found from the plain
    // piece at x 1.
    auto joined = MakeMoveCodes(Picture({{Fixed(1, true), Piece(1)}}));
    ASSERT_EQ(ListMoves(joined).size(), 1u);
    // Two neighbours of one colour, yet both code 101, so no cell is there to start the group.
    auto alone = MakeMoveCodes(Picture({{Fixed(1, true), Fixed(1, true)}}));
    EXPECT_TRUE(ListMoves(alone).empty());
}

TEST(ListMovesTest, ABoardOfColourlessButterfliesHasNoMove) {
    auto codes = MakeMoveCodes(Picture({
        {Piece(-1, B::Fly), Piece(0)},
        {Piece(1), Piece(-1, B::Fly)},
    }));
    EXPECT_TRUE(ListMoves(codes).empty());
}

TEST(AnyColouringHasMoveTest, NeedsTwoRecolourableNeighboursOrAFiredSpecial) {
    const MoveCell e{};
    // The colours differ now, but the question is whether some colouring gives a move, so two free
    // neighbours are enough.
    EXPECT_TRUE(AnyColouringHasMove(Picture({{Piece(0), Piece(1)}})));
    EXPECT_TRUE(AnyColouringHasMove(Picture({{Piece(0), Fixed(3, true)}})));
    EXPECT_TRUE(AnyColouringHasMove(Picture({{Piece(-1, B::LineV), e}})));
    EXPECT_FALSE(AnyColouringHasMove(Picture({{Piece(0), e, Piece(1)}})));
    EXPECT_FALSE(AnyColouringHasMove(Picture({{Piece(0), Fixed(3, false)}})));
    // The butterflies leave the two plain pieces touching only diagonally, which is no
    // neighbourhood for a group.
    EXPECT_FALSE(AnyColouringHasMove(Picture({{Piece(0), Piece(-1, B::Fly)}, {Piece(-1, B::Fly), Piece(1)}})));
    // Both could join a group, but neither can start one, whatever their colours.
    EXPECT_FALSE(AnyColouringHasMove(Picture({{Held(0, true), Held(1, true)}})));
}

// The sizes sit on both sides of each threshold: 4 and 5, 6 and 7, 8 and 9.
TEST(PatternForGroupTest, MatchesWhatATapMakes) {
    EXPECT_EQ(PatternForGroup(4), GroupPattern::Plain);
    EXPECT_EQ(PatternForGroup(5), GroupPattern::Line);
    EXPECT_EQ(PatternForGroup(6), GroupPattern::Line);
    EXPECT_EQ(PatternForGroup(7), GroupPattern::Bomb);
    EXPECT_EQ(PatternForGroup(8), GroupPattern::Bomb);
    EXPECT_EQ(PatternForGroup(9), GroupPattern::Rainbow);
}

// With a single column the index in the returned delays equals y, so delays[0] belongs to the
// bottom tile.
ArrowPicture Column(std::vector<ArrowTile> bottomFirst) {
    ArrowPicture p(1, static_cast<int>(bottomFirst.size()));
    for (int y = 0; y < p.rows; ++y) p.At(0, y) = bottomFirst[static_cast<std::size_t>(y)];
    return p;
}

TEST(ArrowDelaysTest, AChainRunsFromItsHeadToTheEndTile) {
    // The third flag is what sets the End tile apart; each step along the chain adds 0.2, so three
    // steps down from the top give 0.6.
    const ArrowTile down{true, true, false, GravityType::Down};
    const ArrowTile end{true, true, true, GravityType::Down};
    const auto delays = ArrowDelays(Column({end, down, down, down}));
    ASSERT_EQ(delays.size(), 4u);
    EXPECT_FLOAT_EQ(delays[3], 0.0f);  // the top cell heads the chain
    EXPECT_FLOAT_EQ(delays[2], 0.2f);
    EXPECT_FLOAT_EQ(delays[1], 0.4f);
    EXPECT_FLOAT_EQ(delays[0], 0.6f);  // the End tile takes its delay and ends the chain
}

TEST(ArrowDelaysTest, ALaterChainGivesSharedCellsItsOwnDelaysAndALoopEnds) {
    // A one-row map: (0,0) > (1,0) > (2,0), and (3,0) < into (2,0) too; (2,0) falls
    // down out of the map. The chain from (3,0) is scanned later.
    ArrowPicture p(4, 1);
    p.At(0, 0) = {true, true, false, GravityType::Right};
    p.At(1, 0) = {true, true, false, GravityType::Right};
    p.At(2, 0) = {true, true, false, GravityType::Down};
    p.At(3, 0) = {true, true, false, GravityType::Left};
    const auto delays = ArrowDelays(p);
    EXPECT_FLOAT_EQ(delays[0], 0.0f);
    EXPECT_FLOAT_EQ(delays[1], 0.2f);
    EXPECT_FLOAT_EQ(delays[2], 0.2f);  // 0.4 from the first chain, then its own
    EXPECT_FLOAT_EQ(delays[3], 0.0f);

    // Each tile points at the other, so neither is a head. Only the return of the call and one
    // entry per cell are checked, not the delays.
    ArrowPicture loop(2, 1);
    loop.At(0, 0) = {true, true, false, GravityType::Right};
    loop.At(1, 0) = {true, true, false, GravityType::Left};
    EXPECT_EQ(ArrowDelays(loop).size(), 2u);  // ends
}

TEST(CameraSizeForTest, FollowsTheScreenShapeAndTheBanner) {
    EXPECT_NEAR(CameraSizeFor(1080, 2400, 0), 2400.0f / 1080.0f * 5.67f / 1.7786666f, 1e-4f);
    EXPECT_NEAR(CameraSizeFor(1080, 2400, 0), 7.08f, 0.01f);
    EXPECT_FLOAT_EQ(CameraSizeFor(1536, 2048, 90), 5.1f);
    EXPECT_FLOAT_EQ(CameraSizeFor(1536, 2048, 110), 5.67f);
    // 1920 / 1080 is about 1.7778, just below 1.7786666. Scaling by shape would give about 5.667,
    // so the exact comparison shows that the base size is used.
    EXPECT_FLOAT_EQ(CameraSizeFor(1080, 1920, 0), 5.67f);
    EXPECT_FLOAT_EQ(CameraSizeFor(1920, 1080, 0), 5.67f);
}

TEST(MergeMissionsTest, ARepeatedIdAddsToTheFirstEntryAndKeepsItsIcon) {
    // Ids, quantities and icons are parallel lists with one inner list per map. Id 401 sums to 5 +
    // 7 = 12 and keeps "crate" from the first map, and entries stay in order of first appearance.
    const auto merged = MergeMissions({{0, 401}, {401, 2}}, {{10, 5}, {7, 3}}, {{"block_0", "crate"}, {"other", "block_2"}});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[1].id, 401);
    EXPECT_EQ(merged[1].quantity, 12);
    EXPECT_EQ(merged[1].sprite, "crate");
    EXPECT_EQ(merged[2].id, 2);
}

TEST(CoinsForNewStarsTest, PaysOnlyTheStarsAboveTheStoredOnes) {
    struct Case {
        // The rows fix the worth of each star at 2, 3 and 5: going from 1 to 3 stars pays 3 + 5 =
        // 8. A result below the stored one pays 0, never a negative amount.
        int old, stars, coins;
    } cases[] = {{0, 2, 5}, {1, 3, 8}, {3, 3, 0}, {2, 1, 0}, {0, 3, 10}, {0, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(CoinsForNewStars(c.old, c.stars), c.coins) << c.old << " -> " << c.stars;
}

}  // namespace
}  // namespace board
