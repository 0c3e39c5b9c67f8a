/*
 * Destroys the object at the first poll that finds no live particles, using a coroutine started on
 * each activation.
 */
#include "core/AutoDestroyParticle.h"

#include "engine/Engine.h"
#include "engine/ParticleSystem.h"

namespace core {

void AutoDestroyParticle::OnEnable() { StartCoroutine("CheckIfAlive", CheckIfAlive()); }

engine::Routine AutoDestroyParticle::CheckIfAlive() {
    while (true) {
        // Waiting before the first check gives a system that has not emitted yet time to start.
        co_await engine::WaitSeconds(kPollSeconds);
        if (!AnyParticlesAlive()) {
            engine().Destroy(gameObject());
            co_return;
        }
    }
}

bool AutoDestroyParticle::AnyParticlesAlive() const {
    for (const engine::ParticleSystem* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
        if (ps->ParticlesAlive(false)) return true;
    return false;
}

}  // namespace core
