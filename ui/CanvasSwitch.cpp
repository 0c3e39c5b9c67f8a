#include "ui/CanvasSwitch.h"

#include "engine/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Fades.h"
#include "engine/ui/Image.h"

namespace ui {

void CanvasSwitch::SwitchAnimation(std::function<void()> done1, std::function<void()> done2) {
    engine::Weak<CanvasSwitch> self(this);
    if (!m_imageSwitch) {
        // No image to fade: the same timings on a plain clock.
        engine().tweens().DelayedCall(kFadeSeconds, [done1 = std::move(done1)] {
            if (done1) done1();
        });
        engine().tweens().DelayedCall(2 * kFadeSeconds, [self, done2 = std::move(done2)] {
            if (done2) done2();
            if (self) self->gameObject()->SetActive(false);
        });
        return;
    }
    engine::Image& image = *m_imageSwitch;
    engine::FadeTo(image, 1, kFadeSeconds).OnComplete([done1 = std::move(done1)] {
        if (done1) done1();
    });
    engine::FadeTo(image, 0, kFadeSeconds).SetDelay(kFadeSeconds).OnComplete([self, done2 = std::move(done2)] {
        if (done2) done2();
        if (self) self->gameObject()->SetActive(false);
    });
}

}  // namespace ui
