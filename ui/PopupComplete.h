#pragma once
// The level-complete popup with its star animation, the star gift box progress and
// the offers (next level, replay, map, coins for a video, coins for sharing once a UTC
// day, the gift box, a purchase); the share popup; the review question; and the star
// sounds of the animation.
#include <functional>
#include <vector>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace services {
class NativeAdObject;
}

namespace ui {

class PopupComplete : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupComplete";

    engine::Weak<engine::Text> m_textLevel, m_textScore, m_textGetCoin, m_textStarCount, m_textVideoReward;
    engine::Weak<engine::Button> m_buttonStarCount;
    engine::Weak<services::NativeAdObject> m_nativeAdObject;  // the native advertisement under the popup
    std::vector<engine::Weak<engine::Image>> m_imageStars;
    engine::Weak<engine::Animator> m_animator;
    engine::Weak<engine::GameObject> m_shine;
    engine::Weak<engine::Image> m_imageBox;
    engine::Weak<engine::RectTransform> m_popup;
    engine::Weak<engine::GameObject> m_buttonFreeCoin;
    engine::ClipRef m_audioGetCoin;
    engine::Weak<engine::GameObject> m_imageShareCoin;
    bool m_isLoading = false;

    void SetStarts(int starCount, int getFirstStarCount);
    void SetCoin(int getCoin);

    void NextLevel();
    void LoadNextLevel();
    void Replay();
    void BackToLevel();
    void MapReset();
    void OnGetFreeCoin();
    void OnShare();
    void GetReward();
    void BuyItem(engine::GameObject* sender);

protected:
    void Start() override;

private:
    void ShowGiftBoxState();
    void SetNativeTouches(bool enabled);
    void OnShareDone(bool isClickedShare);
    bool m_isWatching = false;  // a video for coins is showing
    bool m_left = false;        // replay or map chosen: the popup is on its way out
};

class PopupShare : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupShare";
    bool m_isShowFirst = false;
    std::function<void(bool)> m_callback;
    bool m_isClickedShare = false;
    engine::Weak<engine::GameObject> m_buttonShare;
    engine::Weak<engine::GameObject> m_textShare;
    bool m_isProcessing = false;

    void SetCallback(bool isShowFirst, std::function<void(bool)> callback);
    void OnShare();
    void OnClose();

private:
    bool m_closed = false;
};

class PopupReview : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupReview";
    std::function<void()> m_close;
    void SetCloseCallback(std::function<void()> callback) { m_close = std::move(callback); }
    void OnRate();
    void OnRemindLater();
    void OnNoThanks();
    void OnClose();

private:
    void Leave();
};

class CompleteStar : public engine::Component {
public:
    engine::ClipRef m_audioStarRating1, m_audioStarRating2, m_audioStarRating3;
    void PlayRating1();
    void PlayRating2();
    void PlayRating3();
};

void BuildPopupComplete(engine::GameObject& root);
void BuildPopupShare(engine::GameObject& root);
void BuildPopupReview(engine::GameObject& root);

}  // namespace ui
