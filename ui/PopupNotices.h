#pragma once
// The in-level notices: the booster hint, the shuffle notice, the five-moves notice,
// the bonus-time notice, and the daily-mission banner (a plain component that takes no
// part in the back key).
#include <functional>
#include <string>

#include "core/AnimatorCallback.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace ui {

class PopupItem : public PopupCommon {
public:
    engine::Weak<engine::RectTransform> m_bottom;
    void ClosePopup();

protected:
    void Start() override;
};

class PopupShuffling : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupShuffling";
    engine::Weak<engine::RectTransform> m_popup;
    engine::Weak<engine::CanvasGroup> m_canvasGroup;
    void ShowShuffling(std::function<void()> done);
};

class Popup5Move : public PopupCommon {
public:
    static constexpr const char* kTemplate = "Popup5Move";
    static constexpr const char* kClip = "Move5";
    engine::Weak<core::AnimatorCallback> m_animatorCallback;
    engine::ClipRef m_playSound;
    void PlaySound();

protected:
    void Start() override;
};

class PopupBonusTime : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupBonusTime";
    std::string m_animationName = "BonusTime";
    engine::Weak<core::AnimatorCallback> m_callback;
    void ShowBonusTime(std::function<void()> done);

private:
    bool m_shown = false;
};

class PopupMissionComplete : public engine::Component {
public:
    static constexpr const char* kTemplate = "PopupMissionComplete";
    engine::Weak<engine::Text> m_text;
    engine::Weak<engine::RectTransform> m_popup;

protected:
    void Start() override;
};

// The four booster hints: hammer, line, bomb, rainbow.
void BuildPopupItem(engine::GameObject& root, const std::string& titleTerm, const std::string& descTerm,
                    const std::string& sprite);
void BuildPopupShuffling(engine::GameObject& root);
void BuildPopup5Move(engine::GameObject& root);
void BuildPopupBonusTime(engine::GameObject& root);
void BuildPopupMissionComplete(engine::GameObject& root);

}  // namespace ui
