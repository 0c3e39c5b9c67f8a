/*
 * Tests world points against box and circle shapes by moving the point into the object's local
 * space, and marks the scene changed when a shape's setter runs.
 */
#include "engine/input/Collider.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

void Collider2D::ShapeChanged() {
    if (gameObject()) engine().MarkSceneChanged();
}

void Collider2D::SetOffset(Vec2 offset) {
    m_offset = offset;
    ShapeChanged();
}

bool Collider2D::OverlapPoint(Vec2 world) const {
    if (!isActiveAndEnabled()) return false;
    const Vec3 s = transform().lossyScale();
    // A zero scale flattens the shape and cannot be inverted, so it counts as a miss.
    if (s.x == 0 || s.y == 0) return false;
    // The object's own z puts the 2D point in its plane.
    const Vec3 local = transform().InverseTransformPoint({world.x, world.y, transform().position().z});
    return ContainsLocal(Vec2(local.x, local.y) - m_offset);
}

void BoxCollider2D::SetSize(Vec2 size) {
    m_size = size;
    ShapeChanged();
}

bool BoxCollider2D::ContainsLocal(Vec2 p) const {
    return std::fabs(p.x) <= m_size.x / 2 && std::fabs(p.y) <= m_size.y / 2;
}

void CircleCollider2D::SetRadius(float radius) {
    m_radius = radius;
    ShapeChanged();
}

// Comparing squares avoids a square root; the rim counts as inside.
bool CircleCollider2D::ContainsLocal(Vec2 p) const { return p.x * p.x + p.y * p.y <= m_radius * m_radius; }

}  // namespace engine
