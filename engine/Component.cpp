/*
 * Forwards a component's requests to the engine and its sequence scheduler, reached through the
 * object it is attached to. The calls that start, stop or query sequences first check for that
 * object, since engine() dereferences it.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

// An override that called this base version would set the flag too, and be taken for a class
// without the hook.
void Component::Update() { m_noUpdate = true; }

void Component::LateUpdate() { m_noLateUpdate = true; }

Transform& Component::transform() const { return m_gameObject->transform(); }

Engine& Component::engine() const { return m_gameObject->engine(); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled || !IsAlive()) return;
    engine().SetComponentEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
    return IsAlive() && m_enabled && m_gameObject && m_gameObject->activeInHierarchy();
}

// Unnamed sequences share the empty name, so StopCoroutine with an empty name stops all of this
// component's unnamed ones.
std::uint64_t Component::StartCoroutine(Routine routine) { return StartCoroutine(std::string(), std::move(routine)); }

std::uint64_t Component::StartCoroutine(const std::string& name, Routine routine) {
    // An inactive object cannot run sequences: they would be stopped at once anyway.
    if (!m_gameObject || !m_gameObject->activeInHierarchy()) {
        Log::Warning("sequence '" + name + "' not started: object '" +
                     (m_gameObject ? m_gameObject->name() : std::string("?")) + "' is inactive");
        return 0;
    }
    // Life() lets the scheduler notice a dead owner without touching its pointer. The result is
    // also 0 when the sequence finishes before its first wait.
    return engine().sequences().Start(std::move(routine), this, Life(), name);
}

void Component::StopCoroutine(const std::string& name) {
    if (m_gameObject) engine().sequences().Stop(this, name);
}

void Component::StopCoroutine(std::uint64_t id) {
    if (m_gameObject) engine().sequences().Stop(id);
}

void Component::StopAllCoroutines() {
    if (m_gameObject) engine().sequences().StopAll(this);
}

bool Component::IsCoroutineRunning(const std::string& name) const {
    return m_gameObject && engine().sequences().IsRunning(this, name);
}

}  // namespace engine
