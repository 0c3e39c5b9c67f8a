#pragma once
// Shapes the pointer can hit, in the object's local space (so they follow its
// position, scale and rotation). A disabled collider is never hit.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Collider2D : public Component {
public:
    Vec2 offset{};
    bool OverlapPoint(Vec2 world) const;

protected:
    virtual bool ContainsLocal(Vec2 local) const = 0;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};

protected:
    bool ContainsLocal(Vec2 local) const override;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

protected:
    bool ContainsLocal(Vec2 local) const override;
};

}  // namespace engine
