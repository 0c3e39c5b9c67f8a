/*
 * Models an effect as a clock and the time at which its last particle dies. Play resets both,
 * Update advances the clock and keeps moving the end ahead while emission runs, and ParticlesAlive
 * compares the two.
 */
#include "engine/ParticleSystem.h"

#include "engine/Engine.h"

namespace engine {

void ParticleSystem::Play() {
    m_emitting = true;
    m_time = 0;
    m_particlesUntil = startLifetime;
}

void ParticleSystem::Stop() {
    // A repeated Stop must not move the end further out.
    if (!m_emitting) return;
    m_emitting = false;
    m_particlesUntil = m_time + startLifetime;
}

void ParticleSystem::Clear() { m_particlesUntil = m_time; }

bool ParticleSystem::ParticlesAlive(bool withChildren) const {
    if (SelfAlive()) return true;
    if (!withChildren || !gameObject()) return false;
    for (const ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        if (ps != this && ps->SelfAlive()) return true;
    return false;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // An inactive effect shows nothing; it starts afresh when shown again.
    m_emitting = false;
    m_particlesUntil = m_time;
}

void ParticleSystem::Update() {
    m_time += engine().time().deltaTime;
    if (!m_emitting) return;
    if (m_time >= duration && !loop) {
        m_emitting = false;
        // Counted from duration, not m_time, so a long frame adds nothing: with duration and
        // lifetime 1 and m_time 1.3, the end is 2.
        m_particlesUntil = duration + startLifetime;
        return;
    }
    m_particlesUntil = m_time + startLifetime;
}

}  // namespace engine
