/*
 * Holds the steps that popups share: starting registers with the back-key list first, then checks
 * the remove-ads button and plays the open sound, and closing acts on the parent holder, not on
 * the popup itself.
 */
#include "ui/PopupCommon.h"

#include "core/FxManager.h"
#include "core/GameData.h"
#include "ui/PopupController.h"
#include "ui/ScreenLink.h"

namespace ui {

void PlayClick() {
    if (core::FxManager* fx = core::FxManager::Instance()) fx->PlayClick();
}

const ScreenLink& PopupCommon::Link() {
    // The result is a reference, so the empty fallback has to be static to outlive the call.
    static const ScreenLink kNone;
    PopupController* controller = PopupController::Instance();
    return controller ? controller->m_link : kNone;
}

void PopupCommon::Start() { PopupStart(); }

void PopupCommon::PopupStart() {
    BackManager::Start();
    if (m_buttonNoAds && core::GameData::Instance() && core::GameData::Instance()->IsAdsFree())
        m_buttonNoAds->SetActive(false);
    // The Chinese remove-ads art: this build ships no Chinese language, so the step
    // has nothing to swap.
    PlayPop();
}

void PopupCommon::PlayPop() {
    core::FxManager* fx = core::FxManager::Instance();
    if (fx && m_audioClip) fx->PlayFx(m_audioClip, 1, 0);
}

void PopupCommon::Close(bool isSound) {
    if (isSound) PlayClick();
    if (engine::Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

}  // namespace ui
