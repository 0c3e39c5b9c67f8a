// The shipped obstacle catalogues: every obstacle kind the board knows has an entry,
// every entry's looks cover its hit points, and malformed data is refused by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "board/ObstacleCatalogue.h"
#include "engine/Resources.h"

using namespace board;
using specials::BlockObstacle;

namespace {

// The catalogues are loaded once, on the first call, and shared by the tests that ask for them. A
// failed load is reported in the test that triggered it and leaves empty lists, so the lookups
// that follow fail too instead of reading an error as a value.
const ObstacleCatalogues& Shipped() {
    static const ObstacleCatalogues c = [] {
        engine::Resources resources;
        auto loaded = LoadObstacleCatalogues(resources);
        if (!loaded) ADD_FAILURE() << loaded.error();
        return loaded ? std::move(loaded).value() : ObstacleCatalogues{};
    }();
    return c;
}

// T is deduced from both arguments, so the predicate must already be a std::function. A bare
// lambda gives the compiler nothing to deduce from, and such a caller has to name T, as the colour
// check does with Any<BlockObstacle>. An empty list gives false.
template <class T>
bool Any(const std::vector<T>& list, const std::function<bool(const T&)>& pred) {
    for (const T& e : list)
        if (pred(e)) return true;
    return false;
}

TEST(ObstacleCatalogueTest, EveryKindHasAnEntry) {
    const ObstacleCatalogues& c = Shipped();
    using Tile = std::function<bool(const TileObstacle&)>;
    using Mid = std::function<bool(const MidTileObstacle&)>;
    using Piece = std::function<bool(const BlockObstacle&)>;
    // Compares a belt's step with a one-cell direction, y growing upwards. The belt predicates
    // capture it by reference, which is fine because they are used only inside this test.
    auto unit = [](Vec2 v, Vec2 want) { return SameCell(v, want); };

    // A row passes as soon as one entry matches, and one entry may satisfy several rows. The
    // negated flags keep kinds apart: without !m_isSpread, a spreading floor with more than one
    // hit point could stand in for a missing breakable floor.
    const std::vector<std::pair<std::string, Tile>> tileKinds = {
        {"wall", [](auto& e) { return e.m_isFixed; }},
        {"breakable floor", [](auto& e) { return e.m_isBreakable && !e.m_isSpread && e.m_obstacleHp > 1; }},
        {"paint", [](auto& e) { return e.m_isReverse; }},
        {"belt up", [&](auto& e) { return e.m_isBelt && unit(e.m_beltMovePos, {0, 1}); }},
        {"belt down", [&](auto& e) { return e.m_isBelt && unit(e.m_beltMovePos, {0, -1}); }},
        {"belt right", [&](auto& e) { return e.m_isBelt && unit(e.m_beltMovePos, {1, 0}); }},
        {"belt left", [&](auto& e) { return e.m_isBelt && unit(e.m_beltMovePos, {-1, 0}); }},
        {"spreading floor", [](auto& e) { return e.m_isSpread && e.m_isBreakable; }},
    };
    // EXPECT rather than ASSERT, so a single run lists each missing kind of the layer by name.
    for (const auto& [kind, pred] : tileKinds) EXPECT_TRUE(Any(c.tile, pred)) << "tile layer: " << kind;

    // Four offsets make the square. With two, the second offset tells row from column: y of 0 lies
    // beside the first cell, x of 0 above or below it. The size test comes first so that index 1
    // exists when it is read.
    const std::vector<std::pair<std::string, Tile>> baseKinds = {
        {"multi-cell square", [](auto& e) { return e.m_isFind && e.m_findPos.size() == 4; }},
        {"multi-cell row", [](auto& e) { return e.m_isFind && e.m_findPos.size() == 2 && e.m_findPos[1].y == 0; }},
        {"multi-cell column", [](auto& e) { return e.m_isFind && e.m_findPos.size() == 2 && e.m_findPos[1].x == 0; }},
    };
    for (const auto& [kind, pred] : baseKinds) EXPECT_TRUE(Any(c.baseTile, pred)) << "base layer: " << kind;

    // The ratio bounds are part of the kind: a collect start must have a chance above 0, and a
    // bubble start one below 100. The 305 row is narrower than the one before it, so another
    // expanding tile can't cover for that id.
    const std::vector<std::pair<std::string, Mid>> midKinds = {
        {"portal entrance", [](auto& e) { return e.m_isPortalStart; }},
        {"portal exit", [](auto& e) { return e.m_isPortalEnd; }},
        {"goal", [](auto& e) { return e.m_isGoal; }},
        {"escape start", [](auto& e) { return e.m_isEscapeStart; }},
        {"collect start", [](auto& e) { return e.m_isCollectStart && e.m_addRatio > 0; }},
        {"bubble start", [](auto& e) { return e.m_isBubbleStart && e.m_addRatio < 100; }},
        {"bubble end", [](auto& e) { return e.m_isBubbleEnd; }},
        {"expanding tile", [](auto& e) { return e.m_isExpandTile; }},
        {"expanding tile 305", [](auto& e) { return e.m_isExpandTile && e.m_obstacleId == 305; }},
    };
    for (const auto& [kind, pred] : midKinds) EXPECT_TRUE(Any(c.midTile, pred)) << "middle layer: " << kind;

    // Several flags overlap, so the rows exclude their neighbours: a bubble is also a moving
    // obstacle, and a big escape block is also a big block. The 422 row depends on the computed
    // starting value, which is 0 when the entry's hit points equal its colour index.
    const std::vector<std::pair<std::string, Piece>> pieceKinds = {
        {"cover over the piece", [](auto& e) { return e.m_isOverImage && e.m_isBreakable && e.m_obstacleHp > 1; }},
        {"box worn down", [](auto& e) { return !e.m_isOverImage && e.m_isBreakable && e.m_obstacleHp > 1 &&
                                               !e.m_isBigBlock && !e.m_isIronBox; }},
        {"unbreakable fixed piece", [](auto& e) { return e.m_isFixed && !e.m_isBreakable; }},
        {"colour lock", [](auto& e) { return e.m_blockIndex >= 0 && e.m_isBreakable && !e.m_isBigBlock; }},
        {"colour block", [](auto& e) { return e.m_isColorBlock; }},
        {"iron box", [](auto& e) { return e.m_isIronBox; }},
        {"opening box", [](auto& e) { return e.m_isOpenableBox; }},
        {"crown box", [](auto& e) { return e.m_isCrownBox; }},
        {"key bag", [](auto& e) { return e.m_isKeyBag; }},
        {"torch", [](auto& e) { return e.m_isTorch; }},
        {"time bomb", [](auto& e) { return e.m_isTimer && e.m_timeCount > 0; }},
        {"bubble", [](auto& e) { return e.m_isBubble && e.m_isMovingObstacle; }},
        {"mover", [](auto& e) { return e.m_isMovingObstacle && !e.m_isBubble; }},
        {"colour-changing cover", [](auto& e) { return e.m_isChangeBlock; }},
        {"spreading piece obstacle", [](auto& e) { return e.m_isSpread; }},
        {"blinking body", [](auto& e) { return e.m_obstacleId == specials::kBlinkingBodyId; }},
        {"collect piece", [](auto& e) { return e.m_isCollectBlock; }},
        {"escape piece", [](auto& e) { return e.m_isEscapeBlock && !e.m_isEscapeAnyWhere && !e.m_isBigBlock; }},
        {"escape-anywhere piece", [](auto& e) { return e.m_isEscapeBlock && e.m_isEscapeAnyWhere; }},
        {"big escape block", [](auto& e) { return e.m_isEscapeBlock && e.m_isBigBlock; }},
        {"big block", [](auto& e) { return e.m_isBigBlock && e.m_bigBoxObject.empty() && !e.m_isEscapeBlock; }},
        {"plain multi-cell box", [](auto& e) { return e.m_bigBoxObject == "Obstacle/BigBoxPlain"; }},
        {"book box", [](auto& e) { return e.m_bigBoxObject == "Obstacle/BigBoxBook"; }},
        {"big-bomb box", [](auto& e) { return e.m_bigBoxObject == "Obstacle/BigBoxBomb"; }},
        {"time-bomb cover 411 at 1 hit point",
         [](auto& e) { return e.m_obstacleId == specials::kTimeBombCoverId && e.m_obstacleHp == 1; }},
        {"removed at start 448", [](auto& e) { return e.m_obstacleId == specials::kRemovedAtStartId; }},
        {"422 open at 0", [](auto& e) { return e.m_obstacleId == 422 && StartingPieceHp(e) == 0; }},
        {"429", [](auto& e) { return e.m_obstacleId == 429; }},
        {"431", [](auto& e) { return e.m_obstacleId == 431; }},
    };
    // Any stops at the first match, so these rows prove that a kind is present, not how many
    // entries it has.
    for (const auto& [kind, pred] : pieceKinds) EXPECT_TRUE(Any(c.block, pred)) << "piece layer: " << kind;

    // Every colour a level can use has its lock of each colour-keyed kind.
    for (int id : {422, 429, 431})
        for (int colour = 0; colour < kMaxColours; ++colour)
            EXPECT_TRUE(Any<BlockObstacle>(c.block, [&](auto& e) { return e.m_obstacleId == id && e.m_blockIndex == colour; }))
                << id << " colour " << colour;
}

// Each look check returns an empty string when the entry is fine and a description otherwise.
// Comparing with "" therefore prints the actual problem next to the entry's name.
TEST(ObstacleCatalogueTest, EveryEntryLooksCoverItsHitPoints) {
    const ObstacleCatalogues& c = Shipped();
    // The loops below pass without checking anything when a list is empty, as it is after a failed
    // load, so the test stops here in that case.
    ASSERT_FALSE(c.block.empty());
    for (const auto& e : c.baseTile) EXPECT_EQ(TileLookProblem(e, true), "") << e.m_name;
    for (const auto& e : c.tile) EXPECT_EQ(TileLookProblem(e, false), "") << e.m_name;
    for (const auto& e : c.midTile) EXPECT_EQ(MidTileLookProblem(e), "") << e.m_name;
    for (const auto& e : c.block) EXPECT_EQ(BlockLookProblem(e, kMaxColours), "") << e.m_name;
}

TEST(ObstacleCatalogueTest, StartingHitPointsOfTheColourKeyedIds) {
    // One entry is reused for all the cases. Its hit points stay at 3, and the loop overwrites the
    // id, crown flag and colour each time, so nothing carries over from the case before.
    BlockObstacle e;
    e.m_obstacleHp = 3;
    e.m_blockIndex = 2;
    struct Case {
        int id;
        bool crown;
        int colour;
        int want;
    };
    // For ids 422, 429 and 431, and for a crown box, the start is hit points minus colour index: 3
    // - 2 = 1, and a colour of -1 gives 3 + 1 = 4. Id 401 without the crown flag ignores its
    // colour and keeps 3.
    for (const Case& k : {Case{422, false, 2, 1}, Case{429, false, 2, 1}, Case{431, false, -1, 4},
                          Case{401, false, 2, 3}, Case{405, true, 2, 1}}) {
        e.m_obstacleId = k.id;
        e.m_isCrownBox = k.crown;
        e.m_blockIndex = k.colour;
        EXPECT_EQ(StartingPieceHp(e), k.want) << k.id;
    }
}

TEST(ObstacleCatalogueTest, RefusesMalformedEntriesByName) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is a fragment of the full error. Two entries clash only when both id and hit
    // points match, so one id may appear once per hit-point value. In the 429 case, 2 hit points
    // minus colour 2 leaves 0, below that id's minimum of 1, whereas 422 may start at 0.
    const Case cases[] = {
        {R"([])", "expected an object with an \"entries\" list"},
        {R"({"entries": [], "extra": 1})", "unknown key \"extra\""},
        {R"({"entries": [{"name": "a", "obstacleId": 400, "obstacleHp": 1, "isOverImag": true}]})",
         "entry 0: unknown key \"isOverImag\""},
        {R"({"entries": [{"name": "a", "obstacleId": 400}]})", "\"obstacleHp\" is missing"},
        {R"({"entries": [{"name": "a", "obstacleId": 99, "obstacleHp": 1, "sprites": ["x"]}]})",
         "obstacle ids start at 100"},
        {R"({"entries": [{"name": "a", "obstacleId": 400, "obstacleHp": 1, "isFixed": 1}]})",
         "\"isFixed\": expected true or false"},
        {R"({"entries": [{"name": "a", "obstacleId": 401, "obstacleHp": 1, "sprites": ["x"]},
                         {"name": "b", "obstacleId": 401, "obstacleHp": 1, "sprites": ["x"]}]})",
         "entry 1 (id 401, hit points 1): a second entry with the same id and hit points"},
        {R"({"entries": [{"name": "a", "obstacleId": 401, "obstacleHp": 3, "sprites": ["x", "y"]}]})",
         "sprites has 2 looks for 3 hit-point states"},
        {R"({"entries": [{"name": "a", "obstacleId": 429, "obstacleHp": 2, "blockIndex": 2,
                          "isOverImage": true, "overSprites": ["x"]}]})",
         "leave the piece 0, and this id needs at least 1"},
        {R"({"entries": [{"name": "a", "obstacleId": 450, "obstacleHp": 1, "isBigBlock": true,
                          "blockPos": [[0, 0], [1, -1]], "sprites": ["x"]}]})",
         "blockPos offset [1, -1] lies before the anchor"},
        {R"({"entries": [{"name": "a", "obstacleId": 412, "obstacleHp": 1, "isChangeBlock": true,
                          "overSprites": ["x"]}]})",
         "a colour-changing cover is drawn over its piece"},
    };
    for (const Case& k : cases) {
        auto json = engine::ParseJson(k.text);
        // The text must be well-formed JSON, so that the refusal comes from the catalogue rules
        // and not from the JSON reader.
        ASSERT_TRUE(json) << k.text;
        auto parsed = ParseBlockCatalogue(json.value(), "Obstacles/Block");
        // Stops the test if the entry was accepted, since there would be no error to read below.
        ASSERT_FALSE(parsed) << k.text;
        EXPECT_NE(parsed.error().find(k.message), std::string::npos) << parsed.error();
        // rfind with position 0 can match only at the very start, so this checks that the message
        // opens with the catalogue's name. The 0u keeps the comparison unsigned.
        EXPECT_EQ(parsed.error().rfind("Obstacles/Block", 0), 0u) << parsed.error();
    }

    // A middle-layer entry with two role flags, portal start and goal, is refused: the roles
    // exclude each other.
    auto mid = engine::ParseJson(R"({"entries": [{"name": "a", "obstacleId": 130, "obstacleHp": 1,
        "isPortalStart": true, "isGoal": true, "sprites": ["x"]}]})");
    auto midParsed = ParseMidTileCatalogue(mid.value(), "Obstacles/MidTile");
    ASSERT_FALSE(midParsed);
    EXPECT_NE(midParsed.error().find("exactly one role"), std::string::npos);

    // On the base layer, isBase alone is not enough; the entry must also be marked isFind.
    auto base = engine::ParseJson(R"({"entries": [{"name": "a", "obstacleId": 120, "obstacleHp": 1,
        "isBase": true, "sprites": ["x"]}]})");
    auto baseParsed = ParseBaseTileCatalogue(base.value(), "Obstacles/BaseTile");
    ASSERT_FALSE(baseParsed);
    EXPECT_NE(baseParsed.error().find("needs isFind"), std::string::npos);
}

}  // namespace
