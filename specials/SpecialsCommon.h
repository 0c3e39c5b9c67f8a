#pragma once
// Small helpers the special-piece routines share.
#include <cmath>
#include <string>
#include <vector>

#include "board/BoardTypes.h"
#include "board/Obstacle.h"

namespace specials {

using board::Vec2;
using board::Vec3;

// The first paint entry of the tile-layer catalogue, or null.
inline const board::TileObstacle* FirstReverseTileObstacle(const std::vector<board::TileObstacle>& catalogue) {
    for (const board::TileObstacle& o : catalogue)
        if (o.m_isReverse) return &o;
    return nullptr;
}

// A point of the cubic Bezier curve p0 p1 p2 p3 at t in [0, 1].
inline Vec3 Bezier3(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y,
            a * p0.z + b * p1.z + c * p2.z + d * p3.z};
}

// The angle in degrees of the direction from a to b, measured from +x.
inline float AngleTo(Vec2 a, Vec2 b) {
    constexpr float kDegrees = 57.29578f;
    return std::atan2(b.y - a.y, b.x - a.x) * kDegrees;
}

}  // namespace specials
