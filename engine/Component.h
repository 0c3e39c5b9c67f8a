#pragma once
// Base of every behaviour attached to a scene object. Hooks run in this order:
// Awake (created, once the object is first active), OnEnable, Start (before the
// first Update), Update, LateUpdate each frame, OnDisable, OnDestroy.
#include <cstdint>
#include <string>

#include "engine/Coroutine.h"
#include "engine/Object.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;

    GameObject* gameObject() const { return m_gameObject; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Starts a sequence now; it runs synchronously to its first wait. Sequences stop
    // when this component's object is deactivated or destroyed.
    std::uint64_t StartCoroutine(Routine routine);
    std::uint64_t StartCoroutine(const std::string& name, Routine routine);
    void StopCoroutine(const std::string& name);
    void StopCoroutine(std::uint64_t id);
    void StopAllCoroutines();
    bool IsCoroutineRunning(const std::string& name) const;

protected:
    // Set by the kinds whose switching on or off can change what a pick finds (colliders,
    // cameras): only theirs moves Engine::sceneRevision.
    bool m_seenByPicks = false;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The engine stops calling a hook that a component leaves as it is here.
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class GameObject;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_startQueued = false;
    // Set by the base hooks: this component's class has no Update / LateUpdate of its own.
    bool m_noUpdate = false;
    bool m_noLateUpdate = false;
    // OnEnable ran and OnDisable has not: keeps enable/disable hooks paired.
    bool m_enabledHookOn = false;
};

}  // namespace engine
