// The level format as data: the piece-code tables, the star threshold arithmetic, the
// compact writer, the decoding of 13- and 14-number cells and the authoring source.
#include <gtest/gtest.h>

#include <vector>

#include "LevelTestSupport.h"
#include "board/LevelFile.h"
#include "board/LevelFileSource.h"
#include "board/ObstacleCatalogue.h"
#include "engine/Resources.h"

using namespace board;
using levels_test::FixtureJson;
using levels_test::FixtureLevel;

namespace {

// Loads the piece catalogue once, on the first call, and hands every later call the same list. A
// failed load is recorded in whichever test calls first, with a non-fatal EXPECT because the
// lambda returns a value and ASSERT needs a void function. The list is then empty, and the load is
// not tried again.
const std::vector<specials::BlockObstacle>& PieceCatalogue() {
    static const std::vector<specials::BlockObstacle> block = [] {
        auto c = LoadObstacleCatalogues(engine::Resources());
        EXPECT_TRUE(c) << c.error();
        return c ? c.value().block : std::vector<specials::BlockObstacle>{};
    }();
    return block;
}

TEST(PieceCodeTest, ReaderTable) {
    struct Case {
        int code;
        BlockType kind;
        int colour;
    };
    // The colour is derived differently by range: 0 and 2 are the colour itself, 10 to 40 give
    // colour 0, and a star takes the code less 90, so 95 is star 5. Codes 50 and 99 and the
    // catalogue ids come back whole in the colour field.
    const Case cases[] = {
        {-1, BlockType::None, -1},  {0, BlockType::None, 0},      {2, BlockType::None, 2},
        {10, BlockType::LineH, 0},  {20, BlockType::LineV, 0},    {30, BlockType::Bomb, 0},
        {40, BlockType::Fly, 0},    {50, BlockType::None, 50},    {90, BlockType::Star, 0},
        {95, BlockType::Star, 5},   {98, BlockType::Star, 8},
        // 99 is no rainbow: above 50 a code names a catalogue id, and 99 names none.
        {99, BlockType::None, 99},
        {440, BlockType::Escape, 440}, {441, BlockType::Escape, 441},
        // 401 names a crate, which is no escape piece.
        {401, BlockType::None, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The catalogue is passed in because the number alone cannot tell 440 from 401: both are
        // ids above 50, and only the first reads as an escape piece.
        EXPECT_EQ(ReadPieceCode(c.code, PieceCatalogue()), (PieceCode{c.kind, c.colour}));
    }
}

TEST(PieceCodeTest, WriterTableDropsTheColourOfLinesBombsAndButterflies) {
    struct Case {
        BlockType kind;
        int blockIndex, starIndex, code;
    };
    // A star takes its code from starIndex, 90 + 5 = 95, while its blockIndex stays -1. A BigBomb
    // has no code of its own: it is written as its colour, 2, so its kind is lost on the next
    // read.
    const Case cases[] = {
        {BlockType::LineH, 3, -1, 10}, {BlockType::LineV, 3, -1, 20}, {BlockType::Bomb, 3, -1, 30},
        {BlockType::Fly, 3, -1, 40},   {BlockType::Star, -1, 5, 95},  {BlockType::None, 4, -1, 4},
        {BlockType::Escape, 440, -1, 440}, {BlockType::BigBomb, 2, -1, 2}, {BlockType::None, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(WritePieceCode(c.kind, c.blockIndex, c.starIndex), c.code);
    }
    // A colour-3 bomb written and read again is a colour-0 bomb.
    EXPECT_EQ(ReadPieceCode(WritePieceCode(BlockType::Bomb, 3, -1), PieceCatalogue()),
              (PieceCode{BlockType::Bomb, 0}));
}

TEST(StarThresholdTest, SinglePrecisionArithmetic) {
    struct Case {
        std::vector<int> stored;
        int adjustment;
        std::vector<int> thresholds;
    };
    // The full results follow from the third stored score less 250 per move of adjustment, times
    // 0.15, 0.5 and 0.9, cut to whole numbers. 10000 with 2 gives 9500, hence 1425, 4750 and 8550;
    // 20000 with 3 gives 19250, whose 2887.5 is cut to 2887. With two stored scores the base is 0,
    // so an adjustment of 2 gives -75 and -250.
    const Case cases[] = {
        // 10000 x 0.9 is 8999.9997 in double precision; in single precision it is 9000.
        {{300, 3000, 10000}, 0, {1500, 5000, 9000}},
        {{300, 3000, 10000}, 2, {1425, 4750, 8550}},
        {{1, 2, 20000}, 3, {2887, 9625, 17325}},
        {{1, 2, 7777}, 0, {1166, 3888, 6999}},
        // A negative adjustment (more moves) raises the thresholds.
        {{1, 2, 30000}, -5, {4687, 15625, 28125}},
        // Only the third stored score counts, and only when there are exactly three.
        {{300, 3000}, 0, {0, 0, 9000}},
        {{300, 3000}, 2, {-75, -250, 9000}},
        {{}, 2, {300, 3000, 9000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stored) + " adjusted by " + std::to_string(c.adjustment));
        // The last argument holds the thresholds from before the call. An empty stored list leaves
        // all three as they are, even with an adjustment; a list of two replaces the first two and
        // leaves 9000.
        EXPECT_EQ(GameStarThresholds(c.stored, c.adjustment, {300, 3000, 9000}), c.thresholds);
    }
}

TEST(LevelTextTest, WriterIsCompactInKeyOrderAndDecodesBack) {
    const LevelData level = FixtureLevel();
    const std::string text = WriteLevel(level);
    EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It pins the order of the keys as well as their values.
    EXPECT_EQ(text.rfind("{\"mapCount\":2,\"blockCount\":4,\"moveCount\":25,\"scores\":[300,3000,10000],"
                         "\"blockRatio\":[100,100,80,100],\"mapData\":[{\"m_id\":[0,401],\"m_ct\":[10,2],"
                         "\"m_mk\":[0,0],\"m_dt\":[[[-1,-1,0,2,0,1,0,0,0,0,0,0,0,0],",
                         0),
              0u)
        << text.substr(0, 240);
    const DecodedLevel back = DecodeLevel(engine::ParseJson(text).value(), "fixture");
    EXPECT_TRUE(back.problems.empty()) << Describe(back.problems);
    // Both the decoded data and the text written from it again must match, so neither direction
    // can drop or alter a value unnoticed.
    EXPECT_EQ(back.level, level);
    EXPECT_EQ(WriteLevel(back.level), text);
}

TEST(LevelTextTest, ThirteenNumberCellsHaveNoTimerCount) {
    engine::Json json = FixtureJson();
    // This is a reference into json, so the erase below changes the level that is decoded.
    engine::Json& timer = levels_test::CellOf(json, 0, 6, 6);  // the time bomb set to 7
    ASSERT_EQ(timer[13], 7);
    timer.erase(13);
    const DecodedLevel decoded = DecodeLevel(json, "fixture");
    ASSERT_TRUE(decoded.problems.empty()) << Describe(decoded.problems);
    const LevelCell& cell = *(*decoded.level.maps)[0].At(6, 6);
    EXPECT_EQ(cell.size, kShortCellSize);
    EXPECT_FALSE(cell.HasTimeCount());
    // A missing count reads as 0, the same as a stored 0; only HasTimeCount and the cell size tell
    // them apart.
    EXPECT_EQ(cell[CellField::TimeCount], 0);
    EXPECT_EQ(cell[CellField::PieceObstacleId], 460);
    // The pure writer keeps the cell as it came; the board's writer always puts 14.
    EXPECT_EQ(ToJson(decoded.level)["mapData"][0]["m_dt"][6][6].size(), 13u);
}

TEST(LevelTextTest, NumbersAreCutTowardZero) {
    engine::Json json = FixtureJson();
    json["moveCount"] = 25.9;
    // Index 4 is the gravity. Cutting -0.5 gives 0, where rounding down would give -1; likewise
    // 25.9 becomes 25, not 26.
    levels_test::CellOf(json, 0, 0, 0)[4] = -0.5;
    const DecodedLevel decoded = DecodeLevel(json, "fixture");
    ASSERT_TRUE(decoded.problems.empty()) << Describe(decoded.problems);
    EXPECT_EQ(decoded.level.moveCount, 25);
    EXPECT_EQ((*(*decoded.level.maps)[0].At(0, 0))[CellField::Gravity], 0);
}

TEST(LevelTextTest, AbsentKeysStayAbsent) {
    const DecodedLevel decoded = DecodeLevel(engine::ParseJson(R"({"blockCount":3})").value(), "bare");
    ASSERT_TRUE(decoded.problems.empty());
    EXPECT_EQ(decoded.level.blockCount, 3);
    // These test presence, not value: a key stored as 0 would count as present and fail here.
    EXPECT_FALSE(decoded.level.mapCount || decoded.level.moveCount || decoded.level.scores ||
                 decoded.level.blockRatio || decoded.level.maps);
    EXPECT_EQ(WriteLevel(decoded.level), R"({"blockCount":3})");
}

// ------------------------------------------------------------------ authoring source

TEST(LevelSourceTest, GridsAreDrawnTopRowFirst) {
    // At takes column, then row, and row 0 is the bottom of the board. The first line drawn in a
    // nine-line grid is therefore row 8, which is why the start tile is found at (0, 8) and the
    // end tile at (0, 0).
    const LevelData level = FixtureLevel();
    const LevelMap& map = (*level.maps)[0];
    EXPECT_EQ((*map.At(0, 8))[CellField::TileType], static_cast<int>(TileType::Start));
    EXPECT_EQ((*map.At(0, 0))[CellField::TileType], static_cast<int>(TileType::End));
    EXPECT_EQ((*map.At(0, 7))[CellField::PieceCode], 92);  // R2
    EXPECT_EQ((*map.At(8, 7))[CellField::PieceCode], kCodeLineH);
    const LevelCell& ice = *map.At(4, 4);
    EXPECT_EQ(ice[CellField::PieceCode], 2);
    EXPECT_EQ(ice[CellField::PieceObstacleId], 400);
    const LevelCell& entrance = *map.At(4, 5);
    EXPECT_EQ(entrance[CellField::MidId], 130);
    EXPECT_EQ(entrance[CellField::PortalNum], 0);
    EXPECT_EQ((*map.At(1, 5))[CellField::BaseId], 120);
    const LevelMap& up = (*level.maps)[1];
    EXPECT_EQ((*up.At(4, 6))[CellField::Active], 0);
    // A hole still carries its map's gravity, although it is inactive.
    EXPECT_EQ((*up.At(4, 6))[CellField::Gravity], static_cast<int>(GravityType::Up));
    EXPECT_EQ((*up.At(2, 4))[CellField::TileObstacleId], 100);
    EXPECT_EQ(level.blockRatio, (std::vector<int>{100, 100, 80, 100}));
}

TEST(LevelSourceTest, MistakesNameTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"colours 3\nmoves 2\nscores 1 2 3\nmap\ntiles\n. .\n", "t:6: a row of \"tiles\" needs 9 tokens, not 2"},
        {"colours 3\nmission 0 5\n", "t:2: \"mission\" before the first \"map\""},
        {"colours x\n", "t:1: \"x\" is not a whole number"},
        {"symbol q piece 401\n", "t:1: \"piece\" takes 2 numbers"},
        {"colours 3\nmoves 5\nscores 1 2 3\n", "t: the level has no \"map\""},
    };
    for (const auto& c : cases) {
        auto level = ParseLevelSource(c.text, "t");
        ASSERT_FALSE(level) << c.text;
        EXPECT_EQ(level.error(), c.message);
    }
}

}  // namespace
