#pragma once
// The end of a lost level: the continue offer (five more moves for coins, or once a
// video that spins the continue wheel) that turns into the failure view when the
// player declines; and the failure view alone.
#include <functional>
#include <string>

#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace services {
class NativeAdObject;
}

namespace ui {

// The random booster of a replay: a uniform draw of 0..2 and, after a 0, of 0..1.
struct RandomBooster {
    int blockType = 0;  // BlockType: Bomb 1, LineV 2, LineH 3, Star 4
    std::string sprite;
};
RandomBooster DrawRandomBooster(int first, int second);

// The goal widgets of the failure view: the level's goals merged over its maps, each
// with what was left of it.
void FillFailedGoals(engine::GameObject* parent, const std::string& missionObjc);

class PopupContinue : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupContinue";

    engine::Weak<engine::Text> m_textNeedCoin, m_textCoin;
    int m_needCoin = 200;
    std::string m_missionObjc = "MissionObject";
    engine::Weak<engine::GameObject> m_missionParent;
    engine::Weak<engine::GameObject> m_continueObject, m_failedObject;
    engine::Weak<engine::Button> m_continueCloseBtn, m_failedCloseBtn, m_continueBtn, m_replayBtn, m_replayWithBoosterBtn;
    engine::Weak<engine::GameObject> m_buttonWheelAd;
    engine::Weak<engine::Image> m_replayWithBoosterImage;
    engine::Weak<engine::GameObject> m_replayBtnGroup;
    engine::Weak<services::NativeAdObject> m_nativeAdObject;  // the native advertisement under the popup

    void Continue();
    void OnShowShop();
    void OnShowRewardForWheel();
    void ShowMissionFailed();
    void Replay();
    void ReplayWithBooster();
    void BackToLevel();
    void BuyItem(engine::GameObject* sender);

    // The wheel's answer (true: its five-moves segment).
    void OnWheelReturn(bool isGet5Move);

protected:
    void Start() override;

private:
    void ShowCoins();
    void Resume();
    bool WheelOpen() const;

    bool m_done = false;           // moves given, or the player left: nothing more acts
    bool m_failedShown = false;    // the failure view (and its "FAILED" result) came once
    bool m_isWatching = false;     // a video is showing
    bool m_wheelPending = false;   // the wheel was paid for and has not answered yet
};

class PopupFailed : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupFailed";
    std::string m_missionObjc = "MissionObject";
    engine::Weak<engine::GameObject> m_missionParent;

    void Replay();
    void BackToLevel();
    void MapReset();

protected:
    void Start() override;

private:
    bool m_left = false;
};

// Sends the "FAILED" result of the current level.
void SendFailedResult();

void BuildPopupContinue(engine::GameObject& root);
void BuildPopupFailed(engine::GameObject& root);

}  // namespace ui
