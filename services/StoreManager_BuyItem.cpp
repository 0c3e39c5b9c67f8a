// The buy step behind every purchase button: the tapped tile names the product, the
// store flow grants it, and this step shows the result on the screen.
#include "core/FxManager.h"
#include "core/Indicator.h"
#include "core/Static.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "services/ShopItem.h"
#include "services/StoreManager.h"

namespace services {

void StoreManager::BuyItem(engine::GameObject* sender, engine::Text* textCoin, engine::GameObject* noadsItem,
                           engine::ClipRef audioGetCoin, PurchaseDone done) {
    ShopItem* item = sender ? sender->GetComponent<ShopItem>() : nullptr;
    if (!item) {
        if (done) done(false, false);
        return;
    }
    if (core::FxManager* fx = core::FxManager::Instance()) fx->PlayClick();
    if (core::Indicator* indicator = core::Indicator::Instance()) indicator->Show();
    // Held weakly: the popup may close while the store works.
    engine::Weak<engine::GameObject> tile = sender->weak();
    engine::Weak<engine::GameObject> noads = noadsItem ? noadsItem->weak() : engine::Weak<engine::GameObject>();
    engine::Weak<engine::Text> coinLabel = textCoin;
    const bool isNoAds = item->m_isNoAds;
    const bool isSubscription = item->m_isSubscription;
    const bool isPackage = item->m_isStartPack || item->m_isBeginnerPack;
    const std::string productId = item->m_productId;
    PerformIAP(productId, [=, this](bool success) {
        if (core::Indicator* indicator = core::Indicator::Instance()) indicator->Hide();
        if (success) {
            if (isSubscription || isNoAds) {
                if (isNoAds && tile) tile->SetActive(false);
                if (noads) noads->SetActive(false);
            } else {
                if (core::FxManager* fx = core::FxManager::Instance(); fx && audioGetCoin) fx->PlayFx(audioGetCoin, 1, 0);
                if (coinLabel) coinLabel->SetText(std::to_string(core::Static::Instance()->s_coinCount));
                if (isPackage && tile) tile->SetActive(false);
            }
        }
        if (done) done(success, success && isNoAds);
    });
}

}  // namespace services
