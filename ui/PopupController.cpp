/*
 * Runs the opening steps of a level one after the other and connects the scene's popups to the
 * stored game state. ShowTutorial looks up the current level in the tutorial table; the tutorial's
 * close, or its absence, leads to FreeItemStep, and from there, at once or after the free-item
 * notice closes, to StartPlay. The two popups hand control on through callbacks, so the chain may
 * end long after ShowTutorial has returned. m_startPlay carries the caller's start function
 * through these steps.
 */
#include "ui/PopupController.h"

#include "core/Static.h"
#include "engine/ui/Text.h"
#include "ui/PopupFreeItem.h"
#include "ui/PopupNotices.h"
#include "ui/Terms.h"
#include "ui/PopupTutorial.h"

namespace ui {

void PopupController::Awake() {
    _instance = this;
    // The stored state opens the daily-mission banner through this registry.
    core::Static& s = *core::Static::Instance();
    // The link is copied, changed in two fields and put back with SetSceneRoot, so whatever else
    // it holds stays as it was.
    core::SceneRootLink link = s.SceneRoot();
    link.popups = Life();
    const engine::Weak<PopupController> self(this);
    // This function is kept outside the component, so it holds a weak reference and does nothing
    // once the controller is gone.
    link.showMissionComplete = [self](int index, int goal) {
        if (!self) return;
        PopupMissionComplete* banner = Open<PopupMissionComplete>(self->m_popupCompleteMission);
        if (!banner || !banner->m_text) return;
        const std::string text = "[" + Term("Ui_Complete") + "]" +
                                 TermFormat("Ui_DailyMission_" + std::to_string(index), {std::to_string(goal)});
        // The order matters: SetText comes second, so the banner ends up with the composed line.
        // For index 2 and goal 30 that is the Ui_Complete term in brackets, followed by
        // Ui_DailyMission_2 filled with 30.
        SetTermText(banner->m_text.Get(), "Ui_Complete", {}, "FONT");
        banner->m_text->SetText(text);
    };
    s.SetSceneRoot(std::move(link));
}

// The pointers lead into this component and are good only while it lives. A new holder field needs
// a line here too, since nothing else ties the names to the fields.
std::vector<std::pair<const char*, Holder*>> PopupController::Holders() {
    return {
        {"m_popupIndicator", &m_popupIndicator},
        {"m_popupSetting", &m_popupSetting},
        {"m_popupSettingInGame", &m_popupSettingInGame},
        {"m_popupComplete", &m_popupComplete},
        {"m_popupContinue", &m_popupContinue},
        {"m_popupFailed", &m_popupFailed},
        {"m_popupShop", &m_popupShop},
        {"m_popupTolvaneGame", &m_popupTolvaneGame},
        {"m_popupExit", &m_popupExit},
        {"m_popupReview", &m_popupReview},
        {"m_popupBonus", &m_popupBonus},
        {"m_popupCheckInBonus", &m_popupCheckInBonus},
        {"m_popupNoAds", &m_popupNoAds},
        {"m_popupSupporters", &m_popupSupporters},
        {"m_popupMissionGoal", &m_popupMissionGoal},
        {"m_popupBonusTime", &m_popupBonusTime},
        {"m_popupSuffling", &m_popupSuffling},
        {"m_popupStarGiftBox", &m_popupStarGiftBox},
        {"m_popupItemHammer", &m_popupItemHammer},
        {"m_popupItemLine", &m_popupItemLine},
        {"m_popupItemBomb", &m_popupItemBomb},
        {"m_popupItemStar", &m_popupItemStar},
        {"m_popupTutorial", &m_popupTutorial},
        {"m_popupShopHammer", &m_popupShopHammer},
        {"m_popupShopLine", &m_popupShopLine},
        {"m_popupShopBomb", &m_popupShopBomb},
        {"m_popupShopStar", &m_popupShopStar},
        {"m_popupShopShuffle", &m_popupShopShuffle},
        {"m_popup5Move", &m_popup5Move},
        {"m_popupGetFreeCoin", &m_popupGetFreeCoin},
        {"m_popupInputTimer", &m_popupInputTimer},
        {"m_popupNativeAdsMain", &m_popupNativeAdsMain},
        {"m_popupNativeAdsResult", &m_popupNativeAdsResult},
        {"m_popupAdsRequestError", &m_popupAdsRequestError},
        {"m_popupMainImage", &m_popupMainImage},
        {"m_popupStipulation", &m_popupStipulation},
        {"m_popupStipulationEU", &m_popupStipulationEU},
        {"m_popupWithdrawConsent", &m_popupWithdrawConsent},
        {"m_popupLuckyWheel", &m_popupLuckyWheel},
        {"m_popupBonusFor3Star", &m_popupBonusFor3Star},
        {"m_popupCompleteMission", &m_popupCompleteMission},
        {"m_popupLeaderboard", &m_popupLeaderboard},
        {"m_popupShare", &m_popupShare},
        {"m_popupFreeItem", &m_popupFreeItem},
        {"m_popupGet3Move", &m_popupGet3Move},
        {"m_popupEventPackage", &m_popupEventPackage},
        {"m_popupMemberShipSimple", &m_popupMemberShipSimple},
        {"m_popupMemberShip", &m_popupMemberShip},
        {"m_popupMemberShipBonus", &m_popupMemberShipBonus},
        {"m_popupLuckyWheelContinue", &m_popupLuckyWheelContinue},
        {"m_popupEventShop", &m_popupEventShop},
        {"m_popupDailyMission", &m_popupDailyMission},
    };
}

bool PopupController::ShowTutorial(std::function<void()> done) {
    // Stored before the chain runs, because without a tutorial or a free item StartPlay is reached
    // before ShowTutorial() returns.
    m_startPlay = std::move(done);
    const bool shown = ShowTutorial();
    return shown;
}

bool PopupController::ShowTutorial() {
    const int level = core::Static::Instance()->s_currentLevel;
    // The position found also picks the picture: level 3001 stands at index 30 and level 1001 at
    // index 34, so sorting the table would mix up the pictures.
    for (std::size_t i = 0; i < m_tutorialStage.size(); ++i) {
        if (m_tutorialStage[i] != level) continue;
        // Without a tutorial popup to show (no holder, or a holder whose popup lacks
        // the component) the level would wait for a close that never comes: the
        // tutorial is skipped and the level goes on.
        PopupTutorial* popup = Open<PopupTutorial>(m_popupTutorial);
        if (!popup) {
            // Open has already activated the holder even when it finds no component in it, so it
            // is switched off again.
            if (m_popupTutorial) m_popupTutorial->SetActive(false);
            FreeItemStep();
            return true;
        }
        if (i < m_tutorials.size() && m_tutorials[i]) popup->SetTutorial(engine().Instantiate(m_tutorials[i]));
        // Also without a picture the popup closes into the level, never leaving it stuck.
        const engine::Weak<PopupController> self(this);
        popup->m_callback = [self] {
            if (self) self->FreeItemStep();
        };
        return true;
    }
    FreeItemStep();
    return false;
}

void PopupController::StartPlay() {
    if (m_startPlay) {
        // Once: the level flow's start runs at the end of this chain only.
        std::function<void()> start = std::move(m_startPlay);
        // Cleared before the call: start may come back through ShowTutorial and store a new
        // function, which a later reset would wipe. A moved-from std::function also has no
        // specified content.
        m_startPlay = nullptr;
        start();
        return;
    }
    Call(m_link.board, m_link.board.setGravityArrow, true);
    Call(m_link.root, m_link.root.showButtonRandomItem, true);
}

void PopupController::FreeItemStep() {
    if (!m_link.board.Present()) return;
    core::Static& s = *core::Static::Instance();
    bool anyFree = false;
    // Items are numbered from 1 to 5; a single free one is enough for the notice.
    for (int item = 1; item <= 5; ++item) anyFree = anyFree || s.ItemFree(item);
    if (!anyFree) {
        StartPlay();
        return;
    }
    PopupFreeItem* popup = Open<PopupFreeItem>(m_popupFreeItem);
    if (!popup) {
        // Without the notice the level still has to start.
        if (m_popupFreeItem) m_popupFreeItem->SetActive(false);
        StartPlay();
        return;
    }
    const engine::Weak<PopupController> self(this);
    popup->m_callback = [self] {
        if (self) self->StartPlay();
    };
}

}  // namespace ui
