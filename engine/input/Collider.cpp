#include "engine/input/Collider.h"

#include <cmath>

#include "engine/GameObject.h"

namespace engine {

bool Collider2D::OverlapPoint(Vec2 world) const {
    if (!isActiveAndEnabled()) return false;
    const Vec3 s = transform().lossyScale();
    if (s.x == 0 || s.y == 0) return false;
    const Vec3 local = transform().InverseTransformPoint({world.x, world.y, transform().position().z});
    return ContainsLocal(Vec2(local.x, local.y) - offset);
}

bool BoxCollider2D::ContainsLocal(Vec2 p) const {
    return std::fabs(p.x) <= size.x / 2 && std::fabs(p.y) <= size.y / 2;
}

bool CircleCollider2D::ContainsLocal(Vec2 p) const { return p.x * p.x + p.y * p.y <= radius * radius; }

}  // namespace engine
