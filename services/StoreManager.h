#pragma once
// The game's link to the store: registers the products by type, runs one purchase at
// a time, grants every completed sale exactly once by the product sold (also a sale
// that arrives with nobody waiting, such as one left pending by an earlier run), and
// gives the localized price texts. The membership follows the store's expiry date.
//
// Exactly once: the grant and the mark "PurchaseGranted_<transaction>" are saved in
// one transaction of the player's store, and only then is the sale confirmed at the
// store. A run killed before that save gets the sale again at the next start and
// grants it then; one killed after it finds the mark and only confirms.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/HVSingleton.h"
#include "engine/StoreService.h"
#include "services/AdsStoreLink.h"
#include "services/ProductGrants.h"
#include "services/ServiceEvents.h"

namespace engine {
class SaveGroup;
}

namespace services {

class StoreManager : public core::HVSingleton<StoreManager>, public StoreLink, private engine::StoreListener {
public:
    enum class Mode { NotSet = 0, Purchase = 1 };

    static constexpr const char* kGrantedPrefix = "PurchaseGranted_";
    // A purchase the store never answers is given up after this long (unscaled
    // seconds); should the sale still come, it is granted then.
    static constexpr double kPurchaseTimeoutSeconds = 120;
    static constexpr double kMembershipCheckSeconds = 60;

    // What the player reads when a purchase does not go through.
    static constexpr const char* kMessageInProgress = "A purchase is already under way.";
    static constexpr const char* kMessageFailed = "The purchase did not go through. Nothing was charged.";
    static constexpr const char* kMessagePending = "The purchase is waiting for approval. It arrives once approved.";
    static constexpr const char* kMessageNoReceipt = "The store sent no receipt for this purchase.";
    static constexpr const char* kMessageNoAnswer = "The store did not answer. Please try again later.";
    static constexpr const char* kMessageUnavailable = "The store is not available right now.";

    Mode performMode = Mode::NotSet;
    bool isInit = false;
    std::vector<std::string> _consumable, _nonConsumable, _subscription;

    void SetupIap(const std::string& key, const std::vector<std::string>* consumable,
                  const std::vector<std::string>* nonConsumable, const std::vector<std::string>* subscription,
                  std::function<void(bool)> onInit);
    // Registers the eighteen products of the game.
    void SetupIap(std::function<void(bool)> onInit = {});
    void PerformIAP(const std::string& productId, std::function<void(bool)> callback);
    std::string GetLocalizedPrice(const std::string& productId) const override;
    // The localized price as a plain decimal number ("0.99", "1200").
    std::string GetPriceNumber(const std::string& productId) const;
    void CompletePurchase();

    void BuyItem(engine::GameObject* sender, engine::Text* textCoin, engine::GameObject* noadsItem,
                 engine::ClipRef audioGetCoin, PurchaseDone done) override;

    // A purchase is under way: started and not yet answered, or being completed.
    bool IsPurchaseRunning() const {
        return static_cast<bool>(_callback) || static_cast<bool>(m_setupWaiter) || purchasedProduct.has_value();
    }
    // Sets GameData.IsVIP from the store's subscription expiry dates (once the store
    // is ready); true when it changed.
    bool CheckMembership();

    // Messages for the player (the window shows them; default: the log).
    void SetMessageSink(std::function<void(const std::string&)> sink) { m_message = std::move(sink); }
    void SetEventSink(ServiceEventSink sink) { m_events = std::move(sink); }
    // Called after every grant with the product's grant (UI refreshes, ad removal).
    void SetGrantObserver(std::function<void(const ProductGrant&, bool withCaller)> observer) {
        m_granted = std::move(observer);
    }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::StoreService& Store() const;
    void Tell(const std::string& message);
    void HideIndicator();
    std::function<void(bool)> TakeCallback();
    static bool ProgressLoaded();
    // Grants into `action` and ends it; the sale is confirmed only once that is on disk.
    void Grant(const engine::StorePurchase& purchase, engine::SaveGroup& action);
    // Drops the "PurchaseGranted_" marks of sales the store no longer holds pending.
    void ForgetConfirmedMarks();
    void ShowGrant(const ProductGrant& grant, const std::string& productId);

    void OnInitialized() override;
    void OnInitializeFailed(engine::StoreInitFailure reason, const std::string& message) override;
    void ProcessPurchase(const engine::StorePurchase& purchase) override;
    void OnPurchaseFailed(const std::string& productId, engine::PurchaseFailure reason) override;
    void OnPurchaseDeferred(const std::string& productId) override;

    std::function<void(bool)> _callback;  // the waiting caller; cleared when it is answered
    std::function<void(bool)> onInitCallback;
    std::optional<engine::StorePurchase> purchasedProduct;
    bool m_purchaseWithCaller = false;
    std::string m_purchaseProduct;  // what the waiting caller asked for
    std::function<void(bool)> m_setupWaiter;  // a caller waiting for the store to be set up again
    std::string m_setupProduct;
    double m_purchaseStartedAt = 0;
    double m_lastMembershipCheck = 0;
    bool m_initStarted = false;
    std::vector<engine::StorePurchase> m_deferred;  // sales waiting for the progress to load

    std::function<void(const std::string&)> m_message;
    ServiceEventSink m_events = LogServiceEvent;
    std::function<void(const ProductGrant&, bool)> m_granted;
};

}  // namespace services
