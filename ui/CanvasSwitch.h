#pragma once
// The cover that hides every screen change: a full-screen image that fades in over
// 0.5 s (then the first step runs: the screens swap under it) and out over the next
// 0.5 s (then the second step runs and the cover's object is hidden).
#include <functional>

#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Object.h"

namespace engine {
class Image;
}

namespace ui {

class CanvasSwitch : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.5f;

    engine::Weak<engine::Image> m_imageSwitch;

    // The caller shows the cover's object first.
    void SwitchAnimation(std::function<void()> done1, std::function<void()> done2);

private:
    engine::Routine Steps(std::function<void()> done1, std::function<void()> done2);
};

}  // namespace ui
