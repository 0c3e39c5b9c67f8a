/*
 * Keeps a tree of scene nodes and converts points, angles and scales between a node's own space
 * and the world. World values are not stored: a query climbs the parent links and combines local
 * values, while a world setter turns its request into a local value and hands it to the local
 * setter, which tells the engine of a change. A parent's child list and the child's parent link
 * must agree, so reparenting updates both.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

namespace {

Vec3 RotateZ(Vec3 p, float degrees) {
    if (degrees == 0) return p;
    const float r = degrees * kDeg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// A zero scale has no inverse. Answering 0 keeps infinities out of local positions and scales:
// that axis collapses to 0.
float SafeInverse(float v) { return v == 0 ? 0 : 1 / v; }

}  // namespace

// The setters write even an equal value, so a zero keeps the sign it is given; only a
// change tells the engine.
void Transform::Moved() { m_owner.engine().MarkSceneChanged(); }

void Transform::SetLocalPosition(Vec3 p) {
    const bool moved = !(p == m_localPosition);
    m_localPosition = p;
    if (moved) Moved();
}

void Transform::SetLocalScale(Vec3 s) {
    const bool moved = !(s == m_localScale);
    m_localScale = s;
    if (moved) Moved();
}

void Transform::SetLocalEulerAngles(Vec3 e) {
    const bool moved = !(e == m_localEuler);
    m_localEuler = e;
    if (moved) Moved();
}

// Scale, then rotate, then move, then the same in the parent. With scale 2, rotation 90 and
// position (5, 0), the local point (1, 0) becomes (2, 0), (0, 2) and lastly (5, 2).
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 p = m_localPosition + RotateZ(Scale(m_localScale, local), m_localEuler.z);
    return m_parent ? m_parent->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse order, so the outermost ancestor goes first and this node's
// scale last.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = m_parent ? m_parent->InverseTransformPoint(world) : world;
    p = RotateZ(p - m_localPosition, -m_localEuler.z);
    return {p.x * SafeInverse(m_localScale.x), p.y * SafeInverse(m_localScale.y),
            p.z * SafeInverse(m_localScale.z)};
}

Vec3 Transform::position() const {
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vec3 world) { SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(world) : world); }

// Angles add per axis and are not wrapped: 350 under a parent at 20 reads 370.
Vec3 Transform::eulerAngles() const {
    return m_parent ? m_parent->eulerAngles() + m_localEuler : m_localEuler;
}

void Transform::SetEulerAngles(Vec3 world) { SetLocalEulerAngles(m_parent ? world - m_parent->eulerAngles() : world); }

Vec3 Transform::lossyScale() const {
    return m_parent ? Scale(m_parent->lossyScale(), m_localScale) : m_localScale;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

void Transform::Detach() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // A loop in the tree would make every walk up or down it endless.
    if (parent && parent->IsChildOf(*this)) return;
    // Read before Detach, since these values depend on the old parent.
    const Vec3 worldPos = position();
    const Vec3 worldEuler = eulerAngles();
    const Vec3 worldScale = lossyScale();
    Detach();
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    Moved();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetEulerAngles(worldEuler);
        // Divides the new parent's scale out: world scale 2 under a parent of scale 4 gives local
        // 0.5.
        const Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
        m_localScale = {worldScale.x * SafeInverse(ps.x), worldScale.y * SafeInverse(ps.y),
                        worldScale.z * SafeInverse(ps.z)};
    }
    m_owner.engine().RefreshActive(m_owner);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    const auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts places after the removal: moving A to 1 in A, B, C gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex(static_cast<int>(m_parent->m_children.size()));
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* at = this;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        // The first living child of that name is taken with no backtracking. An empty path returns
        // this transform itself.
        const Transform* next = nullptr;
        for (Transform* c : at->m_children)
            if (c->m_owner.IsAlive() && c->m_owner.name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

}  // namespace engine
