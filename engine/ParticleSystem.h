#pragma once
// A particle effect without the drawing: it emits for its duration (or until stopped,
// when looping) and its last particles live on for their lifetime. What callers need
// from it is whether anything of it is still to be seen.
#include "engine/Component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    float duration = 1;       // seconds of emission per cycle
    float startLifetime = 1;  // how long each particle lives once emitted
    bool loop = false;
    bool playOnAwake = true;  // starts each time its object becomes active

    // Starts emitting from the beginning of a cycle.
    void Play();
    // Ends the emission; particles already out live their lifetime.
    void Stop();
    // Removes the living particles at once (emission goes on when playing).
    void Clear();

    bool isEmitting() const { return m_emitting; }
    // Seconds since Play.
    float time() const { return m_time; }

    // Whether it still emits or has living particles; withChildren adds every
    // particle system on the objects below this one. (Not IsAlive: that name is the
    // engine's test of whether the component itself exists.)
    bool ParticlesAlive(bool withChildren = true) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool SelfAlive() const { return m_emitting || m_time < m_particlesUntil; }

    bool m_emitting = false;
    float m_time = 0;
    float m_particlesUntil = 0;  // the last living particle dies at this time
};

}  // namespace engine
