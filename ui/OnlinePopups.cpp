/*
 * Fills popup holders of the controller from one table. Each row ties a holder member to an object
 * name, a template name and a build function. AddOnlinePopups walks the rows, registers a template
 * where the engine has none of that name, and hangs an inactive object with a loader under the
 * controller. No popup is built here: the loader is only given its template.
 */
#include "ui/OnlinePopups.h"

#include <functional>
#include <string>
#include <vector>

#include "core/HVAutoLoader.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "ui/ConsentPopups.h"
#include "ui/PopupController.h"
#include "ui/PopupLeaderboard.h"
#include "ui/ShopPopups.h"

namespace ui {

namespace {

struct Entry {
    Holder PopupController::*holder;
    std::string name;
    std::string templateName;
    std::function<void(engine::GameObject&)> build;
};

// A booster shop: the booster's index and its price in coins.
Entry ItemShop(Holder PopupController::*holder, const std::string& name, int index, int price) {
    // The booster shops share one kTemplate, so the holder name is appended. With the bare name
    // the second shop would find the first one's template, and with it the wrong booster and
    // price.
    return {holder, name, std::string(PopupItemShop::kTemplate) + "_" + name,
            [index, price](engine::GameObject& root) { BuildPopupItemShop(root, index, price); }};
}

const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
    {&PopupController::m_popupShop, "PopupShop", PopupShop::kTemplate, BuildPopupShop},
    ItemShop(&PopupController::m_popupShopHammer, "PopupShopHammer", 0, 500),
    ItemShop(&PopupController::m_popupShopLine, "PopupShopLine", 1, 500),
    ItemShop(&PopupController::m_popupShopStar, "PopupShopStar", 2, 700),
    ItemShop(&PopupController::m_popupShopShuffle, "PopupShopShuffle", 3, 400),
    ItemShop(&PopupController::m_popupShopBomb, "PopupShopBomb", 4, 600),
    {&PopupController::m_popupNoAds, "PopupNoAds", PopupNoAds::kTemplate, BuildPopupNoAds},
    {&PopupController::m_popupEventPackage, "PopupEventPackage", PopupEventPackage::kTemplate, BuildPopupEventPackage},
    {&PopupController::m_popupStipulation, "PopupStipulation", StipulationPopup::kTemplate, BuildStipulationPopup},
    {&PopupController::m_popupStipulationEU, "PopupStipulationEU", StipulationPopupEU::kTemplate,
     BuildStipulationPopupEU},
    {&PopupController::m_popupWithdrawConsent, "PopupWithdrawConsent", WithdrawConsentPopup::kTemplate,
     BuildWithdrawConsentPopup},
    {&PopupController::m_popupLeaderboard, "PopupLeaderboard", PopupLeaderboard::kTemplate, BuildPopupLeaderboard},
    };
    return entries;
}

}  // namespace

void AddOnlinePopups(engine::Engine& e, PopupController& popups) {
    for (const Entry& entry : Entries()) {
        // Done before the holder check, so a holder that was already set still gets its template
        // registered.
        if (!e.FindTemplate(entry.templateName)) e.RegisterTemplate(engine::Template{entry.templateName, entry.build});
        Holder& holder = popups.*entry.holder;
        if (holder) continue;
        engine::GameObject* go = engine::CreateUiObject(e, entry.name, popups.gameObject());
        go->GetComponent<engine::RectTransform>()->Stretch();
        go->SetActive(false);
        // The object is inactive by now, so the loader is not on a live object before it has its
        // template.
        go->AddComponent<core::HVAutoLoader>()->prefabForLoad = *e.FindTemplate(entry.templateName);
        holder = go;
    }
}

}  // namespace ui
