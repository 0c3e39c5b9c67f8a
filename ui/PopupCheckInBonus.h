#pragma once
// The daily check-in: a cycle of seven days, one claim per UTC day, and a 150-coin
// video once per UTC day. A claim pays at once; the pictures that fly to the counters
// only show it, so leaving before they land loses nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "ui/PopupCommon.h"
#include "ui/RewardRules.h"

namespace engine {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace ui {

// One day cell: what the day gives and how it shows.
class CheckInBonus : public engine::Component {
public:
    std::vector<int> itemCounts;
    std::vector<BonusItemType> itemType;
    std::vector<engine::Weak<engine::GameObject>> imageItems;  // copied for the fly-out
    engine::Weak<engine::GameObject> imageChecker, imageBlend;
    engine::Weak<engine::Text> textDay;
    int day = 1;

protected:
    void Start() override;
};

class PopupCheckInBonus : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupCheckInBonus";
    static constexpr const char* kDayCountKey = "DayCount";

    std::vector<engine::Weak<CheckInBonus>> checkInItems;
    engine::ClipRef m_dailyBonus;
    std::vector<engine::Weak<engine::Text>> m_itemCount;  // the five booster counts
    engine::Weak<engine::Text> m_coinText;
    int m_dayCount = 0;
    // Fly targets of the five boosters (hammer, line, rainbow, shuffle, bomb).
    std::array<engine::Weak<engine::RectTransform>, 5> m_items;
    engine::Weak<engine::RectTransform> m_coin;
    engine::Weak<engine::Button> m_getButton, m_adsButton;
    engine::Weak<engine::Text> m_textGet, m_textLoading, m_textTimer;
    std::int64_t m_dailyBonusTime = 0, m_dailyVideoBonusTime = 0, m_remainTime = 0;
    std::function<void()> m_callback;

    void InitPopup();
    void SetCloseCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    void OnGetBonus();
    void OnGetFreeCoin();
    void OnClose();

    static int StoredDayCount();

protected:
    void Start() override;

private:
    void RefreshCounters();
    void StartCountdown();
    void SetButton(engine::Button* button, bool enabled);
    void FlyOut(engine::GameObject* picture, engine::RectTransform* target);
    bool m_closed = false;
};

void BuildPopupCheckInBonus(engine::GameObject& root);
// The shipped seven days.
struct CheckInDay {
    std::vector<RewardItem> rewards;
};
const std::vector<CheckInDay>& CheckInDays();

}  // namespace ui
