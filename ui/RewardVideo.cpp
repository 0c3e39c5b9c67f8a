/*
 * Passes video requests to the advertising link, puts short notices on the screen and forwards
 * analytics events. A caller's `done` hears false at once when there is no link, otherwise it
 * hears the link's own answer. ShowRewardVideo does not count the video for the daily mission, so
 * a caller that pays the reward calls CountRewardedVideo itself.
 */
#include "ui/RewardVideo.h"

#include <memory>

#include "core/GameData.h"
#include "engine/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fades.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/AdsStoreLink.h"
#include "ui/Look.h"
#include "ui/PopupCommon.h"
#include "ui/ScreenLink.h"
#include "ui/Terms.h"

namespace ui {

void CountRewardedVideo() {
    constexpr int kSlot = static_cast<int>(core::DailyMissionType::WatchAds);
    if (core::GameData* data = core::GameData::Instance()) data->SetDailyMission(kSlot, data->GetDailyMission(kSlot) + 1);
}

void ShowRewardVideo(std::function<void(bool)> done) {
    services::AdsLink* ads = services::AdsLink::Find();
    if (!ads) {
        ShowToast(Term("Ui_VideoNotReady"));
        if (done) done(false);
        return;
    }
    ads->ShowRewardVideo([done = std::move(done)](bool rewarded) {
        if (!rewarded) ShowToast(Term("Ui_VideoNotReady"));
        if (done) done(rewarded);
    });
}

void ShowToast(const std::string& text) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    engine::GameObject* go = e->CreateObject("Toast");
    auto* canvas = go->AddComponent<engine::Canvas>();
    // Far above screen canvases such as the preview's 0 and 10, so the notice also shows over an
    // open popup.
    canvas->sortingOrder = 1000;
    auto* group = go->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    engine::GameObject* box = look::Widget(*e, "Box", go, {0.5f, 0}, {0, 220}, {600, 110});
    look::Box(box, look::palette::kChip)->raycastTarget = false;
    engine::GameObject* inner = look::Fill(*e, "Inner", box, 14);
    look::Label(*e, inner, text, look::Type::Body, look::palette::kTextLight);
    engine::Weak<engine::GameObject> weak(go);
    // Waits 1.8 s, then fades for 0.4 s. The handle is weak because the notice can be destroyed
    // earlier, for instance along with its scene.
    engine::FadeTo(*group, 0, 0.4f).SetDelay(1.8f).SetUpdate(true).OnComplete([weak] {
        if (weak) weak->engine().Destroy(weak.Get());
    });
}

void LogEvent(const std::string& category, const std::string& action, const std::string& label) {
    const RootCalls& root = PopupCommon::Link().root;
    Call(root, root.analyticsLogEvent, category, action, label);
}

}  // namespace ui
