#pragma once
// The settings popup (map screen and board screen variants) and the exit question.
#include <functional>

#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Toggle;
}  // namespace engine

namespace ui {

class PopupSetting : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupSetting";
    static constexpr const char* kTemplateInGame = "PopupSettingInGame";
    static constexpr const char* kSceneSplash = "SceneSplash";

    engine::Weak<engine::Toggle> m_toggleBgm;  // on: the music is off
    engine::Weak<engine::Toggle> m_toggleFx;   // on: the effects are off
    engine::Weak<engine::Image> m_imageBgm;    // shown while the music is on
    engine::Weak<engine::Image> m_imageFx;     // shown while the effects are on
    engine::Weak<engine::GameObject> m_buttonEditor;
    engine::Weak<engine::GameObject> m_buttonWithdrawConsent;
    bool m_isInGame = false;
    engine::Weak<engine::Text> m_scrollText;
    std::function<void()> m_callback;

    void SetCloseCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    void OnClose();
    void OnClickBgm(bool isOn);
    void OnClickFx(bool isOn);
    void OnShowSupporters();
    void OnClickLeaderboard();
    void OnOpenUrl();
    void OnWithdrawConsent();
    void OnClickRestart();
    void BackToLevel();
    void Replay();

protected:
    void Start() override;

private:
    bool m_left = false;
};

class PopupExit : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupExit";
    void Exit();
    void MoreGame();
};

// The credits text of the settings popup (rich text).
std::string CreditsText();

void BuildPopupSetting(engine::GameObject& root, bool inGame);
void BuildPopupExit(engine::GameObject& root);

}  // namespace ui
