#pragma once
// Shapes the pointer can hit, in the object's local space (so they follow its
// position, scale and rotation). A disabled collider is never hit. Shapes change only
// through their setters, which tell the engine (Engine::sceneRevision).
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Collider2D : public Component {
public:
    Collider2D() { m_seenByPicks = true; }

    Vec2 offset() const { return m_offset; }
    void SetOffset(Vec2 offset);
    bool OverlapPoint(Vec2 world) const;

protected:
    virtual bool ContainsLocal(Vec2 local) const = 0;
    void ShapeChanged();

private:
    Vec2 m_offset{};
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size() const { return m_size; }
    void SetSize(Vec2 size);

protected:
    bool ContainsLocal(Vec2 local) const override;

private:
    Vec2 m_size{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return m_radius; }
    void SetRadius(float radius);

protected:
    bool ContainsLocal(Vec2 local) const override;

private:
    float m_radius = 0.5f;
};

}  // namespace engine
