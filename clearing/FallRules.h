#pragma once
// Where pieces fall, as functions of a plain picture of the board. The board manager
// takes the picture of the current map (FallBoard), runs a rule, and plays the orders
// it returns on the scene: the picture is changed as the rule goes, exactly as the
// grid of pieces is, so later decisions of one pass see the pieces already moved.
//
// Every tile has its own gravity. A loose piece falls straight along the gravity of
// the tile it stands on, over holes, and stops on End tiles and portal entrances; with
// its straight cell blocked from the start it may slide one diagonal cell past a wall
// or into a lane whose supply is cut. A big block falls straight as one unit. Goal
// pieces on goal tiles leave the board.
//
// Walks are bounded: a walk that would leave the board, step into a wall or a portal
// exit, or end on a hole stops on the last cell it could stand on, and a walk takes at
// most as many steps as the board has cells, so gravities that lead in a circle end.
#include <vector>

#include "board/BoardTypes.h"

namespace clearing {

using board::GravityType;
using board::Vec2;

struct TileFacts {
    bool active = true;    // false and passable: a hole
    bool passable = true;  // false: a wall
    GravityType gravity = GravityType::Down;
    bool start = false;
    bool end = false;
    bool portalStart = false;
    bool portalEnd = false;
    bool goal = false;
    bool operator==(const TileFacts&) const = default;
};

struct PieceFacts {
    bool present = false;
    bool fixed = false;
    bool willBreak = false;
    bool moving = false;
    bool readyMove = false;
    bool readyFirstMove = false;
    bool isNew = false;
    bool hasPath = false;
    int bigBlockNum = -1;
    bool goalPiece = false;      // leaves the board on a goal tile
    bool bigBlockLayer = false;  // its obstacle layer is a cell of a big block
    bool escapeLayer = false;    // its obstacle layer is an escape layer
    bool operator==(const PieceFacts&) const = default;
};

// One cell of a big block: the block's number and where the cell is now. The first
// record of a block is its origin (lowest row, then lowest column).
struct BigRecord {
    int num = -1;
    Vec2 pos{};
    bool operator==(const BigRecord&) const = default;
};

// A portal exit with the entrance that feeds it (none when the level pairs it with
// nothing).
struct PortalLink {
    Vec2 exit{};
    bool hasEntrance = false;
    Vec2 entrance{};
    bool operator==(const PortalLink&) const = default;
};

struct FallPoint {
    Vec2 cell{};
    GravityType gravity = GravityType::Down;
};

// What the scene does for one decision, in the order decided.
struct FallOrder {
    enum class Kind {
        Path,       // the piece stays in its cell and plays its path (a new piece gliding in)
        Move,       // the piece moves in the grid from `from` to `to` and plays its path
        HoleJump,   // the path begins beyond holes: the piece stays, a copy is made there
        WaitFirst,  // a piece marked to break lies downstream: wait for it
        Leave,      // a goal piece leaves at `from`
        BigLeave,   // a big escape block leaves; `from` is its origin
    };
    Kind kind = Kind::Path;
    Vec2 from{};
    Vec2 to{};
    std::vector<FallPoint> path;
    bool clearNew = false;  // the piece was new and is new no more
};

class FallBoard {
public:
    FallBoard() = default;
    FallBoard(int columns, int rows);

    int columns = 0;
    int rows = 0;
    std::vector<TileFacts> tiles;    // row 0 (bottom) first, column 0 first
    std::vector<PieceFacts> pieces;  // the same order
    std::vector<BigRecord> bigRecords;
    // Built by MakeLists: the fixed list (fixed cells, Start tiles, portal entrances and
    // exits) and the break list (pieces marked to break), both in row order.
    std::vector<Vec2> fixedList;
    std::vector<Vec2> breakList;

    bool Inside(Vec2 p) const {
        return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(columns) && p.y < static_cast<float>(rows);
    }
    // Callers keep cells inside the board.
    TileFacts& Tile(Vec2 p) { return tiles[Index(p)]; }
    const TileFacts& Tile(Vec2 p) const { return tiles[Index(p)]; }
    PieceFacts& Piece(Vec2 p) { return pieces[Index(p)]; }
    const PieceFacts& Piece(Vec2 p) const { return pieces[Index(p)]; }

    void MakeLists();
    // Back to a fresh picture of that size, keeping the buffers.
    void Reset(int columns, int rows);
    // The same picture: cells and big-block records (the lists follow from them).
    bool SamePicture(const FallBoard& other) const {
        return columns == other.columns && rows == other.rows && tiles == other.tiles && pieces == other.pieces &&
               bigRecords == other.bigRecords;
    }

    // Cell tests (cells inside the board).
    bool IsHole(Vec2 p) const { return !Tile(p).active && Tile(p).passable; }
    bool IsWall(Vec2 p) const { return !Tile(p).passable; }
    bool IsEmpty(Vec2 p) const { return Tile(p).active && Tile(p).passable && !Piece(p).present; }
    // A wall, or a cell whose piece does not move.
    bool IsFixed(Vec2 p) const { return IsWall(p) || (Piece(p).present && Piece(p).fixed); }
    // Present, not fixed, not breaking, not moving, not part of a big block.
    bool IsLoose(Vec2 p) const;

private:
    std::size_t Index(Vec2 p) const {
        return static_cast<std::size_t>(board::Row(p) * columns + board::Column(p));
    }
};

// The straight step of a gravity; none (0, 0) for Nothing.
Vec2 StraightStep(GravityType g);

// Line tests.
bool IsExistWillBreakBlock(const FallBoard& b, Vec2 pos, GravityType type);
bool IsExistFixedBlock(const FallBoard& b, Vec2 pos, GravityType type);
bool IsReadyMoveBlock(const FallBoard& b, Vec2 pos, GravityType type);

// One loose piece: plans it into `orders` and changes the picture; true when it made a
// path or sent a goal piece out.
bool CheckPlace(FallBoard& b, Vec2 pos, std::vector<FallOrder>& orders);
// Whether the loose piece at `pos` could move now; changes nothing. Answers as
// CheckPlace acts, so a board the dry run calls unsettled always gets a move planned.
bool PreCheckPlace(const FallBoard& b, Vec2 pos);

// The offsets of a big block's cells from its origin, from its records.
std::vector<Vec2> BigBlockFootprint(const FallBoard& b, int num);
// The block's leading edge for a gravity: the offsets whose cell one step along it
// is not the block's own, in the order the board tries them (for falling down, left
// to right; up, right to left; left, top to bottom; right, bottom to top).
std::vector<Vec2> LeadingEdge(const std::vector<Vec2>& footprint, GravityType g);
// The order the cells of a block move in one step: leading cells first, so each
// moves into a cell already free.
std::vector<Vec2> MoveOrder(const std::vector<Vec2>& footprint, GravityType g);

// A big block at its origin `pos`: plans every cell and moves its records.
bool CheckPlaceBigBlock(FallBoard& b, Vec2 pos, std::vector<FallOrder>& orders);
bool PreCheckPlaceBigBlock(const FallBoard& b, Vec2 pos);

// The board pass: every loose piece in row order, then every big block once.
bool RePlaceBlock(FallBoard& b, std::vector<FallOrder>& orders);

// The settle test: something can still be spawned, passed or moved.
bool IsAddNewBlock(const FallBoard& b, const std::vector<Vec2>& startTiles, const std::vector<PortalLink>& portals);

}  // namespace clearing
