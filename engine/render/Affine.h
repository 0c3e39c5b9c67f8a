#pragma once
// A 2D affine map (linear part and offset). The draw passes compose these top-down
// through the object tree, so each node costs one product instead of a walk to the root.
#include <cmath>

#include "engine/Math.h"

namespace engine {

struct Affine2 {
    // x' = a*x + c*y + tx ; y' = b*x + d*y + ty
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 Identity() { return {}; }
    static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static Affine2 RotateDegrees(float degrees) {
        if (degrees == 0) return {};
        const float r = degrees * kDeg2Rad;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // The local map of a transform: scale, then rotation about z, then offset.
    static Affine2 FromLocal(Vec3 position, float zDegrees, Vec3 scale) {
        Affine2 m = RotateDegrees(zDegrees) * Scale({scale.x, scale.y});
        m.tx = position.x;
        m.ty = position.y;
        return m;
    }

    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyLinear(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    // False for a singular map (a zero scale), which no point maps back through.
    bool Invert(Affine2& out) const {
        const float det = Determinant();
        if (std::fabs(det) < 1e-12f) return false;
        const float inv = 1 / det;
        out.a = d * inv;
        out.b = -b * inv;
        out.c = -c * inv;
        out.d = a * inv;
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }
};

}  // namespace engine
