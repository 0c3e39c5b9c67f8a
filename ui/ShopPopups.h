#pragma once
// The popups that sell: the coin shop (coin packs, ad removal, a free-coin video), the
// booster shops (three boosters of one kind for coins), the time-limited ad-removal and
// package sales and the membership offer. Real-money purchases go through the scene
// root's BuyItem and the store; the booster shops spend coins.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Audio.h"
#include "engine/Coroutine.h"
#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
namespace services {
class ShopItem;
}

namespace ui {

class PopupShop : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupShop";
    static constexpr int kFreeCoins = 100;

    engine::Weak<engine::Text> m_textCoin;
    std::function<void(bool success, bool isNoAds)> m_callback;
    engine::Weak<engine::GameObject> m_noadsItem;
    engine::ClipRef m_audioGetCoin;
    std::function<void()> m_close;

    void SetCallback(std::function<void(bool isNoAds)> callback);
    void SetCloseCallback(std::function<void()> callback) { m_close = std::move(callback); }
    void OnClose();
    void BuyItem(engine::GameObject* sender);
    void OnGetFreeCoin();

protected:
    void Start() override;
    void OnDestroy() override;
};

class PopupItemShop : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupItemShop";
    static constexpr int kBoostersPerSale = 3;

    engine::Weak<engine::Text> m_textCoin, m_textNeedCoin;
    int m_itemIndex = 0;  // 0 hammer, 1 line, 2 rainbow, 3 shuffle, 4 bomb
    int m_needCoin = 0;

    void BuyItem();

protected:
    void Start() override;
};

// The countdown of both sales: "{0} {1} {2}:{3:00}:{4:00}" (days, "Day"/"Days", hours,
// minutes, seconds).
std::string SaleTimerText(std::int64_t remaining);

// What the two sales share: the countdown, and no sale once it has run out.
class PopupSale : public PopupCommon {
public:
    engine::Weak<engine::Text> m_textTimer;
    engine::Weak<engine::Button> m_buttonBuy;
    std::int64_t m_remainTime = 0;

    void SetRemainTime(std::int64_t seconds);
    // The sale runs: time is left on its countdown.
    bool OnSale() const { return m_remainTime > 0; }

private:
    engine::Routine coCountdown();
};

class PopupNoAds : public PopupSale {
public:
    static constexpr const char* kTemplate = "PopupNoAds";
    engine::Weak<engine::Text> m_textOriginPrice, m_textDiscountPrice;
    std::function<void()> m_callback;

    void SetCloseCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    void BuyItem(engine::GameObject* sender);
    void OnClose();

protected:
    void Start() override;
};

class PopupEventPackage : public PopupSale {
public:
    static constexpr const char* kTemplate = "PopupEventPackage";
    engine::Weak<services::ShopItem> m_shopItem;
    engine::Weak<engine::Text> m_textDiscount;
    std::function<void(bool isBought)> m_callback;

    void SetCloseCallback(std::function<void(bool)> callback) { m_callback = std::move(callback); }
    void BuyItem(engine::GameObject* sender);
    void OnClose(bool isBought);

protected:
    void Start() override;
};

// The membership offer, in two layouts (the full one of the map's membership button
// and the simple one of the start-up chain): three plans, the terms of the
// subscription with their prices, and the privacy and terms pages.
class PopupMemberShip : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupMemberShip";
    static constexpr const char* kTemplateSimple = "PopupMemberShipSimple";
    engine::Weak<engine::Text> m_textPolicy;
    engine::Weak<engine::GameObject> m_price;  // the plans
    std::function<void(bool isBought)> m_callback;

    void SetCloseCallback(std::function<void(bool)> callback) { m_callback = std::move(callback); }
    // A plan's tile. Bought: the popup closes and, when nobody waits on it, the
    // member's first bonus opens.
    void BuyItem(engine::GameObject* sender);
    void OnClose(bool isBought);
    void OnClickPrivacyPolicy();
    void OnClickTermsOfService();

protected:
    void Start() override;
    // A store that gets ready while the offer is open fills in the prices then.
    void Update() override;

private:
    // The terms and the plans' buttons with the store's prices; true once it knew all three.
    bool ShowPrices();
    bool m_closed = false;
    bool m_pricesShown = false;
    double m_pricesAskedAt = 0;
};

// The next UTC midnight after now, in game-clock seconds.
std::int64_t NextMidnight();

void BuildPopupShop(engine::GameObject& root);
// A booster shop for item index `index` (0..4) at `price` coins.
void BuildPopupItemShop(engine::GameObject& root, int index, int price);
void BuildPopupNoAds(engine::GameObject& root);
void BuildPopupEventPackage(engine::GameObject& root);
void BuildPopupMemberShip(engine::GameObject& root, bool simple);

}  // namespace ui
