/*
 * Runs a purchase from the caller's request to the saved grant and the caller's answer. PerformIAP
 * starts it, and the store replies through the listener methods: ProcessPurchase leads to
 * CompletePurchase and Grant, while a failure or a deferral answers the caller with false. The
 * stored callback doubles as the sign that a purchase is under way, so every path that ends one
 * must take it. Update supplies what no reply triggers: the time limits, the sales held back until
 * progress is loaded, and the regular membership check.
 */
#include "services/StoreManager.h"

#include <algorithm>
#include <cstdio>

#include "core/ConfigManager.h"
#include "core/GameData.h"
#include "core/Indicator.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "services/AdsManager.h"
#include "services/AdsScreen.h"
#include "services/AttributionManager.h"

namespace services {

using engine::Log;

void StoreManager::Awake() {
    SingletonAwake();
    // A headless run gets no screen, so without a message sink Tell falls through to the log
    // unless an AdsScreen exists by other means.
    if (!engine().options().headless) AdsScreen::Install(engine());
}

void StoreManager::OnDestroy() {
    // Initialize gave the store a pointer to this object; it is withdrawn before the object goes,
    // or a late reply would reach a destroyed listener.
    Store().SetListener(nullptr);
    SingletonDestroy();
}

engine::StoreService& StoreManager::Store() const { return engine::StoreServiceOf(engine()); }

void StoreManager::Tell(const std::string& message) {
    if (m_message) m_message(message);
    else if (auto* screen = engine().FindObjectOfType<AdsScreen>(true)) screen->ShowMessage(message);
    else Log::Info("store: ", message);
}

void StoreManager::HideIndicator() {
    if (core::Indicator* indicator = core::Indicator::Instance()) indicator->Hide();
}

std::function<void(bool)> StoreManager::TakeCallback() {
    // The callback leaves the member before it is called, so a caller told false may start another
    // purchase from inside its answer. The explicit null is needed because a moved-from
    // std::function has no specified content.
    auto callback = std::move(_callback);
    _callback = nullptr;
    m_purchaseProduct.clear();
    return callback;
}

// ---------------------------------------------------------------- set-up

void StoreManager::SetupIap(const std::string& key, const std::vector<std::string>* consumable,
                            const std::vector<std::string>* nonConsumable,
                            const std::vector<std::string>* subscription, std::function<void(bool)> onInit) {
    (void)key;
    // Once the store is ready a further call changes nothing, and its onInit is not called. Before
    // that, a null list keeps the ids registered earlier, which lets PerformIAP retry the set-up
    // with nulls.
    if (isInit) return;
    if (consumable) _consumable = *consumable;
    if (nonConsumable) _nonConsumable = *nonConsumable;
    if (subscription) _subscription = *subscription;
    std::vector<engine::ProductDefinition> products;
    for (const auto& id : _consumable) products.push_back({id, engine::ProductType::Consumable});
    for (const auto& id : _nonConsumable) products.push_back({id, engine::ProductType::NonConsumable});
    for (const auto& id : _subscription) products.push_back({id, engine::ProductType::Subscription});
    onInitCallback = std::move(onInit);
    m_initStarted = true;
    Store().Initialize(products, this);
}

void StoreManager::SetupIap(std::function<void(bool)> onInit) {
    const ProductLists lists = StoreProductLists();
    SetupIap("", &lists.consumable, &lists.nonConsumable, &lists.subscription, std::move(onInit));
}

void StoreManager::OnInitialized() {
    Log::Info("StoreManager :: the store is ready");
    // Set before onInit runs: the callback from PerformIAP calls PerformIAP again, which must now
    // reach the store and not begin another set-up. CheckMembership also does nothing until this
    // is true.
    isInit = true;
    ForgetConfirmedMarks();
    CheckMembership();
    if (auto onInit = std::move(onInitCallback)) onInit(true);
}

void StoreManager::ForgetConfirmedMarks() {
    // A mark outlives its sale when the game stops between the confirmation and the
    // mark's removal. Left there it would refuse a later sale that happens to reuse the
    // transaction id; a mark whose sale is no longer pending has done its work.
    engine::KeyValueStore& store = engine().store();
    // This relies on the pending list of a store that is ready. With T2 pending and marks for T1
    // and T2, only the mark of T1 goes; dropping a mark whose sale is still pending would let that
    // sale be granted twice.
    std::vector<std::string> pending;
    for (const engine::StorePurchase& p : Store().PendingPurchases()) pending.push_back(kGrantedPrefix + p.transactionId);
    // Keys are collected first so that nothing is deleted while the entries are being walked.
    std::vector<std::string> stale;
    const std::string_view prefix = kGrantedPrefix;
    for (const auto& entry : store.Entries()) {
        const std::string& key = entry.first;
        if (key.starts_with(prefix) && std::find(pending.begin(), pending.end(), key) == pending.end())
            stale.push_back(key);
    }
    if (stale.empty()) return;
    for (const std::string& key : stale) store.DeleteKey(key);
    Log::Info("store: ", stale.size(), " mark(s) of sales already confirmed removed");
    if (auto saved = store.Save(); !saved) Log::Warning("store: ", saved.error());
}

void StoreManager::OnInitializeFailed(engine::StoreInitFailure reason, const std::string& message) {
    Log::Info("StoreManager :: the store failed to start (", static_cast<int>(reason), "): ", message);
    if (auto onInit = std::move(onInitCallback)) onInit(false);
}

std::string StoreManager::GetLocalizedPrice(const std::string& productId) const {
    // An empty text stands both for a store that is not ready and for a product it does not know.
    if (!isInit) return "";
    const engine::StoreProduct* p = Store().FindProduct(productId);
    return p ? p->localizedPriceString : "";
}

std::string StoreManager::GetPriceNumber(const std::string& productId) const {
    const engine::StoreProduct* p = isInit ? Store().FindProduct(productId) : nullptr;
    if (!p) return "0";
    char text[32];
    // Whole prices lose their decimals and others get two: 1200.0 gives "1200", 4.5 gives "4.50".
    // A product that cannot be looked up gives "0".
    std::snprintf(text, sizeof text, p->localizedPrice == static_cast<long long>(p->localizedPrice) ? "%.0f" : "%.2f",
                  p->localizedPrice);
    return text;
}

// ---------------------------------------------------------------- purchase

void StoreManager::PerformIAP(const std::string& productId, std::function<void(bool)> callback) {
    if (IsPurchaseRunning()) {
        // Refused, never queued over the one under way: its caller keeps its answer.
        Log::Info("IAP in progress");
        Tell(kMessageInProgress);
        if (callback) callback(false);
        return;
    }
    performMode = Mode::Purchase;
    _callback = std::move(callback);
    // An empty callback is replaced by one that does nothing, because a set _callback is what
    // marks the purchase as running. Without it the time limit would not apply and a second
    // purchase could start over this one.
    if (!_callback) _callback = [](bool) {};
    m_purchaseProduct = productId;
    // Unscaled time keeps the limit running even when the game's time scale is zero.
    m_purchaseStartedAt = engine().time().unscaledTime;
    if (core::Indicator* indicator = core::Indicator::Instance()) indicator->Show();
    if (isInit) {
        Store().InitiatePurchase(productId);
        return;
    }
    HideIndicator();
    Log::Info("IAP not initialized");
    // The caller waits for the store to be set up again, within the same time limit.
    m_setupWaiter = TakeCallback();
    m_setupProduct = productId;
    SetupIap("", nullptr, nullptr, nullptr, [this](bool ready) {
        // The waiter is taken out before PerformIAP is called, which would otherwise refuse the
        // request as already running. It is empty here if Update has given up on it, and a late
        // set-up then starts no purchase. A retry that goes ahead sets m_purchaseStartedAt again,
        // so the store gets a full time limit for the purchase itself.
        auto waiting = std::move(m_setupWaiter);
        m_setupWaiter = nullptr;
        if (!waiting) return;
        if (ready) {
            PerformIAP(m_setupProduct, waiting);
        } else {
            Tell(kMessageUnavailable);
            waiting(false);
        }
    });
}

bool StoreManager::ProgressLoaded() {
    core::Static* state = core::Static::Instance();
    return state && state->SceneRoot().Present();
}

void StoreManager::ProcessPurchase(const engine::StorePurchase& purchase) {
    Log::Info("Process Purchase");
    // A sale belongs to the waiting caller only if the product matches. Another product arriving
    // meanwhile is granted on its own, and the caller goes on waiting.
    const bool waiting = _callback && purchase.productId == m_purchaseProduct;
    if (!waiting && !ProgressLoaded()) {
        // A sale handed over before the player's progress is loaded (at start) waits
        // for it: granting into balances not yet read would write over the stored ones.
        if (std::none_of(m_deferred.begin(), m_deferred.end(),
                         [&](const engine::StorePurchase& p) { return p.transactionId == purchase.transactionId; }))
            m_deferred.push_back(purchase);
        return;
    }
    // A sale without a receipt grants nothing but is still confirmed, which closes it at the
    // store. Only a waiting caller is told.
    if (purchase.receipt.empty()) {
        Log::Info("IAP no receipt");
        Store().ConfirmPendingPurchase(purchase.transactionId);
        if (waiting) {
            HideIndicator();
            Tell(kMessageNoReceipt);
            TakeCallback()(false);
        }
        return;
    }
    // CompletePurchase works from these two members, so both must be set before the call; it
    // returns at once when no product is set.
    purchasedProduct = purchase;
    m_purchaseWithCaller = waiting;
    CompletePurchase();
}

void StoreManager::CompletePurchase() {
    if (!purchasedProduct) return;
    const engine::StorePurchase purchase = *purchasedProduct;
    core::ObjectManager* root = core::ObjectManager::Instance();
    // performMode is NotSet until the first PerformIAP, so a sale left from an earlier run and
    // completed before that is granted without a purchase event.
    if (performMode == Mode::Purchase && m_events) {
        const engine::StoreProduct* product = Store().FindProduct(purchase.productId);
        const ProductGrant* grant = FindProductGrant(purchase.productId);
        // The store's own product type decides; if the store does not know the product, the
        // membership flag of the grant table is used, and a product in neither counts as no
        // subscription.
        const bool subscription = product ? product->type == engine::ProductType::Subscription
                                          : grant && grant->membership;
        m_events(AttributionManager::PurchaseEvent(purchase.productId, subscription,
                                                   GetPriceNumber(purchase.productId),
                                                   product ? product->isoCurrencyCode : ""));
    }
    // The purchase count of the first-purchase log, the grant and its mark are one commit.
    engine::SaveGroup action(engine().store());
    if (performMode == Mode::Purchase && root)
        root->SendFirstBuyItem(core::Static::Instance()->s_bestLevel, purchase.productId,
                               GetPriceNumber(purchase.productId));
    Grant(purchase, action);
    std::function<void(bool)> callback;
    // The caller is taken only after Grant, which passes m_purchaseWithCaller on to the grant
    // observer; the flag is therefore cleared afterwards.
    if (m_purchaseWithCaller) {
        HideIndicator();
        callback = TakeCallback();
    }
    m_purchaseWithCaller = false;
    // Still set while the caller hears its answer: a purchase asked for from inside the
    // answer is refused, not started over the one being completed.
    if (callback) callback(true);
    purchasedProduct.reset();
}

void StoreManager::Grant(const engine::StorePurchase& purchase, engine::SaveGroup& action) {
    engine::KeyValueStore& store = engine().store();
    const ProductGrant* grant = FindProductGrant(purchase.productId);
    const std::string mark = kGrantedPrefix + purchase.transactionId;
    // An unknown product is logged and gets no mark, yet the sale still goes through the
    // confirmation below.
    if (!grant) {
        Log::Error("store: sold ", purchase.productId, ", which the game does not sell; nothing granted");
    }
    // The grant, its mark and the bought flags go into the caller's commit.
    if (grant && !store.HasKey(mark)) {
        core::Static* state = core::Static::Instance();
        core::ConfigManager* config = core::ConfigManager::Instance();
        int coins = grant->coins;
        std::array<int, 5> items = grant->items;
        // The event package takes all its amounts from the settings; without a ConfigManager the
        // amounts in the grant table apply.
        if (grant->eventPackage && config) {
            coins = config->PACKAGE_EVENT_COIN;
            items = {config->PACKAGE_EVENT_ITEM1, config->PACKAGE_EVENT_ITEM2, config->PACKAGE_EVENT_ITEM3,
                     config->PACKAGE_EVENT_ITEM4, config->PACKAGE_EVENT_ITEM5};
        }
        state->s_coinCount += coins;
        // ItemCount numbers the boosters from 1 while the array starts at 0, so items[0], the
        // hammer, goes to ItemCount(1).
        for (int i = 0; i < 5; ++i) state->ItemCount(i + 1) += items[static_cast<std::size_t>(i)];
        // The mark goes into the same save as the balances.
        store.SetInt(mark, 1);
        state->SaveUserData();
        Log::Info("store: granted ", purchase.productId, " (", purchase.transactionId, ")");
    }
    if (grant) {
        // Flags are set again on a repeated sale: they may not have been saved before.
        core::GameData* data = core::GameData::Instance();
        if (grant->noAds && !data->IsAdsFree()) data->SetIsAdsFree(true);
        if (grant->startPackage) data->SetIsGetStartPackage(true);
        if (grant->beginnerPackage) data->SetIsGetBeginnerPackage(true);
        // The sale does not set the membership directly. CheckMembership reads it from the store's
        // expiry dates, so it begins and ends by the same rule.
        if (grant->membership) CheckMembership();
    }
    if (auto saved = action.End(); !saved) {
        Log::Error("store: the grant of ", purchase.transactionId, " is not saved: ", saved.error());
        return;
    }
    if (store.InSaveGroup()) {
        // Inside an action that commits later the grant is not on disk yet: the sale
        // stays pending and its mark makes the next start only confirm it.
        Log::Warning("store: ", purchase.transactionId, " granted inside another save; confirmed at the next start");
        return;
    }
    if (store.HasUnsavedChanges()) {
        // The balances are not on disk: leave the sale pending so it comes back.
        if (auto saved = store.Save(); !saved) {
            Log::Error("store: the grant of ", purchase.transactionId, " is not saved: ", saved.error());
            return;
        }
    }
    // The order matters: the mark goes only after the confirmation. If it were removed first and
    // the game stopped in between, the sale would come back without a mark and be granted again.
    Store().ConfirmPendingPurchase(purchase.transactionId);
    store.DeleteKey(mark);
    if (auto saved = store.Save(); !saved) Log::Warning("store: ", saved.error());
    if (grant) ShowGrant(*grant, purchase.productId);
    // This is also reached when the mark was found and no coins were added, so an observer should
    // refresh from the current balances and not add the grant's amounts itself.
    if (grant && m_granted) m_granted(*grant, m_purchaseWithCaller);
}

void StoreManager::ShowGrant(const ProductGrant& grant, const std::string& productId) {
    core::ObjectManager* root = core::ObjectManager::Instance();
    if (grant.noAds || grant.membership) {
        // Also without a bottom layout to lower: the banner must go in any case.
        if (AdsManager::HasInstance()) AdsManager::Instance()->OnAdsRemoved();
        if (root) {
            if (root->m_buttonNoAds) root->m_buttonNoAds->SetActive(false);
            root->DestroyAds();
        }
    }
    // The team hears of every completed sale, by the id's last part ("coins10", "dc1").
    if (root) root->SendMessageJandi(productId.substr(productId.rfind('.') + 1));
}

void StoreManager::OnPurchaseFailed(const std::string& productId, engine::PurchaseFailure reason) {
    Log::Info("StoreManager :: purchase of ", productId, " failed (", static_cast<int>(reason), ")");
    // With no caller there is nobody to answer, and while a sale is being completed
    // CompletePurchase gives the answer.
    if (!_callback || purchasedProduct) return;
    HideIndicator();
    // A purchase the player cancelled gets no message, but its caller still hears false.
    if (reason == engine::PurchaseFailure::ExistingPurchasePending) Tell(kMessageInProgress);
    else if (reason == engine::PurchaseFailure::PurchasingUnavailable) Tell(kMessageUnavailable);
    else if (reason != engine::PurchaseFailure::UserCancelled) Tell(kMessageFailed);
    TakeCallback()(false);
}

void StoreManager::OnPurchaseDeferred(const std::string& productId) {
    Log::Info("StoreManager :: purchase of ", productId, " waits for approval");
    // The caller is released with false now, which frees the way for other purchases. If the
    // approval comes later, the sale arrives in ProcessPurchase with nobody waiting and is granted
    // there.
    if (!_callback || productId != m_purchaseProduct) return;
    HideIndicator();
    Tell(kMessagePending);
    TakeCallback()(false);
}

void StoreManager::Update() {
    const double now = engine().time().unscaledTime;
    if (!m_deferred.empty() && ProgressLoaded()) {
        // The list is moved out first because ProcessPurchase can append to m_deferred, which must
        // not happen to the vector being looped over.
        auto deferred = std::move(m_deferred);
        m_deferred.clear();
        for (const engine::StorePurchase& p : deferred) ProcessPurchase(p);
    }
    // A sale being completed is exempt, since its caller is about to be answered. Once the caller
    // is taken, a sale that still arrives is handled as one without a caller.
    if (_callback && !purchasedProduct && now - m_purchaseStartedAt > kPurchaseTimeoutSeconds) {
        Log::Warning("store: no answer to the purchase of ", m_purchaseProduct);
        HideIndicator();
        Tell(kMessageNoAnswer);
        TakeCallback()(false);
    }
    // PerformIAP hid the indicator before the set-up began, so only the message and the answer are
    // left to give.
    if (m_setupWaiter && now - m_purchaseStartedAt > kPurchaseTimeoutSeconds) {
        Log::Warning("store: not ready in time for the purchase of ", m_setupProduct);
        auto waiting = std::move(m_setupWaiter);
        m_setupWaiter = nullptr;
        Tell(kMessageUnavailable);
        waiting(false);
    }
    if (isInit && now - m_lastMembershipCheck >= kMembershipCheckSeconds) CheckMembership();
}

bool StoreManager::CheckMembership() {
    // The time is noted even when the store is not ready, so the next regular check counts from
    // the latest attempt.
    m_lastMembershipCheck = engine().time().unscaledTime;
    if (!isInit) return false;
    const auto now = engine().utc().Now();
    bool member = false;
    std::vector<std::string> ids = _subscription;
    // If no subscriptions were registered, the ids come from the grant table.
    if (ids.empty()) ids = StoreProductLists().subscription;
    for (const std::string& id : ids)
        if (auto expiry = Store().SubscriptionExpiry(id); expiry && *expiry > now) member = true;
    core::GameData* data = core::GameData::Instance();
    // The flag is written only when it changes, so the check every 60 seconds does not set the
    // same value again.
    if (data->IsVIP() == member) return false;
    data->SetIsVIP(member);
    Log::Info(member ? "store: membership active" : "store: membership ended");
    return true;
}

}  // namespace services
