#pragma once
// One product tile of a shop popup: the product it sells, the counts it shows, and the
// beginner offer's countdown. What a purchase grants comes from the product itself
// (services/ProductGrants.h); the tile's counts are what it shows.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Button;
class Text;
}

namespace services {

class ShopItem : public engine::Component {
public:
    static constexpr std::int64_t kBeginnerSeconds = 259200;  // the offer runs 72 h
    // The countdown's text: {0} days, {1} hours, {2} minutes, {3} seconds.
    static constexpr const char* kBeginnerTimerText = "{0} days {1:00}:{2:00}:{3:00}";

    std::string m_productId;
    engine::Weak<engine::Button> m_buttonBuy;
    int m_coinCount = 0;
    int m_item1Count = 0, m_item2Count = 0, m_item3Count = 0, m_item4Count = 0, m_item5Count = 0;
    engine::Weak<engine::Text> m_textCoin;
    engine::Weak<engine::Text> m_textItem1, m_textItem2, m_textItem3, m_textItem4, m_textItem5;
    engine::Weak<engine::Text> m_textCost;
    engine::Weak<engine::Text> m_textBeginnerTimer;
    bool m_isNoAds = false;
    bool m_isStartPack = false;
    bool m_isBeginnerPack = false;
    bool m_isSubscription = false;

    void SetText();
    void SetPrice();
    // The countdown text for `remaining` seconds.
    static std::string BeginnerTimerText(std::int64_t remaining);

protected:
    void Start() override;
    void OnEnable() override;

private:
    engine::Routine coBeginnerTimer(std::int64_t remaining);
};

}  // namespace services
