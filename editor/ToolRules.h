#pragma once
// What the editor's palettes and touch tools decide, as functions over plain values:
// which palettes a choice clears, what a touch on a tile means, what the brush does to
// one cell, whether a multi-cell template may go where it is previewed, and the typed
// numbers the editor accepts. The canvas and the board manager carry the decisions out.
#include <optional>
#include <string_view>
#include <vector>

#include "board/BoardTypes.h"
#include "engine/input/Gestures.h"

namespace editor {

using core::BlockType;
using core::TileType;
using engine::Vec2;

// ------------------------------------------------------------------ palettes

enum class Palette { Tile, Middle, PieceObstacle, Piece, TileSetting };

// The palettes whose choice goes when one is made in `chosen`. A piece obstacle drawn
// over its piece keeps the piece choice, so the two paint together.
std::vector<Palette> ClearedBy(Palette chosen, bool drawsOverPiece);

// Whether a piece choice still names a piece of a level with `colourCount` colours
// (plain and star pieces are one per colour; lines, bombs and goal pieces are not).
bool PieceChoiceFits(int blockIndex, BlockType type, int colourCount);

// ------------------------------------------------------------------ typed numbers

// A whole decimal number, surrounding blanks allowed; none for anything else.
std::optional<int> WholeNumber(std::string_view text);
// A whole number within lo .. hi, else none (the field then shows the value in force).
std::optional<int> ParseInRange(std::string_view text, int lo, int hi);
// A time bomb's moves: a whole number from 1 up (the level allows at most 9999 moves).
std::optional<int> ParseTimerCount(std::string_view text);

// ------------------------------------------------------------------ touches

// The editor's tool choices (the global game state's selections).
struct Selection {
    int obstacleId = -1;
    int obstacleHp = 0;
    int blockIndex = -1;
    BlockType blockType = BlockType::None;
    TileType tileType = TileType::None;
    bool gravity = false;
};

// Something is chosen that the brush paints: a piece, an obstacle, or the hole tool.
bool BrushSelected(const Selection& s);

// A touch on a tile turns its type into this (Start and End toggle off again).
TileType NextTileType(TileType current, TileType tool);

// The gravity a swipe gives; none for a diagonal or no swipe, which keep the gravity.
std::optional<board::GravityType> GravityOfSwipe(engine::SwipeDirection swipe);

// ------------------------------------------------------------------ previews

// Placement allowed, and the footprint cells on the board that the preview tints.
struct Preview {
    bool allowed = true;
    std::vector<Vec2> cells;
};

// A multi-cell base obstacle at `anchor`: refused when a footprint cell leaves the board
// or lies on another multi-cell base group.
template <typename IsGroupCell>
Preview PreviewBase(const std::vector<Vec2>& footprint, Vec2 anchor, int columns, int rows, IsGroupCell isGroupCell);

// A multi-cell box at `anchor`: refused when a footprint cell leaves the board or holds
// a piece (the commit would place nothing, or remove what is there).
template <typename HasPiece>
Preview PreviewBigBlock(const std::vector<Vec2>& footprint, Vec2 anchor, int columns, int rows, HasPiece hasPiece);

// ------------------------------------------------------------------ the brush

// One cell as the brush sees it.
struct CellView {
    bool hole = false;
    bool wall = false;        // the tile layer stops pieces
    bool hasPiece = false;
    bool inBigBlock = false;  // the piece is part of a multi-cell box
    bool hasTileLayer = false;
    bool hasMidLayer = false;
    bool hasBaseLayer = false;
    TileType type = TileType::None;
};

// What the selection found in the catalogues (-1 for none).
struct TemplateMatch {
    int base = -1;
    int middle = -1;
    int tile = -1;
    bool tileIsWall = false;
    int piece = -1;              // the piece obstacle template
    bool pieceDrawsOver = false;  // it is drawn over its piece
};

enum class BrushAction {
    Nothing,
    RemovePiece,     // the piece goes, with its layer and goal
    RemoveBigBlock,  // the whole multi-cell box the piece belongs to goes
    PlacePiece,      // a piece of the chosen colour and kind
    PlaceObstacle,   // a piece carrying the chosen piece obstacle
    ToggleMiddle,
    ToggleTile,
    ToggleHole,
};

struct BrushPlan {
    BrushAction action = BrushAction::Nothing;
    // PlaceObstacle: the colour is drawn at random (no colour chosen).
    bool randomColour = false;
    // PlacePiece / PlaceObstacle: the piece takes the chosen kind.
    bool takesKind = false;
    // Why nothing happens, when the level would otherwise hold what it cannot read.
    const char* refusal = nullptr;
};

// The brush on one cell: an occupied cell is emptied, an empty one gets the chosen piece
// or a piece with the chosen obstacle; tile and middle obstacles and holes toggle.
// Nothing is placed that a level cannot hold (a piece on a hole or a wall, a hole under
// a piece or layer, an escape piece under a layer); `boardShown` false (the overview of
// every board) does nothing.
BrushPlan PlanBrush(const Selection& s, const TemplateMatch& m, const CellView& cell, bool boardShown);

// ------------------------------------------------------------------ template bodies

// Both templates refuse the same way: a cell off the board, or one `blocked` says is taken.
template <typename Blocked>
Preview PreviewFootprint(const std::vector<Vec2>& footprint, Vec2 anchor, int columns, int rows, Blocked blocked) {
    Preview p;
    if (footprint.empty()) return {false, {}};
    for (Vec2 offset : footprint) {
        const Vec2 c = anchor + offset;
        if (c.x < 0 || c.y < 0 || c.x >= static_cast<float>(columns) || c.y >= static_cast<float>(rows)) {
            p.allowed = false;
            continue;
        }
        if (blocked(c)) p.allowed = false;
        p.cells.push_back(c);
    }
    return p;
}

template <typename IsGroupCell>
Preview PreviewBase(const std::vector<Vec2>& footprint, Vec2 anchor, int columns, int rows, IsGroupCell isGroupCell) {
    return PreviewFootprint(footprint, anchor, columns, rows, isGroupCell);
}

template <typename HasPiece>
Preview PreviewBigBlock(const std::vector<Vec2>& footprint, Vec2 anchor, int columns, int rows, HasPiece hasPiece) {
    return PreviewFootprint(footprint, anchor, columns, rows, hasPiece);
}

}  // namespace editor
