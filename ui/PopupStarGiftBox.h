#pragma once
// Stars into rewards: the star gift box (two draws, paid when the chest is tapped; the
// goal's stars are spent and the next goal set) and the three-star bonus of a world-map
// group (one draw, paid once by its take button). A video first doubles either.
#include <functional>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace ui {

class PopupStarGiftBox : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupStarGiftBox";
    engine::Weak<engine::Image> m_imageItem1, m_imageItem2;
    engine::Weak<engine::Text> m_textItemCount1, m_textItemCount2;
    engine::Weak<engine::Button> m_buttonClaim, m_buttonVideo;
    int m_randNum1 = -1, m_randNum2 = -1;
    std::function<void()> m_callback;
    bool m_isClickedAds = false;
    int m_rewardRate = 1;

    void SetCallBack(std::function<void()> callback) { m_callback = std::move(callback); }
    void ClaimGift();
    void ClickedAds();
    bool claimed() const { return m_claimed; }

protected:
    void Start() override;

private:
    void ShowAmounts();
    bool m_claimed = false;
};

class PopupBonusFor3Star : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupBonusFor3Star";
    engine::Weak<engine::Image> m_imageItem;
    engine::Weak<engine::Text> m_textItemCount;
    engine::ClipRef m_dailyBonus;
    int m_randNum = -1;
    std::function<void()> m_callback;
    bool m_isClickedAds = false;
    int m_rewardRate = 1;

    void SetCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    void OnGetBonus();
    void ClickedAds(engine::Button* sender);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool m_taken = false;
    bool m_musicBack = false;
};

void BuildPopupStarGiftBox(engine::GameObject& root);
void BuildPopupBonusFor3Star(engine::GameObject& root);

}  // namespace ui
