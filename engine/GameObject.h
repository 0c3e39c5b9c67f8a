/*
 * Stores an object's components and answers typed lookups on the object itself, down its children
 * or up its parents. AddComponent builds a component and hands it to AttachComponent, which lists
 * it and tells the engine; the lookups then try each living component with dynamic_cast, so asking
 * for a base class or interface works too. The template bodies come after a second include because
 * they need Component as a complete type.
 */
#pragma once
// A scene object: name, tag, layer, transform, active flag and components.
// Objects are owned by the Engine; keep Weak<GameObject> across frames.
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Component;
class Engine;

class GameObject final : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return m_engine; }
    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag);
    bool CompareTag(const std::string& tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer);

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);
    // Destroyed, or waiting for the end of the frame to be.
    bool IsDestroying() const { return m_destroyPending || !IsAlive(); }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    Weak<GameObject> weak() { return Weak<GameObject>(this); }

private:
    friend class Engine;
    void AttachComponent(std::unique_ptr<Component> c);

    Engine& m_engine;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    Transform m_transform;
    // Owning list in attach order. Declared after m_transform, so the components are destroyed
    // first, while the transform still exists.
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    // Starts false although m_activeSelf starts true; no method of this class writes it, the
    // engine does so as a friend.
    bool m_activeInHierarchy = false;
    // Held inactive while a template builds it, so hooks run on the finished tree.
    bool m_suspended = false;
    bool m_destroyPending = false;
    bool m_persistent = false;
};

}  // namespace engine

#include "engine/Component.h"

namespace engine {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    // T's constructor finishes before AttachComponent sets m_gameObject, so it cannot look up
    // sibling components yet.
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    // The earliest attached match wins. Destroyed components can stay listed until the engine
    // reclaims them, hence the IsAlive test.
    for (const auto& c : m_components)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    // Depth first: with children A and B, a match deep under A is returned before one on B itself.
    for (Transform* child : m_transform.children())
        if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    // Each recursive call repeats this test, so an inactive child contributes nothing while its
    // active siblings are still searched.
    if (!includeInactive && !m_activeInHierarchy) return out;
    for (const auto& c : m_components)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : m_transform.children()) {
        // Keeps the order parent first, then each child's whole branch in turn.
        auto sub = child->gameObject().GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Starts at this object and ignores activity, so a component on an inactive parent is found as
    // well.
    for (const Transform* t = &m_transform; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace engine

namespace engine {

template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}

}  // namespace engine
