#pragma once
// Base of everything the back key can act on: popups and screen canvases. A target
// joins the list in its first active frame and leaves it only when destroyed; the
// game-scene root reads the list when the key is released and presses the button of
// the most recent target that counts (whether a target is shown is its test, not the
// list's).
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Button;
}

namespace core {

class BackManager : public engine::Component {
public:
    // Registered targets, oldest first. Entries are removed when their target is
    // destroyed, so a held entry always reads live.
    static inline std::vector<engine::Weak<BackManager>> m_activeList;

    engine::Weak<engine::Button> m_button;  // what the back key presses; may be unset
    bool m_isCanvas = false;                // a screen canvas rather than a popup

    bool IsRegistered() const;

protected:
    // Derived classes that replace these steps call them from their own.
    void Start() override;
    void OnDestroy() override;
};

}  // namespace core
