/*
 * Builds a scene in which one popup can be looked at without playing up to it.
 * RegisterPreviewScene keeps the options in a scene callback; when the scene is built,
 * BuildPreview writes a sample level into the shared Static data, builds the display and the popup
 * registry, gives both the same printing link and opens the popup the options name. The order
 * matters: templates are registered before holders are made from them, and the sample level is
 * written before the display and the popups read it.
 */
#include "ui/ScreenPreview.h"

#include <cstdio>

#include "core/Define.h"
#include "core/GameData.h"
#include "core/Static.h"
#include "engine/GamesService.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Localization.h"
#include "engine/tween/Tween.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/GameUi.h"
#include "ui/PopupComplete.h"
#include "ui/PopupContinue.h"
#include "ui/MissionObject.h"
#include "ui/OnlinePopups.h"
#include "ui/PopupController.h"
#include "ui/PopupGetFreeCoin.h"
#include "ui/PopupLuckyWheel.h"
#include "ui/OnlinePopups.h"
#include "services/StoreManager.h"
#include "ui/PopupMissionGoal.h"
#include "ui/PopupNotices.h"
#include "ui/ScreenTemplates.h"
#include "ui/Terms.h"

namespace ui {

namespace {

// The flush puts each line out at once even when stdout is a pipe, so the report keeps step with
// the screen.
void Say(const std::string& line) {
    std::printf("popups: %s\n", line.c_str());
    std::fflush(stdout);
}

// Both halves carry the owner's life token, so Call and Ask stop reaching these lambdas once that
// object is gone. Functions left unset, such as quitGame or loadData, stay empty: Call skips them
// without a printed line and Ask returns its fallback.
ScreenLink ReportingLink(engine::GameObject* owner) {
    ScreenLink link;
    link.root.life = owner->Life();
    link.root.backToLevel = [] { Say("back to the map"); };
    link.root.forwardToGame = [](bool useBooster) { Say(std::string("start level") + (useBooster ? " with booster" : "")); };
    link.root.sendResult = [](int level, int score, int used, int left, const std::string& status) {
        Say("result " + status + " level " + std::to_string(level) + " score " + std::to_string(score) + " moves " +
            std::to_string(used) + "/" + std::to_string(left));
    };
    link.root.analyticsLogEvent = [](const std::string& c, const std::string& a, const std::string& l) {
        Say("event " + c + " " + a + " " + l);
    };
    link.root.showButtonRandomItem = [](bool) { Say("random booster offer"); };
    // BuildPreview makes no board to ask, so this answer and the score below are fixed.
    link.root.hasNoneTypeBlock = [] { return true; };
    link.root.openUrl = [](const std::string& url) { Say("open " + url); };
    link.board.life = owner->Life();
    link.board.setGravityArrow = [](bool) { Say("gravity arrows, play"); };
    // Besides printing, this one changes the shared level rules: the sample's limit of 24 becomes
    // 27, and whatever reads the limit afterwards sees it.
    link.board.set3MoreMoveCount = [] {
        core::Static::Instance()->s_missionSetting.m_limitMoveCount += 3;
        Say("three more moves");
    };
    link.board.setBlockCollider = [](bool on) { Say(std::string("piece touches ") + (on ? "on" : "off")); };
    // The same number that BuildPreview gives the star bar and the complete popup; change them
    // together.
    link.board.score = [] { return 4250; };
    return link;
}

// Overwrites level fields of the shared Static object. The best level is only ever raised: with
// level 12, a best of 30 stays 30 and a best of 5 becomes 12.
void SampleLevel(int level) {
    core::Static& s = *core::Static::Instance();
    s.s_currentLevel = level;
    s.s_bestLevel = std::max(s.s_bestLevel, level);
    board::MissionSetting& rules = s.s_missionSetting;
    rules.m_limitMoveCount = 24;
    rules.m_moveCount = 7;
    // The three tables line up by row and column: goal 401 has quantity 0 and sprite blk_crate_1,
    // goal 2 has quantity 9 and sprite block_2. Keep their shapes equal when adding a goal.
    rules.m_missionIds = {{0, 401}, {2}};
    rules.m_missionQuantities = {{4, 0}, {9}};
    rules.m_missionSprites = {{"block_0", "blk_crate_1"}, {"block_2"}};
    s.s_getStarCount = 38;
    s.s_rewardStarCount = 50;
}

}  // namespace

// Each name here has its branch in BuildPreview. A new popup needs both: without the branch the
// name opens nothing, without the entry it is not listed.
std::vector<std::string> PreviewPopups() {
    return {"MissionGoal", "Get3Move", "Tutorial",  "FreeItem",     "ItemHammer",  "ItemLine",    "ItemBomb",
            "ItemStar",    "Shuffling", "5Move",    "BonusTime",    "MissionComplete", "Complete", "Share",
            "Review",      "Continue",  "ContinueFailed", "Failed", "Setting",     "SettingInGame", "Exit",
            "GetFreeCoin", "CheckIn",   "LuckyWheel", "LuckyWheelSpin", "SpinReward", "StarGiftBox", "BonusFor3Star",
            "Leaderboard", "Supporters", "MemberShip", "MemberShipSimple", "MemberShipBonus", "TolvaneGame",
            "DailyMission"};
}

// Null has several causes: no popup was asked for, no branch knows the name, the holder is unset,
// or the activated holder has no child. The display and the registry are built in all of these
// cases.
engine::GameObject* BuildPreview(engine::Engine& e, const PreviewOptions& o) {
    // Comes before any building, because builders look their terms up while they run and would
    // otherwise take the language set before.
    engine::Localization::Of(e).SetCurrentLanguage(o.language);
    RegisterScreens(e);
    SampleLevel(o.level);
    engine::GameObject* cameraGo = e.CreateObject("Main Camera");
    cameraGo->SetTag("MainCamera");
    cameraGo->transform().SetPosition({0, 0, -10});
    auto* camera = cameraGo->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.20f, 0.30f, 0.45f, 1};

    engine::GameObject* canvas = CreateScreenCanvas(e, "CanvasGame", 0);
    CanvasGame* display = BuildGameDisplay(e, canvas);
    // Order 10 against the display's 0 keeps popups in front of the board display.
    engine::GameObject* popupCanvas = CreateScreenCanvas(e, "CanvasPopup", 10);
    PopupController* controller = BuildPopupController(e, popupCanvas);
    controller->m_link = ReportingLink(popupCanvas);
    // Assigned after the controller's link has been filled; the other way round the display would
    // get an empty link and report nothing.
    display->m_link = controller->m_link;
    display->m_mainCamera = camera;

    core::Static& s = *core::Static::Instance();
    // The bar is reset, given its three marks and then filled. A score of 4250 lies past the first
    // mark at 1500 and short of the second at 5000.
    display->ResetStarBar();
    display->InitStarBar({1500, 5000, 9000});
    display->SetStarBar(4250);
    display->SetMoveCount();
    display->InitMissionParent();
    for (const MergedGoal& g : MergeGoals(s.s_missionSetting)) display->SetMission(g.id, g.sprite, g.count);
    display->SetMissionCount(401, 0);
    SetTextItemCount(display);

    const std::string& name = o.popup;
    if (name.empty()) return nullptr;
    // Child 0 is asked for only after the activation, since MakeHolder leaves a holder empty, with
    // just a loader that knows the template.
    const auto open = [](const Holder& h) -> engine::GameObject* {
        if (!h) return nullptr;
        h->SetActive(true);
        engine::Transform* first = h->transform().GetChild(0);
        return first ? &first->gameObject() : nullptr;
    };
    if (name == "MissionGoal") {
        auto* goal = PopupController::Open<PopupMissionGoal>(controller->m_popupMissionGoal);
        // The goals are handed to the popup here from the same merged list the display got, so
        // both show the same ids, sprites and counts.
        for (const MergedGoal& g : MergeGoals(s.s_missionSetting)) goal->SetMission(g.id, g.sprite, g.count);
        goal->m_callback = [controller] { controller->ShowTutorial(); };
        return goal->gameObject();
    }
    if (name == "Get3Move") return open(controller->m_popupGet3Move);
    if (name == "Tutorial") {
        controller->ShowTutorial();
        // ShowTutorial decides whether there is something to show for the level, and the holder's
        // active state tells the outcome. Calling open without this test would force the holder
        // active in either case.
        return controller->m_popupTutorial->activeSelf() ? open(controller->m_popupTutorial) : nullptr;
    }
    if (name == "FreeItem") {
        // Set before the holder is activated, so the popup finds the flag when it starts.
        s.s_item1Free = true;
        return open(controller->m_popupFreeItem);
    }
    if (name == "ItemHammer") return open(controller->m_popupItemHammer);
    if (name == "ItemLine") return open(controller->m_popupItemLine);
    if (name == "ItemBomb") return open(controller->m_popupItemBomb);
    if (name == "ItemStar") return open(controller->m_popupItemStar);
    if (name == "Shuffling") {
        auto* p = PopupController::Open<PopupShuffling>(controller->m_popupSuffling);
        p->ShowShuffling([] { Say("shuffle"); });
        return p->gameObject();
    }
    if (name == "5Move") return open(controller->m_popup5Move);
    if (name == "BonusTime") {
        auto* p = PopupController::Open<PopupBonusTime>(controller->m_popupBonusTime);
        p->ShowBonusTime([] { Say("bonus"); });
        return p->gameObject();
    }
    if (name == "MissionComplete") {
        s.SceneRoot().showMissionComplete(1, 3);
        return open(controller->m_popupCompleteMission);
    }
    if (name == "Complete") {
        auto* p = PopupController::Open<PopupComplete>(display->m_popupComplete);
        SetTermText(p->m_textLevel.Get(), "Ui_Level", {std::to_string(s.s_currentLevel)}, "FONT3");
        p->m_textScore->SetText("4250");
        p->SetStarts(2, 2);
        p->SetCoin(5);
        return p->gameObject();
    }
    if (name == "Share") return open(controller->m_popupShare);
    if (name == "Review") return open(controller->m_popupReview);
    if (name == "Continue") return open(controller->m_popupContinue);
    if (name == "ContinueFailed") {
        // Uses the same holder as Continue, then moves the popup on to its failed state, which can
        // so be seen without going through the offer.
        auto* p = PopupController::Open<PopupContinue>(controller->m_popupContinue);
        p->ShowMissionFailed();
        return p->gameObject();
    }
    if (name == "Failed") return open(controller->m_popupFailed);
    if (name == "Setting") return open(controller->m_popupSetting);
    if (name == "SettingInGame") {
        // Goes through the display's own way of showing the settings first; open then makes sure
        // the holder is active and finds the object to return.
        display->ShowPopupSetting();
        return open(controller->m_popupSettingInGame);
    }
    if (name == "Exit") return open(controller->m_popupExit);
    if (name == "GetFreeCoin") {
        auto* p = PopupController::Open<PopupGetFreeCoin>(controller->m_popupGetFreeCoin);
        p->m_giveCoin = 100;
        return p->gameObject();
    }
    if (name == "CheckIn") return open(controller->m_popupCheckInBonus);
    if (name == "StarGiftBox") return open(controller->m_popupStarGiftBox);
    if (name == "BonusFor3Star") return open(controller->m_popupBonusFor3Star);
    if (name == "LuckyWheel") return open(controller->m_popupLuckyWheel);
    if (name == "LuckyWheelSpin") {
        auto* p = PopupController::Open<PopupLuckyWheel>(controller->m_popupLuckyWheel);
        p->m_isFreeSpin = true;
        const engine::Weak<PopupLuckyWheel> wheel(p);
        // The spin comes 0.2 s later, so the popup can start first. The wheel may be closed in
        // that time, hence the weak handle.
        e.tweens().DelayedCall(0.2f, [wheel] {
            if (wheel) wheel->OnClickSpin();
        });
        return p->gameObject();
    }
    if (name == "SpinReward") {
        auto* p = PopupController::Open<PopupSpinReward>(controller->m_popupBonus);
        p->m_itemDetail = RewardItem{BonusItemType::Hammer, 2};
        return p->gameObject();
    }
    if (name == "Leaderboard") {
        // BuildPopupController makes no holder for the leaderboard or the two membership offers,
        // so their branches add the online popups before opening one.
        AddOnlinePopups(e, *controller);
        // The player's best level on the board, as a won level reports it; answered
        // before the popup's own load, which waits on the same sign-in.
        engine::GamesServiceOf(e).Authenticate([&e](engine::Status signedIn) {
            // After a failed sign-in nothing is reported, yet the popup is opened all the same.
            if (signedIn)
                engine::GamesServiceOf(e).ReportScore(core::Define::LEADER_BOARD_LEVEL,
                                                      core::Static::Instance()->s_bestLevel, {});
        });
        return open(controller->m_popupLeaderboard);
    }
    if (name == "Supporters") return open(controller->m_popupSupporters);
    if (name == "MemberShip" || name == "MemberShipSimple") {
        AddOnlinePopups(e, *controller);
        services::StoreManager::Instance()->SetupIap();  // the prices, once the store is ready
        return open(name == "MemberShip" ? controller->m_popupMemberShip : controller->m_popupMemberShipSimple);
    }
    if (name == "MemberShipBonus") return open(controller->m_popupMemberShipBonus);
    if (name == "TolvaneGame") return open(controller->m_popupTolvaneGame);
    if (name == "DailyMission") {
        // A sample day, kept in memory so the player's own missions are left as they are:
        // one reward to take, one taken, the rest under way.
        e.SetStore(engine::KeyValueStore::InMemory());
        // Fetched and written only after the store was swapped; writes made before that would go
        // to the player's own store.
        core::GameData& data = *core::GameData::Instance();
        // One value per mission index. Index 4 is raised by coins spent, as PopupItemShop::BuyItem
        // does, which is why its value is so much larger than the others.
        const int progress[5] = {3, 2, 3, 1, 500};
        for (int i = 0; i < 5; ++i) data.SetDailyMission(i, progress[i]);
        data.SetDailyMissionReward(2, 1);
        return open(controller->m_popupDailyMission);
    }
    return nullptr;
}

void RegisterPreviewScene(engine::Engine& e, PreviewOptions options) {
    // The options are captured by value, because the scene is built later, when the caller's
    // object may be gone.
    e.RegisterScene(kScenePopups, [options](engine::Engine& engine) { BuildPreview(engine, options); });
}

}  // namespace ui
