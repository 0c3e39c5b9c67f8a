#pragma once
// The fixed direction tables the board rules walk. Order matters: rules take the
// first entry that fits, so every table lists its offsets in a fixed order.
#include <array>

#include "board/BoardTypes.h"

namespace board {

class PosChecker {
public:
    // Edge neighbours: up, down, right, left.
    static constexpr std::array<Vec2, 4> s_checkCross{{{0, 1}, {0, -1}, {1, 0}, {-1, 0}}};

    // The eight neighbours: the edges as above, then the diagonals.
    static constexpr std::array<Vec2, 8> s_checkCross2{
        {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};

    // Per gravity (Down, Up, Left, Right): the straight step first, then the two
    // sideways steps. Gravity Nothing has no entry: nothing falls from such a tile.
    static constexpr std::array<std::array<Vec2, 3>, 4> s_gravityCheck{{
        {{{0, -1}, {-1, 0}, {1, 0}}},
        {{{0, 1}, {1, 0}, {-1, 0}}},
        {{{-1, 0}, {0, -1}, {0, 1}}},
        {{{1, 0}, {0, 1}, {0, -1}}},
    }};

    // Per gravity: the step against gravity, then the same two sideways steps.
    static constexpr std::array<std::array<Vec2, 3>, 4> s_gravityReverseCheck{{
        {{{0, 1}, {-1, 0}, {1, 0}}},
        {{{0, -1}, {1, 0}, {-1, 0}}},
        {{{1, 0}, {0, -1}, {0, 1}}},
        {{{-1, 0}, {0, 1}, {0, -1}}},
    }};

    // The four 2 by 2 squares that hold a cell, each from the cell itself.
    static constexpr std::array<std::array<Vec2, 4>, 4> s_checkFly{{
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        {{{0, 0}, {0, -1}, {1, -1}, {1, 0}}},
        {{{0, 0}, {0, -1}, {-1, -1}, {-1, 0}}},
        {{{0, 0}, {0, 1}, {-1, 1}, {-1, 0}}},
    }};

    // Index pairs into s_checkFly; kept for completeness, no rule reads them.
    static constexpr std::array<std::array<int, 2>, 4> s_flyChecker{{{0, 3}, {1, 2}, {0, 1}, {2, 3}}};

    // Every cell within two edge steps.
    static constexpr std::array<Vec2, 12> s_bombChecker{{{0, 1},
                                                        {0, -1},
                                                        {1, 0},
                                                        {-1, 0},
                                                        {-1, 1},
                                                        {1, 1},
                                                        {-1, -1},
                                                        {1, -1},
                                                        {0, 2},
                                                        {0, -2},
                                                        {2, 0},
                                                        {-2, 0}}};

    // The ring the big bomb adds: with s_bombChecker the 5 by 5 square around the
    // cell plus the four cells three steps away in a straight line.
    static constexpr std::array<Vec2, 16> s_bigBombChecker{{{0, 3},
                                                           {0, -3},
                                                           {-3, 0},
                                                           {3, 0},
                                                           {-2, 2},
                                                           {-1, 2},
                                                           {1, 2},
                                                           {2, 2},
                                                           {-2, 1},
                                                           {2, 1},
                                                           {-2, -1},
                                                           {2, -1},
                                                           {-2, -2},
                                                           {-1, -2},
                                                           {1, -2},
                                                           {2, -2}}};

    // The fall table of one gravity; none for Nothing.
    static const std::array<Vec2, 3>* GravitySteps(GravityType gravity) {
        const int g = static_cast<int>(gravity);
        return g >= 0 && g < 4 ? &s_gravityCheck[g] : nullptr;
    }
    static const std::array<Vec2, 3>* GravityReverseSteps(GravityType gravity) {
        const int g = static_cast<int>(gravity);
        return g >= 0 && g < 4 ? &s_gravityReverseCheck[g] : nullptr;
    }
};

}  // namespace board
