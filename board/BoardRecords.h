#pragma once
// Small records the board keeps in lists: one cell of a multi-cell group, and one
// step of a piece's fall path.
#include "board/BoardTypes.h"

namespace board {

// One cell of a multi-cell group (a base obstacle group or a big block).
class BaseTile {
public:
    BaseTile() = default;
    BaseTile(int baseNum, Vec2 pos) : m_baseNum(baseNum), m_pos(pos) {}

    // This cell's part of the group was hit in the running break.
    bool m_isBreak = false;
    int m_baseNum = -1;
    Vec2 m_pos{};
};

// One step of a fall path: the step's gravity, the cell's local position and the cell.
class VectorGravity {
public:
    VectorGravity() = default;
    VectorGravity(Vec3 pos, Vec2 arrayPos, GravityType gravity)
        : m_gravityType(gravity), m_pos(pos), m_arrayPos(arrayPos) {}

    GravityType m_gravityType = GravityType::Down;
    Vec3 m_pos{};
    Vec2 m_arrayPos{};
};

}  // namespace board
