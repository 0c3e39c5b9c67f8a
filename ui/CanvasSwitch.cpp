#include "ui/CanvasSwitch.h"

#include "engine/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Fades.h"
#include "engine/ui/Image.h"

namespace ui {

// The steps keep their own clock: the fades are only the look, so a kill of every
// tween (a level ending, the board's reset at the midpoint) cannot leave the cover up
// holding the back key. Unscaled, so a stopped game clock cannot either.
void CanvasSwitch::SwitchAnimation(std::function<void()> done1, std::function<void()> done2) {
    StopCoroutine("Switch");
    if (engine::Image* image = m_imageSwitch.Get()) {
        engine::FadeTo(*image, 1, kFadeSeconds).SetUpdate(true);
        engine::FadeTo(*image, 0, kFadeSeconds).SetDelay(kFadeSeconds).SetUpdate(true);
    }
    StartCoroutine("Switch", Steps(std::move(done1), std::move(done2)));
}

engine::Routine CanvasSwitch::Steps(std::function<void()> done1, std::function<void()> done2) {
    co_await engine::WaitSecondsRealtime(kFadeSeconds);
    if (engine::Image* image = m_imageSwitch.Get()) image->color.a = 1;
    if (done1) done1();
    co_await engine::WaitSecondsRealtime(kFadeSeconds);
    if (engine::Image* image = m_imageSwitch.Get()) {
        engine().tweens().Kill(image);
        image->color.a = 0;
    }
    if (done2) done2();
    gameObject()->SetActive(false);
}

}  // namespace ui
