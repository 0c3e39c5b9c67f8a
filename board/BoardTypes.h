#pragma once
// The enumerations every board rule shares, and the cell arithmetic. Their numbers
// are stored in level files, so they never change.
#include <cmath>

#include "core/StaticTypes.h"
#include "engine/Math.h"

namespace board {

using engine::Vec2;
using engine::Vec3;

// The piece and tile kinds are shared with the global game state (the editor
// selections), so there is one definition of each in the tree.
using core::BlockType;
using core::TileType;

enum class GravityType { Down = 0, Up = 1, Left = 2, Right = 3, Nothing = 4 };

enum class ItemType { None = 0, Hammer = 1, Line = 2, Bomb = 3, Star = 4, Switch = 5, Shuffle = 6 };

// Cells travel as float pairs (x column, y row) and become grid indexes by
// truncation toward zero, so (2.9, 3.7) is column 2, row 3.
inline int Column(Vec2 cell) { return static_cast<int>(cell.x); }
inline int Row(Vec2 cell) { return static_cast<int>(cell.y); }

// Two cells or offsets are the same when their squared distance is below this; the
// board compares positions that went through float arithmetic this way.
inline constexpr float kSameCellEpsilon = 9.9999994e-11f;

inline bool SameCell(Vec2 a, Vec2 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < kSameCellEpsilon;
}

}  // namespace board
