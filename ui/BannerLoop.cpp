/*
 * Shows one banner at a time and swaps it for a random one after each interval, fading out and
 * back in. Start matches the first picture to its link and title; the coroutine started in
 * OnEnable then changes picture, link and title together. The click listener reads the link when
 * pressed, so it follows the current banner.
 */
#include "ui/BannerLoop.h"

#include <algorithm>

#include "core/Define.h"
#include "core/ObjectManager.h"
#include "engine/Coroutine.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/PopupTolvane.h"

namespace ui {

using core::ObjectManager;

namespace {

// Steps the picture's alpha to `to` over kFade seconds of game time.
engine::Routine Fade(engine::Weak<engine::Image> image, float to) {
    if (!image) co_return;
    const float from = image->color.a;
    const engine::Engine& e = image->engine();
    const double start = e.time().time;
    for (;;) {
        co_await engine::WaitFrame{};
        // The image may be destroyed during any wait, so it is checked again after each frame.
        if (!image) co_return;
        const float t = std::clamp(static_cast<float>((e.time().time - start) / BannerLoop::kFade), 0.0f, 1.0f);
        // Blends from the starting alpha: from 1 to 0 with t = 0.25 gives 0.75. The clamp makes
        // the last step land exactly on `to`.
        image->color.a = from + (to - from) * t;
        if (t >= 1) co_return;
    }
}

}  // namespace

void BannerLoop::Start() {
    m_url = core::Define::MoreGameUrl;
    const ObjectManager* root = ObjectManager::Instance();
    engine::Image* image = m_image.Get();
    if (root && image) {
        const auto& banners = root->m_banners;
        const auto at = std::find(banners.begin(), banners.end(), image->sprite);
        const auto k = static_cast<std::size_t>(at - banners.begin());
        // The link list may be shorter than the banner list; a banner without a link here keeps
        // the default.
        if (at != banners.end() && k < root->m_bannerUrlAND.size()) m_url = root->m_bannerUrlAND[k];
        if (at != banners.end()) ShowTitle(k);
    }
    if (m_button) {
        const engine::Weak<BannerLoop> self(this);
        m_button->onClick.AddListener([self] {
            if (!self) return;
            if (ObjectManager* r = ObjectManager::Instance()) r->OpenUrl(self->m_url);
        });
    }
}

void BannerLoop::OnEnable() {
    // The weak pointer is passed as a parameter, not captured, so it lives in the coroutine's
    // frame after the temporary lambda is gone.
    StartCoroutine("BannerStart", [](engine::Weak<BannerLoop> self) -> engine::Routine {
        while (self) {
            co_await engine::WaitSeconds{kInterval};
            if (!self) co_return;
            co_await Fade(self->m_image, 0);
            if (!self) co_return;
            // Another banner only when there is one to pick from; the picture comes back either way.
            const ObjectManager* root = ObjectManager::Instance();
            engine::Image* image = self->m_image.Get();
            if (root && image && !root->m_banners.empty()) {
                const int n = static_cast<int>(root->m_banners.size());
                const auto k = static_cast<std::size_t>(self->engine().random().Range(0, n));
                image->SetSprite(root->m_banners[k]);
                if (k < root->m_bannerUrlAND.size()) self->m_url = root->m_bannerUrlAND[k];
                self->ShowTitle(k);
            }
            co_await Fade(self->m_image, 1);
        }
    }(engine::Weak<BannerLoop>(this)));
}

// Titles share the banners' index; past the end of the games list the label keeps its text.
void BannerLoop::ShowTitle(std::size_t index) {
    const std::vector<MakerGame> games = MakerGames();
    if (m_title && index < games.size()) look::SetLabel(m_title.Get(), games[index].title);
}

void BannerLoop::OnDisable() { StopCoroutine("BannerStart"); }

}  // namespace ui
