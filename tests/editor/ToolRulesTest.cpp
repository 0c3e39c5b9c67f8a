/*
 * Checks the editor's decisions as plain functions, with no engine or board behind them. They
 * cover which palettes a choice clears, how typed numbers are read, what a touch does to a tile's
 * type and gravity, where a footprint may go, and what the brush does to one cell. The brush rules
 * take the selection, the matching templates and a view of the cell, and return a plan with an
 * action and, where the user should be told, a refusal. Most tests are tables, so a new rule is
 * usually a new row.
 */
#include "editor/ToolRules.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;
using engine::SwipeDirection;

TEST(PaletteRulesTest, AChoiceClearsThePalettesItExcludes) {
    using P = Palette;
    struct Case {
        P chosen;
        bool over;
        std::vector<P> cleared;
    };
    // An obstacle that draws over the piece keeps the piece palette, because the two are placed
    // together; any other piece obstacle clears it. The relation is not symmetric: TileSetting
    // clears Piece, but Piece leaves TileSetting alone.
    const Case cases[] = {
        {P::Tile, false, {P::Middle, P::Piece, P::PieceObstacle, P::TileSetting}},
        {P::Middle, false, {P::Tile, P::Piece, P::PieceObstacle, P::TileSetting}},
        {P::PieceObstacle, false, {P::Tile, P::Middle, P::Piece, P::TileSetting}},
        {P::PieceObstacle, true, {P::Tile, P::Middle, P::TileSetting}},
        {P::Piece, false, {P::Tile, P::Middle, P::PieceObstacle}},
        {P::TileSetting, false, {P::Tile, P::Middle, P::PieceObstacle, P::Piece}},
    };
    // The vectors are compared element by element, so the order in which palettes are listed is
    // part of the expectation.
    for (const Case& c : cases) EXPECT_EQ(ClearedBy(c.chosen, c.over), c.cleared) << static_cast<int>(c.chosen);
}

TEST(PaletteRulesTest, APieceChoiceOutlivesOnlyTheColourCountsThatStillHaveIt) {
    EXPECT_TRUE(PieceChoiceFits(3, BlockType::None, 4));
    // Colours count from 0, so with four in play 3 is the last that fits and 4 is already out. A
    // special kind such as Star gives no exemption, since it still needs its colour.
    EXPECT_FALSE(PieceChoiceFits(5, BlockType::None, 4));
    EXPECT_FALSE(PieceChoiceFits(4, BlockType::Star, 4));
    EXPECT_TRUE(PieceChoiceFits(0, BlockType::LineH, 1));
    EXPECT_TRUE(PieceChoiceFits(447, BlockType::Escape, 1)) << "a goal piece is no colour";
    EXPECT_TRUE(PieceChoiceFits(-1, BlockType::None, 1));
}

TEST(TypedNumberTest, WholeNumbersInRangeOnly) {
    struct Case {
        const char* text;
        std::optional<int> whole, timer;
    };
    // Surrounding blanks and a plus sign are accepted, but trailing text or a fraction rejects the
    // whole entry, and so does a number too large for an int. The timer is stricter: 0, -3 and
    // 10000 are whole numbers yet give no timer.
    const Case cases[] = {
        {"12", 12, 12},         {" 7 ", 7, 7},        {"+3", 3, 3},           {"0", 0, std::nullopt},
        {"-3", -3, std::nullopt}, {"", std::nullopt, std::nullopt}, {"1.5", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt}, {"abc", std::nullopt, std::nullopt},
        {"99999999999", std::nullopt, std::nullopt}, {"10000", 10000, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WholeNumber(c.text), c.whole) << '"' << c.text << '"';
        EXPECT_EQ(ParseTimerCount(c.text), c.timer) << '"' << c.text << '"';
    }
    // The upper limit itself is allowed: 9 passes for 1 to 9, and 10 does not.
    EXPECT_EQ(ParseInRange("9", 1, 9), 9);
    EXPECT_EQ(ParseInRange("10", 1, 9), std::nullopt);
}

TEST(TouchRulesTest, StartAndEndToggleOtherToolsSet) {
    using T = TileType;
    // Using Start or End on a tile that already has that type clears it. On any other type the
    // tool sets its own at once, so Start becomes End without passing through None.
    EXPECT_EQ(NextTileType(T::Start, T::Start), T::None);
    EXPECT_EQ(NextTileType(T::None, T::Start), T::Start);
    EXPECT_EQ(NextTileType(T::End, T::End), T::None);
    EXPECT_EQ(NextTileType(T::Start, T::End), T::End);
    EXPECT_EQ(NextTileType(T::End, T::None), T::None);
}

TEST(TouchRulesTest, StraightSwipesSetGravityDiagonalsKeepIt) {
    EXPECT_EQ(GravityOfSwipe(SwipeDirection::Left), board::GravityType::Left);
    EXPECT_EQ(GravityOfSwipe(SwipeDirection::Up), board::GravityType::Up);
    EXPECT_EQ(GravityOfSwipe(SwipeDirection::Down), board::GravityType::Down);
    EXPECT_EQ(GravityOfSwipe(SwipeDirection::Right), board::GravityType::Right);
    // An empty result means the tile keeps its gravity, which differs from returning Down: that
    // would overwrite a direction set earlier.
    for (auto d : {SwipeDirection::None, SwipeDirection::UpLeft, SwipeDirection::DownRight})
        EXPECT_EQ(GravityOfSwipe(d), std::nullopt) << ToString(d);
}

TEST(PreviewRulesTest, FootprintsOffTheBoardOrOnWhatIsThereAreRefused) {
    // The cells are offsets from the anchor, so the same square can be tried at any position.
    const std::vector<Vec2> square{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    auto none = [](Vec2) { return false; };
    auto at44 = [](Vec2 c) { return c.x == 4 && c.y == 4; };

    Preview inside = PreviewBase(square, {3, 3}, 9, 9, none);
    EXPECT_TRUE(inside.allowed);
    EXPECT_EQ(inside.cells.size(), 4u);
    // Anchored at x 8 on a board 9 wide, the cells at x 9 fall outside. (8, 3) and (8, 4) remain,
    // hence two cells.
    Preview edge = PreviewBase(square, {8, 3}, 9, 9, none);
    EXPECT_FALSE(edge.allowed);
    EXPECT_EQ(edge.cells.size(), 2u) << "only the cells on the board are tinted";
    // The blocked cell is the corner farthest from the anchor, so checking the anchor alone would
    // let this one through.
    EXPECT_FALSE(PreviewBase(square, {3, 3}, 9, 9, at44).allowed);

    EXPECT_TRUE(PreviewBigBlock(square, {0, 0}, 9, 9, none).allowed);
    EXPECT_FALSE(PreviewBigBlock(square, {3, 3}, 9, 9, at44).allowed);
    // The commit places nothing when the footprint leaves the board: a green preview
    // there would promise a box that never comes.
    EXPECT_FALSE(PreviewBigBlock(square, {0, 8}, 9, 9, none).allowed);
    // An empty footprint has no cell that could fail a check, so it needs a refusal of its own.
    EXPECT_FALSE(PreviewBigBlock({}, {0, 0}, 9, 9, none).allowed);
}

TEST(BrushRulesTest, WhatTheBrushDoesToOneCell) {
    using A = BrushAction;
    // The values follow the order obstacle id, hp, colour, kind, tile tool and gravity. A colour
    // of -1 means none, while 0 is a real colour, which matters for the red case.
    const Selection colour{-1, 0, 2, BlockType::None, TileType::None, false};
    const Selection star{-1, 0, 2, BlockType::Star, TileType::None, false};
    const Selection red{-1, 0, 0, BlockType::None, TileType::None, false};
    const Selection escape{-1, 0, 447, BlockType::Escape, TileType::None, false};
    const Selection obstacle{410, 1, -1, BlockType::None, TileType::None, false};
    const Selection hole{-1, 0, -1, BlockType::None, TileType::Nothing, false};
    const Selection nothing{};
    const TemplateMatch noMatch{};
    // Each match is built from the one before, so it differs in a single property. The index only
    // says that a template of that layer was found.
    TemplateMatch body;
    body.piece = 3;
    TemplateMatch over = body;
    over.pieceDrawsOver = true;
    TemplateMatch tileObs;
    tileObs.tile = 1;
    TemplateMatch wallObs = tileObs;
    wallObs.tileIsWall = true;
    TemplateMatch midObs;
    midObs.middle = 0;
    TemplateMatch baseObs;
    baseObs.base = 0;

    CellView empty;
    CellView piece;
    // A box part is also a piece, so the brush has to look at the big block first; otherwise it
    // would take one cell out of the box.
    piece.hasPiece = true;
    CellView boxPart = piece;
    boxPart.inBigBlock = true;
    CellView holeCell;
    holeCell.hole = true;
    CellView wall;
    wall.wall = true;
    wall.hasTileLayer = true;
    CellView startTile;
    startTile.type = TileType::Start;
    CellView layered;
    layered.hasMidLayer = true;

    struct Case {
        const char* what;
        Selection s;
        TemplateMatch m;
        CellView cell;
        A action;
        bool random, kind, refused;
    };
    // Doing nothing has two forms. A forbidden edit comes with a refusal, while having nothing
    // chosen, or a base template that waits for the commit, stays silent. An obstacle without a
    // colour asks for a random one, but colour 0 under a body layer is refused because it would
    // read as that same chance.
    const Case cases[] = {
        {"colour on an empty cell", colour, noMatch, empty, A::PlacePiece, false, false, false},
        {"star kind", star, noMatch, empty, A::PlacePiece, false, true, false},
        {"colour on a piece empties it", colour, noMatch, piece, A::RemovePiece, false, false, false},
        {"one cell of a box takes the box", colour, noMatch, boxPart, A::RemoveBigBlock, false, false, false},
        {"obstacle without colour", obstacle, body, empty, A::PlaceObstacle, true, false, false},
        {"body layer ignores the kind", star, body, empty, A::PlaceObstacle, false, false, false},
        {"colour 0 under a layer reads as chance", red, body, empty, A::Nothing, false, false, true},
        {"overlay takes the kind", star, over, empty, A::PlaceObstacle, false, true, false},
        {"escape under an overlay", escape, over, empty, A::Nothing, false, false, true},
        {"obstacle on a piece empties it", obstacle, body, piece, A::RemovePiece, false, false, false},
        {"no piece on a hole", colour, noMatch, holeCell, A::Nothing, false, false, true},
        {"no piece on a wall", obstacle, body, wall, A::Nothing, false, false, true},
        {"tile obstacle", obstacle, tileObs, empty, A::ToggleTile, false, false, false},
        {"wall only on an empty tile", obstacle, wallObs, piece, A::Nothing, false, false, true},
        {"wall comes off again", obstacle, wallObs, wall, A::ToggleTile, false, false, false},
        {"middle obstacle", obstacle, midObs, piece, A::ToggleMiddle, false, false, false},
        {"base template waits for the commit", obstacle, baseObs, empty, A::Nothing, false, false, false},
        {"hole tool", hole, noMatch, empty, A::ToggleHole, false, false, false},
        {"hole back to a tile", hole, noMatch, holeCell, A::ToggleHole, false, false, false},
        {"no hole under a piece", hole, noMatch, piece, A::Nothing, false, false, true},
        {"no hole under a layer", hole, noMatch, layered, A::Nothing, false, false, true},
        {"no hole on a Start tile", hole, noMatch, startTile, A::Nothing, false, false, true},
        {"nothing chosen", nothing, noMatch, empty, A::Nothing, false, false, false},
    };
    for (const Case& c : cases) {
        // The last argument says that a single board is selected; it is true for the whole table,
        // so each outcome comes from the selection, the match and the cell.
        const BrushPlan p = PlanBrush(c.s, c.m, c.cell, true);
        EXPECT_EQ(p.action, c.action) << c.what;
        EXPECT_EQ(p.randomColour, c.random) << c.what;
        EXPECT_EQ(p.takesKind, c.kind) << c.what;
        // The refusal is a pointer that is null when there is nothing to tell the user. Only its
        // presence is checked, so the wording can change freely.
        EXPECT_EQ(p.refusal != nullptr, c.refused) << c.what;
    }
    // Same input as the first row, which places a piece, with only the last argument turned to
    // false. The plan must refuse and give a reason.
    const BrushPlan overview = PlanBrush(colour, noMatch, empty, false);
    EXPECT_EQ(overview.action, A::Nothing) << "the overview of every board edits none";
    EXPECT_NE(overview.refusal, nullptr);
}

}  // namespace
