#pragma once
// The goal banner that opens a level, with the three-moves video offer from best
// level 4, and the three-moves popup that hands the moves over.
#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

namespace ui {

class PopupMissionGoal : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupMissionGoal";
    // How long the banner waits for the video's answer after it has left; a video
    // service that never answers would otherwise hold the level start for good.
    static constexpr float kVideoTimeout = 60;

    engine::Weak<engine::GameObject> m_missionParent;
    std::string m_missionObjc = "MissionObject";
    engine::Weak<engine::RectTransform> m_popup;
    engine::Weak<engine::RectTransform> m_popupGet3Move;
    engine::Weak<engine::Button> m_buttonWatchAd;
    engine::Weak<engine::Button> m_buttonBanner;  // the banner's own button
    std::function<void()> m_callback;
    bool m_isMoving = false;
    bool m_isCompleted = false;
    bool m_isClickedAds = false;
    int m_isDoneAds = -1;

    void SetMission(int id, const std::string& sprite, int count);
    void SetCloseCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    void ClosePopup();
    void OnGet3Moves();

protected:
    void Start() override;

private:
    void SetButtons(bool enabled);
    void SlideOut(float delay);
    void Leave();
    void OnVideoDone(bool rewarded);

    // What the video's answer acts on once the banner is gone; shared with the timeout
    // so that exactly one of them acts.
    struct VideoWait {
        bool answered = false;
    };
    std::shared_ptr<VideoWait> m_videoWait;
};

class PopupGet3Move : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupGet3Move";
    void OnGet3Move();

private:
    bool m_taken = false;  // the moves are handed over once
};

void BuildPopupMissionGoal(engine::GameObject& root);
void BuildPopupGet3Move(engine::GameObject& root);

}  // namespace ui
