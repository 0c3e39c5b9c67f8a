/*
 * Runs what happens when a level's moves run out: one popup first offers five more moves, for
 * coins or through a lucky wheel behind a reward video, and turns into a failure view once that is
 * declined; a second popup shows the failure at once. Both report the failed result and list the
 * goals through the same helpers, then leave to a replay or the map. The level's move limit and
 * coins live in core::Static, the drawn booster in core::GameData, and the board and root are
 * reached through the hooks in PopupCommon::Link(). Flags on each popup keep a second click from
 * paying or leaving twice. The Build functions assemble the widgets and fill the members that the
 * handlers later rely on.
 */
#include "ui/PopupContinue.h"

#include "core/GameDataStoredValues.h"
#include "core/BgmManager.h"
#include "core/GameData.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fades.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AdsStoreLink.h"
#include "services/NativeAds.h"
#include "ui/Look.h"
#include "ui/MissionObject.h"
#include "ui/PopupController.h"
#include "ui/PopupLuckyWheelContinue.h"
#include "ui/RewardVideo.h"
#include "ui/ScreenLink.h"
#include "ui/Terms.h"

namespace ui {

// Maps two drawn numbers to a booster. The second number counts only when the first is 0, where it
// picks between the two line blocks: (0, 0) gives type 3 with block_h_line, (0, 1) gives type 2
// with block_v_line. A first of 1 gives the bomb whatever the second is, and any other value falls
// through to type 4.
RandomBooster DrawRandomBooster(int first, int second) {
    if (first == 0) return second == 0 ? RandomBooster{3, "block_h_line"} : RandomBooster{2, "block_v_line"};
    if (first == 1) return {1, "block_bomb"};
    return {4, "Item_3"};
}

// Adds one row entry per merged goal of the current level under the given parent. It appends
// without clearing, so a second call on the same parent would list the goals twice; a null parent
// does nothing.
void FillFailedGoals(engine::GameObject* parent, const std::string& missionObjc) {
    if (!parent) return;
    engine::Engine& e = parent->engine();
    for (const MergedGoal& goal : MergeGoals(core::Static::Instance()->s_missionSetting)) {
        engine::GameObject* copy = e.Instantiate(missionObjc, parent);
        if (!copy) continue;
        // The scale is set to 1 explicitly, so the entry's size does not depend on what
        // instantiating under the parent left in it.
        copy->transform().SetLocalScale({1, 1, 1});
        auto* slot = copy->GetComponent<MissionObject>();
        if (!slot) continue;
        slot->SetMission(goal.id, goal.sprite, goal.count);
        // A count below 1 means nothing of this goal is left, so it is ticked: a goal at 0 gets
        // the checker, one at 3 shows just its number.
        if (goal.count < 1) slot->ShowChecker();
    }
}

// Reports the lost level. PopupFailed calls it on opening, while PopupContinue waits until the
// offer is declined, because a continued level has not failed yet.
void SendFailedResult() {
    const ScreenLink& link = PopupCommon::Link();
    core::Static& s = *core::Static::Instance();
    // The score is asked from the board, with 0 as the fallback answer.
    const int score = Ask<int>(link.board, link.board.score, 0);
    Call(link.root, link.root.sendResult, s.s_currentLevel, score, s.s_missionSetting.m_limitMoveCount, 0,
         std::string("FAILED"));
}

namespace {

void PlayGameMusic() {
    if (core::BgmManager* bgm = core::BgmManager::Instance()) bgm->PlayBgm(bgm->m_bgm2);
}

void GameInterstitial() {
    if (services::AdsLink* ads = services::AdsLink::Find()) ads->ShowInterstitialAds(services::AdPlacement::Game);
}

}  // namespace

// ---- PopupContinue --------------------------------------------------------------------

void PopupContinue::Start() {
    // The music stops while the offer is open; Continue and OnWheelReturn start it again when play
    // goes on.
    if (core::BgmManager* bgm = core::BgmManager::Instance()) bgm->StopBgm();
    ShowCoins();
    if (m_textNeedCoin) m_textNeedCoin->SetText(std::to_string(m_needCoin));
    const RootCalls& root = Link().root;
    core::GameData& data = *core::GameData::Instance();
    // The booster is drawn when the popup opens, not when the replay is chosen, so the button can
    // show the very booster that is stored in GameData for the next game.
    if (Ask<bool>(root, root.hasNoneTypeBlock, false)) {
        engine::Random& random = engine().random();
        const int first = random.Range(0, 3);
        // The second number is drawn only when DrawRandomBooster will look at it.
        const int second = first == 0 ? random.Range(0, 2) : 0;
        const RandomBooster booster = DrawRandomBooster(first, second);
        data.randomBoosterType = static_cast<core::BlockType>(booster.blockType);
        data.randomBoosterName = booster.sprite;
        if (m_replayWithBoosterImage) m_replayWithBoosterImage->SetSprite(booster.sprite);
    } else {
        // Clears any earlier draw, so no stale booster stays in GameData when none can be offered,
        // and the button that would promise one is hidden.
        data.randomBoosterType = core::BlockType::None;
        data.randomBoosterName.clear();
        if (m_replayWithBoosterBtn) m_replayWithBoosterBtn->gameObject()->SetActive(false);
    }
    PopupStart();
}

void PopupContinue::ShowCoins() {
    if (m_textCoin) m_textCoin->SetText(std::to_string(core::Static::Instance()->s_coinCount));
}

// The pending flag covers the time from opening the wheel until its callback reports back, and the
// active check covers a wheel object that is showing without it. Either one blocks paying,
// declining and starting another video.
bool PopupContinue::WheelOpen() const {
    PopupController* c = PopupController::Instance();
    return m_wheelPending || (c && c->m_popupLuckyWheelContinue && c->m_popupLuckyWheelContinue->activeSelf());
}

// Hands the board back to the player. Callers raise m_limitMoveCount first, because setMoveCount
// is given no number here. Without a board nothing happens.
void PopupContinue::Resume() {
    const BoardCalls& board = Link().board;
    if (!board.Present()) return;
    Call(board, board.setMoveCount);
    Call(board, board.clearTurnFlags);
    Call(board, board.setBlockCollider, true);
}

// Pays for five moves with coins. Having exactly the price is enough: 200 coins at a price of 200
// continue and leave 0, while 199 open the shop. That path leaves m_done unset, so the player can
// press again after buying coins.
void PopupContinue::Continue() {
    if (m_done || m_failedShown || WheelOpen() || m_isWatching) return;
    core::Static& s = *core::Static::Instance();
    if (s.s_coinCount >= m_needCoin) {
        // The price and the spend mission are one payment.
        const auto action = core::PlayerAction();
        // Set before anything is changed, so another click or a late wheel result cannot add moves
        // a second time.
        m_done = true;
        s.s_missionSetting.m_limitMoveCount += 5;
        Resume();
        PlayGameMusic();
        s.s_coinCount = std::max(0, s.s_coinCount - m_needCoin);
        core::GameData* data = core::GameData::Instance();
        // Daily mission 4 counts coins spent, not purchases: a price of 200 moves it from 300 to
        // 500. It is updated before SaveUserData, after the coins are taken.
        data->SetDailyMission(4, data->GetDailyMission(4) + m_needCoin);
        s.SaveUserData();
        Close(true);
        return;
    }
    OnShowShop();
}

void PopupContinue::OnShowShop() {
    PopupController* c = PopupController::Instance();
    if (!c || !c->m_popupShop) return;
    // Touches on the native advertisement stay off while the shop is open; the watcher below turns
    // them on again.
    if (services::NativeAdObject* ad = m_nativeAdObject.Get()) ad->SetTouchEnable(false);
    c->m_popupShop->SetActive(true);
    // The shop is a screen of its own; the coins are shown again once it closes.
    const engine::Weak<PopupContinue> self(this);
    const Holder shop = c->m_popupShop;
    // Stopping the earlier watcher first keeps a single one running however often the shop is
    // opened.
    StopCoroutine("ShopWatch");
    // The popup and the shop are passed as parameters rather than captured, because a coroutine
    // keeps copies of its parameters while the captures would be gone with the temporary lambda.
    // The weak pointer is tested after the wait, since the popup may have been destroyed
    // meanwhile.
    StartCoroutine("ShopWatch", [](engine::Weak<PopupContinue> me, Holder holder) -> engine::Routine {
        while (holder && holder->activeSelf()) co_await engine::WaitFrame{};
        if (!me) co_return;
        me->ShowCoins();
        if (services::NativeAdObject* ad = me->m_nativeAdObject.Get()) ad->SetTouchEnable(true);
    }(self, shop));
}

void PopupContinue::OnShowRewardForWheel() {
    if (m_done || m_failedShown || m_isWatching || WheelOpen()) return;
    // Set before the video is requested, so that a callback arriving at once can clear it and it
    // is not left standing.
    m_isWatching = true;
    LogEvent("ShowVideoAdsReward", "Continue", "Click_Wheel");
    const engine::Weak<PopupContinue> self(this);
    ShowRewardVideo([self](bool rewarded) {
        if (!self) return;
        self->m_isWatching = false;
        // An unfinished video leaves the offer as it was, with the wheel button still there for
        // another try.
        if (!rewarded) return;
        CountRewardedVideo();
        LogEvent("ShowVideoAdsReward", "Continue", "Done_Wheel");
        // Hidden once a reward is earned, so this popup gives one spin at most.
        if (self->m_buttonWheelAd) self->m_buttonWheelAd->SetActive(false);
        PopupController* c = PopupController::Instance();
        PopupLuckyWheelContinue* wheel = c ? PopupController::Open<PopupLuckyWheelContinue>(c->m_popupLuckyWheelContinue) : nullptr;
        if (!wheel) {
            // The video was watched for a spin; with no wheel to spin, the player gets the
            // best of it rather than nothing.
            if (c && c->m_popupLuckyWheelContinue) c->m_popupLuckyWheelContinue->SetActive(false);
            self->OnWheelReturn(true);
            return;
        }
        // Cleared again by OnWheelReturn, so the wheel must call back for the offer to become
        // usable.
        self->m_wheelPending = true;
        if (services::NativeAdObject* ad = self->m_nativeAdObject.Get()) ad->SetTouchEnable(false);
        wheel->m_callback = [self](bool isGet5Move) {
            if (self) self->OnWheelReturn(isGet5Move);
        };
    });
}

// Takes the wheel's result. A spin that wins no moves just reopens the offer, so the player can
// still pay or decline; a win adds 5 to the limit, resumes the board and closes, like a coin
// payment but with no coins taken.
void PopupContinue::OnWheelReturn(bool isGet5Move) {
    m_wheelPending = false;
    if (services::NativeAdObject* ad = m_nativeAdObject.Get()) ad->SetTouchEnable(true);
    if (!isGet5Move || m_done) return;
    m_done = true;
    core::Static::Instance()->s_missionSetting.m_limitMoveCount += 5;
    Resume();
    PlayGameMusic();
    Close(true);
}

// Declines the offer and cross-fades to the failure view, half a second each way. m_failedShown
// lets this run once, which also keeps the result from being sent twice and the goals from being
// listed twice.
void PopupContinue::ShowMissionFailed() {
    // While moves are being paid for (the wheel spins, a video shows) the offer cannot be
    // declined: the back key would otherwise throw the paid moves away.
    if (m_done || m_failedShown || WheelOpen() || m_isWatching) return;
    m_failedShown = true;
    PlayClick();
    if (m_continueObject) {
        if (m_continueCloseBtn) m_continueCloseBtn->gameObject()->SetActive(false);
        if (m_continueBtn) m_continueBtn->interactable = false;
        if (auto* group = m_continueObject->GetComponent<engine::CanvasGroup>()) {
            // The fading offer stops catching clicks immediately, since it stays active until the
            // fade ends.
            group->blocksRaycasts = false;
            const engine::Weak<PopupContinue> self(this);
            engine::FadeTo(*group, 0, 0.5f).OnComplete([self] {
                if (self && self->m_continueBtn) self->m_continueBtn->gameObject()->SetActive(false);
                if (self && self->m_continueObject) self->m_continueObject->SetActive(false);
            });
        }
    }
    if (m_failedObject) {
        m_failedObject->SetActive(true);
        if (m_replayBtnGroup) m_replayBtnGroup->SetActive(true);
        // The replay buttons are locked during the fade. They are released, together with the back
        // key and the close button, when the fade completes, so m_failedObject needs the
        // CanvasGroup that BuildPopupContinue gives it.
        if (m_replayBtn) m_replayBtn->interactable = false;
        if (m_replayWithBoosterBtn) m_replayWithBoosterBtn->interactable = false;
        // Until the failure view is in, the back key does nothing.
        m_button = nullptr;
        if (auto* group = m_failedObject->GetComponent<engine::CanvasGroup>()) {
            group->blocksRaycasts = true;
            const engine::Weak<PopupContinue> self(this);
            engine::FadeTo(*group, 1, 0.5f).OnComplete([self] {
                if (!self) return;
                if (self->m_replayBtn) self->m_replayBtn->interactable = true;
                if (self->m_replayWithBoosterBtn) self->m_replayWithBoosterBtn->interactable = true;
                self->m_button = self->m_failedCloseBtn;
                if (self->m_failedCloseBtn) self->m_failedCloseBtn->gameObject()->SetActive(true);
            });
        }
    }
    SendFailedResult();
    FillFailedGoals(m_missionParent.Get(), m_missionObjc);
}

// Leaves for a plain replay: the popup closes, an interstitial is requested, and the game is
// restarted with false, meaning without the booster.
void PopupContinue::Replay() {
    const RootCalls& root = Link().root;
    if (!root.Present() || m_done || m_isWatching) return;
    m_done = true;
    PlayClick();
    Close(false);
    GameInterstitial();
    Call(root, root.forwardToGame, false);
}

// Restarts with the booster drawn in Start, once a reward video has been watched. m_done is set
// only after the reward, so a video broken off leaves the plain replay, the map and another try
// open. No interstitial follows, unlike Replay.
void PopupContinue::ReplayWithBooster() {
    const RootCalls& root = Link().root;
    if (!root.Present() || m_done || m_isWatching) return;
    PlayClick();
    m_isWatching = true;
    LogEvent("ShowVideoAdsReward", "Failed", "Click_ReplayWithBooster");
    const engine::Weak<PopupContinue> self(this);
    ShowRewardVideo([self](bool rewarded) {
        if (!self) return;
        self->m_isWatching = false;
        if (!rewarded || self->m_done) return;
        self->m_done = true;
        LogEvent("ShowVideoAdsReward", "Failed", "Done_ReplayWithBooster");
        CountRewardedVideo();
        if (self->m_replayWithBoosterBtn) self->m_replayWithBoosterBtn->gameObject()->SetActive(false);
        // The hooks are looked up again, because the callback may run long after the click.
        const RootCalls& r = Link().root;
        self->Close(false);
        Call(r, r.forwardToGame, true);
    });
}

// Serves both the map button and the close button of the failure view, so closing that view means
// going to the map.
void PopupContinue::BackToLevel() {
    const RootCalls& root = Link().root;
    if (!root.Present() || m_done || m_isWatching) return;
    m_done = true;
    PlayClick();
    Close(false);
    Call(root, root.backToLevel);
}

// Starts a store purchase. The coins are redrawn whatever the outcome, and the no-ads button goes
// away only after a successful purchase that the store reports as no-ads.
void PopupContinue::BuyItem(engine::GameObject* sender) {
    services::StoreLink* store = services::StoreLink::Find();
    if (!store || !Link().root.Present()) return;
    const engine::Weak<PopupContinue> self(this);
    store->BuyItem(sender, nullptr, nullptr, {}, [self](bool success, bool isNoAds) {
        if (!self) return;
        if (success && isNoAds && self->m_buttonNoAds) self->m_buttonNoAds->SetActive(false);
        self->ShowCoins();
    });
}

// ---- PopupFailed ----------------------------------------------------------------------

void PopupFailed::Start() {
    PopupStart();
    SendFailedResult();
    FillFailedGoals(m_missionParent.Get(), m_missionObjc);
}

// The same exit as PopupContinue::Replay, except that the interstitial is requested before the
// popup closes. m_left lets either replay or map through, once.
void PopupFailed::Replay() {
    const RootCalls& root = Link().root;
    if (!root.Present() || m_left) return;
    m_left = true;
    PlayClick();
    GameInterstitial();
    Close(false);
    Call(root, root.forwardToGame, false);
}

void PopupFailed::BackToLevel() {
    const RootCalls& root = Link().root;
    if (!root.Present() || m_left) return;
    m_left = true;
    PlayClick();
    Close(false);
    Call(root, root.backToLevel);
}

void PopupFailed::MapReset() {
    const BoardCalls& board = Link().board;
    Call(board, board.loadData);
}

// ---- templates ------------------------------------------------------------------------

namespace {

// Builds the backing box and returns the inner object carrying the horizontal layout, not the box.
// FillFailedGoals must receive that inner object for its entries to be lined up.
engine::GameObject* GoalRow(engine::Engine& e, engine::GameObject* body, float y) {
    engine::GameObject* well = look::Widget(e, "GoalsWell", body, {0.5f, 1}, {0, y}, {560, 200});
    look::Box(well, look::palette::kHud)->raycastTarget = false;
    engine::GameObject* goals = look::Fill(e, "Goals", well, 10);
    auto* row = goals->AddComponent<engine::LayoutGroup>();
    row->kind = engine::LayoutGroup::Kind::Horizontal;
    row->spacing = 20;
    row->childAlignment = engine::Alignment::MiddleCenter;
    return goals;
}

using look::Icon;
using look::Line;

}  // namespace

// Builds both faces of the popup on one root, with the offer visible and the failure view
// inactive. The texts "0" and "200" and the bomb picture are placeholders that Start replaces with
// the real coins, price and drawn booster.
void BuildPopupContinue(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupContinue>();
    look::MakeBackdrop(&root);
    const engine::Weak<PopupContinue> weak(popup);
    // Turns a member function into a click handler that holds the popup weakly, so a click after
    // the popup is gone does nothing.
    auto act = [weak](void (PopupContinue::*fn)()) {
        return [weak, fn] {
            if (weak) (weak.Get()->*fn)();
        };
    };
    look::PanelSpec spec;
    spec.size = {640, 900};
    spec.y = 180;  // up, over the native advertisement below it

    // The continue face.
    spec.title = Term("Ui_ContinueTitle");
    look::PanelParts cont = look::MakeCard(e, &root, "Continue", spec);
    look::PlayAppear(cont.panel);
    popup->m_continueObject = cont.panel;
    look::ChipParts coins = look::MakeChip(e, cont.body, "Coins", "ui_coin", engine::Color::White(), "0", {0.5f, 1}, {0, -40}, {220, 64});
    popup->m_textCoin = coins.count;
    Line(e, cont.body, Term("Ui_ContinueDesc"), look::Type::Body, {0, -130}, {540, 80});
    engine::GameObject* moves = look::Widget(e, "Moves", cont.body, {0.5f, 1}, {0, -260}, {200, 150});
    look::Box(moves, look::palette::kInset)->raycastTarget = false;
    look::Label(e, moves, "+5", look::Type::Display, look::palette::kPrimary);
    look::ButtonParts buy =
        look::MakeButton(e, cont.body, "ButtonContinue", Term("Ui_Continue"), look::ButtonStyle::Primary, {0.5f, 0}, {0, 250}, {420, 110});
    // The label gives up 150 units on its right to the price badge, so a long translation does not
    // run under it.
    buy.label->rectTransform()->SetOffsetMax({-150, 0});
    engine::GameObject* price = look::Widget(e, "Price", buy.face->gameObject(), {1, 0.5f}, {-86, 0}, {150, 70});
    look::Box(price, {0, 0, 0, 0.22f})->raycastTarget = false;
    Icon(e, price, "ui_coin", {0, 0.5f}, {30, 0}, 46);
    engine::GameObject* priceText = look::Widget(e, "Amount", price, {1, 0.5f}, {-48, 0}, {90, 56});
    popup->m_textNeedCoin = look::Label(e, priceText, "200", look::Type::Button, look::palette::kTextLight);
    buy.button->onClick.AddListener(act(&PopupContinue::Continue));
    popup->m_continueBtn = buy.button;
    look::ButtonParts wheel =
        look::MakeButton(e, cont.body, "ButtonWheelAd", Term("Ui_SpinWheel"), look::ButtonStyle::Video, {0.5f, 0}, {0, 110}, {420, 96});
    wheel.label->rectTransform()->SetOffsetMin({60, 0});
    Icon(e, wheel.face->gameObject(), "ui_video", {0, 0.5f}, {44, 0}, 52);
    wheel.button->onClick.AddListener(act(&PopupContinue::OnShowRewardForWheel));
    popup->m_buttonWheelAd = wheel.root;
    cont.close->onClick.AddListener(act(&PopupContinue::ShowMissionFailed));
    popup->m_continueCloseBtn = cont.close;
    // The back key follows m_button, so at first it declines the offer just like the close button;
    // ShowMissionFailed later points it at the failure view's close button.
    popup->m_button = cont.close;

    // The failure face, transparent until the offer is declined.
    spec.title = Term("Ui_Failed");
    // The same spec is used with only the title changed, so both cards share size and position and
    // the cross-fade looks like one panel changing.
    look::PanelParts failed = look::MakeCard(e, &root, "Failed", spec);
    auto* failedGroup = failed.panel->AddComponent<engine::CanvasGroup>();
    // Starting at 0 gives the later fade to 1 something to fade from.
    failedGroup->alpha = 0;
    failedGroup->blocksRaycasts = false;
    popup->m_failedObject = failed.panel;
    Line(e, failed.body, Term("Ui_FailedDesc"), look::Type::Button, {0, -40}, {540, 50}, look::palette::kTextMuted);
    popup->m_missionParent = GoalRow(e, failed.body, -180);
    engine::GameObject* group = look::Fill(e, "ReplayButtons", failed.body);
    popup->m_replayBtnGroup = group;
    look::ButtonParts booster = look::MakeButton(e, group, "ButtonReplayWithBooster", Term("Ui_ReplayBooster"),
                                                 look::ButtonStyle::Video, {0.5f, 0}, {0, 250}, {480, 110});
    booster.label->rectTransform()->SetOffsetMin({80, 0});
    popup->m_replayWithBoosterImage = Icon(e, booster.face->gameObject(), "block_bomb", {0, 0.5f}, {54, 0}, 74);
    booster.button->onClick.AddListener(act(&PopupContinue::ReplayWithBooster));
    popup->m_replayWithBoosterBtn = booster.button;
    look::ButtonParts replay =
        look::MakeButton(e, group, "ButtonReplay", Term("Ui_Replay"), look::ButtonStyle::Primary, {0.5f, 0}, {120, 110}, {240, 100});
    replay.button->onClick.AddListener(act(&PopupContinue::Replay));
    popup->m_replayBtn = replay.button;
    look::ButtonParts map =
        look::MakeButton(e, group, "ButtonMap", Term("Ui_Map"), look::ButtonStyle::Secondary, {0.5f, 0}, {-130, 110}, {220, 100});
    map.button->onClick.AddListener(act(&PopupContinue::BackToLevel));
    failed.close->onClick.AddListener(act(&PopupContinue::BackToLevel));
    // Stays hidden until the fade-in completes, so the view cannot be closed halfway.
    failed.close->gameObject()->SetActive(false);
    popup->m_failedCloseBtn = failed.close;
    failed.panel->SetActive(false);

    // Above the banner strip, which may show under this popup.
    popup->m_nativeAdObject = services::MakeNativeAdCard(e, &root, {0.5f, 0}, {0, 242}, {600, 240});
}

// Builds the popup with a single face. Nothing fades here, so its buttons work from the start, and
// the close button, the map button and the back key all lead to BackToLevel.
void BuildPopupFailed(engine::GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<PopupFailed>();
    look::PanelSpec spec;
    spec.title = Term("Ui_Failed");
    spec.size = {640, 760};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    const engine::Weak<PopupFailed> weak(popup);
    auto act = [weak](void (PopupFailed::*fn)()) {
        return [weak, fn] {
            if (weak) (weak.Get()->*fn)();
        };
    };
    Line(e, p.body, Term("Ui_FailedDesc"), look::Type::Button, {0, -40}, {540, 50}, look::palette::kTextMuted);
    popup->m_missionParent = GoalRow(e, p.body, -180);
    look::MakeButton(e, p.body, "ButtonReplay", Term("Ui_Replay"), look::ButtonStyle::Primary, {0.5f, 0}, {120, 70}, {240, 100})
        .button->onClick.AddListener(act(&PopupFailed::Replay));
    look::MakeButton(e, p.body, "ButtonMap", Term("Ui_Map"), look::ButtonStyle::Secondary, {0.5f, 0}, {-130, 70}, {220, 100})
        .button->onClick.AddListener(act(&PopupFailed::BackToLevel));
    p.close->onClick.AddListener(act(&PopupFailed::BackToLevel));
    popup->m_button = p.close;
}

}  // namespace ui
