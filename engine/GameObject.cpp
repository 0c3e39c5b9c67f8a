/*
 * Applies changes to an object and passes them on to the engine: a setter given the value already
 * held returns early, so only a real change moves the scene revision or refreshes activity.
 */
#include "engine/GameObject.h"

#include "engine/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name)
    : m_engine(engine), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() = default;

// Picks filter by tag and layer.
void GameObject::SetTag(std::string tag) {
    if (tag == m_tag) return;
    m_tag = std::move(tag);
    m_engine.MarkSceneChanged();
}

void GameObject::SetLayer(int layer) {
    if (layer == m_layer) return;
    m_layer = layer;
    m_engine.MarkSceneChanged();
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active || !IsAlive()) return;
    m_activeSelf = active;
    m_engine.RefreshActive(*this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.m_gameObject = this;
    m_components.push_back(std::move(c));
    // Comes last, when the component is listed and knows its object, so a lookup made during the
    // engine's attach handling finds it.
    m_engine.OnComponentAttached(*this, ref);
}

}  // namespace engine
