#pragma once
// What the screens ask of advertising and the store: a rewarded video, an interstitial
// break, the banner, a price text and a purchase. Popups reach the services through
// these two small interfaces, so a screen builds and is tested without the managers
// behind them (and a test can put a fake in their place).
//
// Both are found in the running scene: `AdsLink::Find()` and `StoreLink::Find()` give
// null while no service exists; a caller then offers nothing (a video button answers
// false, a price label stays empty).
#include <functional>
#include <string>

#include "engine/Audio.h"
#include "engine/Engine.h"

namespace engine {
class GameObject;
class Text;
}

namespace services {

// Where an interstitial shows: `Game` between levels, `Light` when leaving a level for
// the map and after the map's title. `None` never shows.
enum class AdPlacement { None = 0, Light = 1, Game = 2 };

class AdsLink {
public:
    virtual ~AdsLink() = default;

    // `done(true)` only when the video closed after granting its reward; false when none
    // was ready, it failed or it was closed early. Called exactly once, on the main
    // thread, never from inside this call when a video shows.
    virtual void ShowRewardVideo(std::function<void(bool rewarded)> done) = 0;
    // `done` (may be empty): false when nothing shows, true once the break has closed.
    virtual void ShowInterstitialAds(AdPlacement placement, std::function<void(bool shown)> done = {}) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

    static AdsLink* Find() {
        engine::Engine* e = engine::Engine::Current();
        return e ? e->FindObjectOfType<AdsLink>(true) : nullptr;
    }
};

// The answer of a purchase: whether it completed, and whether what was bought removes
// advertising (the tile then hides, the banner goes).
using PurchaseDone = std::function<void(bool success, bool isNoAds)>;

class StoreLink {
public:
    virtual ~StoreLink() = default;

    // The store's price text ("$0.99", "₩1,200"), or "" while the store is not ready or
    // does not know the product.
    virtual std::string GetLocalizedPrice(const std::string& productId) const = 0;

    // Buys the product of the sender's `ShopItem` (services/ShopItem.h). What the
    // product grants is granted once by the store flow itself; `textCoin` (may be
    // null) then shows the new balance, `noadsItem` (may be null) hides when ads went
    // and `audioGetCoin` (may be empty) plays for coins. `done` (may be empty) is
    // called exactly once. A second purchase while one runs answers false at once,
    // with a message to the player.
    virtual void BuyItem(engine::GameObject* sender, engine::Text* textCoin, engine::GameObject* noadsItem,
                         engine::ClipRef audioGetCoin, PurchaseDone done) = 0;

    static StoreLink* Find() {
        engine::Engine* e = engine::Engine::Current();
        return e ? e->FindObjectOfType<StoreLink>(true) : nullptr;
    }
};

}  // namespace services
