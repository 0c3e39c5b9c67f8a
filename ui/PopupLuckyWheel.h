#pragma once
// The lucky wheel and the shared reward popup of the wheels and the daily missions.
// A spin is paid first (free mode, a held free spin, or 500 coins), the segment is drawn
// by weight, the disc turns ten times onto it, and the reward popup pays it. A spin
// that was paid is never lost: a wheel that goes away mid-turn pays the drawn segment.
#include <functional>
#include <optional>
#include <vector>

#include "engine/Object.h"
#include "engine/tween/Ease.h"
#include "ui/PopupCommon.h"
#include "ui/RewardRules.h"

namespace engine {
class Engine;
class GameObject;
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace ui {

struct WheelItem {
    float m_chance = 1;
    BonusItemType m_itemType = BonusItemType::Coin;
    int m_itemCount = 0;
};

class PopupLuckyWheel : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupLuckyWheel";
    engine::Weak<engine::GameObject> m_wheel;  // the turning disc
    engine::Weak<engine::Button> m_buttonSpin;
    engine::Weak<engine::GameObject> m_textSpin, m_textCoin, m_textLoading;
    engine::tween::Curve m_easeCurve;
    std::vector<WheelItem> m_wheelItems;
    std::vector<engine::Weak<engine::Text>> m_itemCount;
    engine::Weak<engine::Text> m_coinText;
    std::vector<int> m_itemRandomList;
    bool m_isFreeSpin = false;
    int m_prevRandNum = 0;
    // Run once when the free mode's spin is used (a link's offer records it then).
    std::function<void()> m_onFreeSpinUsed;

    void SetInit();
    void SetFree();
    void InitPopup();
    void OnClickSpin();
    // The segment drawn by the running spin, paid when the turn ends.
    std::optional<int> spinning() const { return m_spinning; }

    static const std::vector<WheelItem>& ShippedSegments();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void SetCaptions();
    void EndSpin(int segment);
    std::optional<int> m_spinning;
};

class PopupSpinReward : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupSpinReward";
    engine::Weak<engine::Image> m_imageItem;
    engine::Weak<engine::Text> m_textItemCount;
    std::optional<RewardItem> m_itemDetail;
    std::function<void()> m_callback;
    bool m_isClickedAds = false;
    int m_rewardRate = 1;
    // Shares of the prize its opener already paid (the wheel pays one with the spin).
    int m_paidRate = 0;

    void SetCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    void OnGetBonus();
    void ClickedAds(engine::Button* sender);
    bool paid() const { return m_paid; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Pay();
    void PayUpTo(int rate);
    bool m_paid = false;
};

// A link's free spin: makes the opened wheel `popup` offer one free spin (free mode, then
// SetInit) and calls `used` when the player spins it. False when `popup` is no wheel.
bool OfferLinkFreeSpin(engine::GameObject* popup, std::function<void()> used);

void BuildPopupLuckyWheel(engine::GameObject& root);
// The wheels' shared parts: the spin's easing, and the disc with its segments' rewards
// and the pointer above it, centred `y` above the middle of `parent`.
engine::tween::Curve WheelSpinCurve();
// Turns the disc by `degrees` over the spin's time on `ease`; `done` runs when it stops,
// at once when there is no disc (not when the disc goes mid-turn).
void SpinWheelDisc(const engine::Weak<engine::GameObject>& disc, float degrees, const engine::tween::Curve& ease,
                   std::function<void()> done);
engine::GameObject* BuildWheelDisc(engine::Engine& e, engine::GameObject* parent, const std::vector<WheelItem>& items,
                                   float y);
void BuildPopupSpinReward(engine::GameObject& root);

}  // namespace ui
