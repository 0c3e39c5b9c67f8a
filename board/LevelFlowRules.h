#pragma once
// The rules of the level flow as functions of plain values: which cells offer a move
// and how the moves are listed, whether any colouring can give a map a move, the
// pattern a group shows, the gravity-arrow delays, the camera size, the merged goal
// list and the coins paid for new stars. The board manager builds the pictures and
// acts on the answers.
#include <string>
#include <vector>

#include "board/BoardTypes.h"

namespace board {

// What move availability sees of one cell.
struct MoveCell {
    bool piece = false;
    BlockType kind = BlockType::None;
    int colour = -1;
    bool fixed = false;   // the piece's m_isFixed
    bool moving = false;  // the piece's m_isMoving
    // No obstacle layer, or one that lets a group match the piece.
    bool matchable = true;
    // An obstacle layer that refuses a tap (present and not a colour-change cover).
    bool held = false;
};

struct MovePicture {
    int columns = 0;
    int rows = 0;
    std::vector<MoveCell> cells;  // row 0 (bottom) first, column 0 first

    MovePicture() = default;
    MovePicture(int columns_, int rows_)
        : columns(columns_), rows(rows_), cells(static_cast<std::size_t>(columns_ * rows_)) {}
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < columns && y < rows; }
    MoveCell& At(int x, int y) { return cells[static_cast<std::size_t>(y * columns + x)]; }
    const MoveCell& At(int x, int y) const { return cells[static_cast<std::size_t>(y * columns + x)]; }
};

// The move-availability code of a cell:
//   colour (0..98)      an unfixed plain piece a tap can take; negative when colourless
//   colour + 100        a fixed piece that still joins a group of its colour
//   200                 an unfixed bomb or line piece (a tap fires it)
//   300                 an unfixed rainbow
//   negative            nothing a tap plays: no piece, a moving or escape piece, another
//                       fixed piece, a combined kind
// A butterfly is a plain piece to the tap (it is taken by colour, never fired), so it
// codes as its colour: a colourless butterfly offers no move of its own. A held plain
// piece refuses the tap, so it never starts a group (it codes as its colour + 100 when
// it still joins one, else nothing).
int MoveCode(const MoveCell& cell);
inline constexpr int kSpecialMoveCode = 200;
inline constexpr int kRainbowMoveCode = 300;

// The code grid [row][column] of a picture.
std::vector<std::vector<int>> MakeMoveCodes(const MovePicture& picture);

// The moves of a code grid, in scan order (rows from 0, columns from 0): a group of two
// or more found by the one-colour search from a cell coded 0..99, and one single cell
// for each special (200..399). The grid keeps the search's marks.
std::vector<std::vector<Vec2>> ListMoves(std::vector<std::vector<int>>& codes);

// Whether some colouring of the recolourable pieces gives the map a move: a special a
// tap fires, or two edge neighbours of which one is a recolourable piece and the other
// is recolourable too or a fixed piece that joins groups. Without it the level start's
// recolouring could never end.
bool AnyColouringHasMove(const MovePicture& picture);
// A piece the level start recolours: unfixed, plain kind, a colour 0..98.
bool IsRecolourable(const MoveCell& cell);

// The look a group of `size` pieces shows: what a tap on it would make.
enum class GroupPattern { Plain, Line, Bomb, Rainbow };
GroupPattern PatternForGroup(std::size_t size);

// What the arrow walk sees of one tile.
struct ArrowTile {
    bool active = false;    // not a hole
    bool passable = false;  // not a wall
    bool end = false;       // an End tile
    GravityType gravity = GravityType::Down;
};
struct ArrowPicture {
    int columns = 0;
    int rows = 0;
    std::vector<ArrowTile> tiles;  // row 0 first, column 0 first

    ArrowPicture() = default;
    ArrowPicture(int columns_, int rows_)
        : columns(columns_), rows(rows_), tiles(static_cast<std::size_t>(columns_ * rows_)) {}
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < columns && y < rows; }
    ArrowTile& At(int x, int y) { return tiles[static_cast<std::size_t>(y * columns + x)]; }
    const ArrowTile& At(int x, int y) const { return tiles[static_cast<std::size_t>(y * columns + x)]; }
};
// Each tile's arrow delay in seconds (0.2 per cell down its chain, from the chain's
// head), row 0 first; tiles no walk reached keep 0. A chain scanned later gives shared
// cells its own delays. Walks are bounded by the number of cells, so a map whose
// gravity goes round in a circle (the level checks refuse those) still ends.
std::vector<float> ArrowDelays(const ArrowPicture& picture);

// The camera size for a screen of w by h pixels and a banner of adsHeight pixels.
float CameraSizeFor(float w, float h, float adsHeight);

// One entry of the goal popup and the mission panel.
struct MergedMission {
    int id = 0;
    int quantity = 0;
    std::string sprite;
};
// The missions of every map in one list: a repeated id adds its quantity to the first
// entry, which keeps the first map's icon.
std::vector<MergedMission> MergeMissions(const std::vector<std::vector<int>>& ids,
                                         const std::vector<std::vector<int>>& quantities,
                                         const std::vector<std::vector<std::string>>& sprites);

// Coins for the stars above the stored ones: 2 for the first star, 3 for the second,
// 5 for the third; nothing for stars already paid.
int CoinsForNewStars(int oldStars, int stars);

}  // namespace board
