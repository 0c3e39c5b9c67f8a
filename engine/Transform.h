#pragma once
// Position, scale and rotation of a scene object relative to its parent. The game is
// flat: only the rotation about z takes part in composing world positions; x and y
// rotations are kept as values for tweens that set them.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return m_owner; }

    Vec3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec3 p);
    Vec3 localScale() const { return m_localScale; }
    void SetLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return m_localEuler; }
    void SetLocalEulerAngles(Vec3 e);

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 eulerAngles() const;
    void SetEulerAngles(Vec3 world);
    Vec3 lossyScale() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return m_parent; }
    // Keeps the world position when worldPositionStays is set, as a reparent in the
    // editor would.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;
    Transform* Find(const std::string& childName) const;

private:
    friend class Engine;
    void Detach();
    // Every write that moves this transform tells the engine (Engine::sceneRevision).
    void Moved();

    GameObject& m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition{};
    Vec3 m_localScale = Vec3::One();
    Vec3 m_localEuler{};
};

}  // namespace engine
