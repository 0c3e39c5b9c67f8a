#pragma once
// Base of every popup: it joins the back-key list when it first runs, hides its
// remove-ads button once ad removal is owned, plays its open sound, and closes by
// deactivating its holder (which destroys it).
#include "core/BackManager.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"

namespace ui {

class PopupController;
struct ScreenLink;

class PopupCommon : public core::BackManager {
public:
    engine::ClipRef m_audioClip;                  // open sound; optional
    engine::Weak<engine::GameObject> m_buttonNoAds;  // optional

    // Click sound when `isSound`, then the holder is deactivated (nothing without one).
    void Close(bool isSound);
    void Close() { Close(true); }
    void PlayPop();

    // The links of the scene's popup registry; an empty one outside the game scene.
    static const ScreenLink& Link();

protected:
    // The popup start step; classes with their own start step call it.
    void Start() override;
    void PopupStart();
};

// Click sound through the sound manager, when it exists.
void PlayClick();

}  // namespace ui
