#pragma once
// Destroys its object once no particle system on it or below it shows anything,
// polled every half second from each activation.
#include "engine/Component.h"
#include "engine/Coroutine.h"

namespace core {

class AutoDestroyParticle : public engine::Component {
public:
    static constexpr float kPollSeconds = 0.5f;

protected:
    void OnEnable() override;

private:
    engine::Routine CheckIfAlive();
    bool AnyParticlesAlive() const;
};

}  // namespace core
