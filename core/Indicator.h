#pragma once
// The scene's busy overlay, shown while the player waits for a server reply, a
// purchase or a leaderboard load. It records itself and hides when its object is
// created, so the scene carries it active.
#include "engine/Component.h"
#include "engine/Object.h"

namespace core {

class Indicator : public engine::Component {
public:
    // The overlay of the current scene; null while no scene carries one (callers test
    // it: a missing overlay would otherwise end the program, not just the request).
    static Indicator* Instance() { return _instance.Get(); }

    void Show();
    void Hide();
    // Whether the overlay's own object is active, whatever its parents.
    bool IsActive() const;

protected:
    void Awake() override;

private:
    static inline engine::Weak<Indicator> _instance;
};

}  // namespace core
