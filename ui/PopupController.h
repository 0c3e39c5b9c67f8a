#pragma once
// The game scene's registry of popup holders, reached through Instance(); it also
// decides at the start of a level whether the level opens with a tutorial picture or
// with the free-booster notice.
//
// A holder is an inactive scene object with an HVAutoLoader; Open() activates it and
// hands back the popup component of its child 0 (null when the holder is unset or its
// popup lacks that component), so the caller can give it callbacks before it first runs.
#include <array>
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "ui/ScreenLink.h"

namespace ui {

using Holder = engine::Weak<engine::GameObject>;

class PopupController : public engine::Component {
public:
    static PopupController* Instance() { return _instance.Get(); }

    // The levels that open with a tutorial; entry i shows m_tutorials[i]. The index
    // matters, not the order of the values.
    static constexpr std::array<int, 36> kTutorialStage{1,   2,   3,   4,   5,   6,   11,  13,  16,   21,   31,  46,
                                                        61,  81,  101, 131, 161, 191, 221, 251,  301,  351,  401, 451,
                                                        501, 551, 601, 701, 801, 901, 3001, 1101, 1201, 1401, 1001, 1301};
    std::array<int, 36> m_tutorialStage = kTutorialStage;
    std::vector<engine::Template> m_tutorials;  // one picture per entry of m_tutorialStage

    ScreenLink m_link;

    Holder m_popupIndicator, m_popupSetting, m_popupSettingInGame, m_popupComplete, m_popupContinue, m_popupFailed,
        m_popupShop, m_popupTolvaneGame, m_popupExit, m_popupReview, m_popupBonus, m_popupCheckInBonus, m_popupNoAds,
        m_popupSupporters, m_popupMissionGoal, m_popupBonusTime, m_popupSuffling, m_popupStarGiftBox,
        m_popupItemHammer, m_popupItemLine, m_popupItemBomb, m_popupItemStar, m_popupTutorial, m_popupShopHammer,
        m_popupShopLine, m_popupShopBomb, m_popupShopStar, m_popupShopShuffle, m_popup5Move, m_popupGetFreeCoin,
        m_popupInputTimer, m_popupNativeAdsMain, m_popupNativeAdsResult, m_popupAdsRequestError, m_popupMainImage,
        m_popupStipulation, m_popupStipulationEU, m_popupWithdrawConsent, m_popupLuckyWheel, m_popupBonusFor3Star,
        m_popupCompleteMission, m_popupLeaderboard, m_popupShare, m_popupFreeItem, m_popupGet3Move,
        m_popupEventPackage, m_popupMemberShipSimple, m_popupMemberShip, m_popupMemberShipBonus,
        m_popupLuckyWheelContinue, m_popupEventShop;
    Holder m_popupDailyMission;  // the daily-mission list of the map's mission button

    // Every holder field with its name, in field order (for scene building and tests).
    std::vector<std::pair<const char*, Holder*>> Holders();

    // True when the current level opens with a tutorial. Play starts at the end (the
    // gravity arrows and the random-booster offer), or `done` runs there instead.
    bool ShowTutorial();
    bool ShowTutorial(std::function<void()> done);

    // Activates a holder; the popup component T of its child 0, or null.
    template <class T>
    static T* Open(const Holder& holder) {
        if (!holder) return nullptr;
        holder->SetActive(true);
        engine::Transform* first = holder->transform().GetChild(0);
        return first ? first->gameObject().GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* Shown(const Holder& holder) {
        if (!holder || !holder->activeSelf()) return nullptr;
        engine::Transform* first = holder->transform().GetChild(0);
        return first ? first->gameObject().GetComponent<T>() : nullptr;
    }

protected:
    void Awake() override;

private:
    void FreeItemStep();
    void StartPlay();
    std::function<void()> m_startPlay;  // the level flow's own start, when it gave one

    static inline engine::Weak<PopupController> _instance;
};

}  // namespace ui
