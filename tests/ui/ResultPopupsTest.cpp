// The level-complete popup and its share and review popups; the continue offer and the
// failure view; the settings popup's switches and replay.
#include "ScreensFixture.h"

#include "core/ConfigManager.h"
#include "core/GameData.h"
#include "engine/KeyValueStore.h"
#include "engine/ui/Toggle.h"
#include "ui/MissionObject.h"
#include "ui/PopupComplete.h"
#include "ui/PopupContinue.h"
#include "ui/PopupGetFreeCoin.h"
#include "ui/PopupLuckyWheelContinue.h"
#include "ui/PopupSetting.h"

using namespace screens_test;

namespace {

// The popup is opened through the display's own holder, while the other popups of these tests hang
// on the controller. Stars and coins are handed over between opening and the first frame, so the
// popup already has its numbers when that frame runs.
class Complete : public Screens {
protected:
    ui::PopupComplete* OpenComplete(int stars = 2, int newStars = 2) {
        auto* p = Open<ui::PopupComplete>(display->m_popupComplete);
        p->SetStarts(stars, newStars);
        p->SetCoin(5);
        Frames();
        return p;
    }
};

TEST_F(Complete, GiftBoxStateFollowsTheCollectedStars) {
    // Two new stars are added to what was collected: 48 + 2 = 50 just reaches the goal of 50, so
    // the gift button is usable and shines, while 47 + 2 = 49 falls one short. Both counters are
    // set again on each pass because opening the popup changes the collected count.
    for (int collected : {48, 47}) {
        s().s_getStarCount = collected;
        s().s_rewardStarCount = 50;
        auto* p = OpenComplete(2, 2);
        const bool reached = collected + 2 >= 50;
        EXPECT_EQ(p->m_textStarCount->text(), std::to_string(collected + 2) + "/50");
        EXPECT_EQ(p->m_buttonStarCount->interactable, reached);
        EXPECT_EQ(p->m_shine->activeSelf(), reached);
        EXPECT_EQ(p->m_textGetCoin->text(), "+5");
        // The holder is switched off and a frame is run so that the next pass opens the popup
        // afresh instead of reading the one still showing.
        display->m_popupComplete->SetActive(false);
        Frames();
    }
    s().s_getStarCount = 10;
    OpenComplete(3, -1);  // no new stars: nothing added
    EXPECT_EQ(s().s_getStarCount, 10);
}

// The level advances only when the next level is there; a missing one leaves the
// current level (and what a replay would store) as it was.
TEST_F(Complete, NextLevelAdvancesOnlyWhenTheNextLevelLoads) {
    // Level 12 of 1600 moves on to 13 and enters the game. Level 40 has no next map to load, so
    // nothing is called and the popup stays. Level 20 is the last of 20 released, so the player
    // goes back to the level screen and the level number stays 20.
    struct Case {
        int level;
        int release;
        int expectLevel;
        const char* call;
        bool stays;
    } cases[] = {{12, 1600, 13, "forwardToGame", false},
                 {40, 1600, 40, "", true},  // Maps/0041 is not shipped
                 {20, 20, 20, "backToLevel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        calls.clear();
        s().s_currentLevel = c.level;
        // A marker for the stored map. Where the next level can't be loaded it must still read
        // "old" afterwards, otherwise a replay would start from something other than the level the
        // player is on.
        s().s_saveMapData = "old";
        controller->m_link.root.m_releaseMapCount = c.release;
        auto* p = OpenComplete();
        p->NextLevel();
        p->NextLevel();  // a second tap starts nothing more
        EXPECT_EQ(s().s_currentLevel, c.expectLevel);
        // An empty name means that no single call is expected; that case is covered below by
        // requiring the whole call log to be empty. For the others the count of 1 also proves that
        // the second tap did nothing.
        if (*c.call) {
            EXPECT_EQ(Count(c.call), 1);
        }
        EXPECT_EQ(display->m_popupComplete->activeSelf(), c.stays);
        if (c.stays) {
            EXPECT_EQ(s().s_saveMapData, "old");
            EXPECT_TRUE(calls.empty());
        }
        display->m_popupComplete->SetActive(false);
        Frames();
    }
}

TEST_F(Complete, ReviewQuestionComesByTheCounterUntilAnswered) {
    engine::KeyValueStore& store = engine.store();
    core::ConfigManager::Instance()->REVIEW_POPUP_LEVEL = 20;
    core::ConfigManager::Instance()->REVIEW_POPUP_ID = 1;
    // The question is due because the counter has reached the configured 20 and the stored id 0
    // differs from the configured id 1. Both pairs are set here so that the test doesn't depend on
    // the default configuration.
    store.SetInt("ReviewCount", 20);
    store.SetInt("ReviewId", 0);
    auto* p = OpenComplete();
    p->NextLevel();
    EXPECT_TRUE(controller->m_popupReview->activeSelf());
    EXPECT_EQ(s().s_currentLevel, 12) << "the question comes instead of the next level";
    Frames();
    Shown<ui::PopupReview>(controller->m_popupReview)->OnRemindLater();
    // Putting the question off sets the counter back to 0 without moving the level. The next tap
    // on the same popup then goes through to level 13 and counts 1, so the question needs a full
    // new round before it returns.
    EXPECT_EQ(store.GetInt("ReviewCount"), 0);
    Frames();
    p->NextLevel();
    EXPECT_EQ(s().s_currentLevel, 13);
    EXPECT_EQ(store.GetInt("ReviewCount"), 1);
}

TEST_F(Complete, VideoCoinsArePaidOnceAndTheButtonGoes) {
    core::ConfigManager::Instance()->RESULT_VIDEO_REWARD = 100;
    // The balance is remembered rather than set, because the fixture gives the coins no starting
    // value. The final check compares with this number plus 100.
    const int coins = s().s_coinCount;
    Ads()->answer = false;
    auto* p = OpenComplete();
    p->OnGetFreeCoin();
    EXPECT_TRUE(p->m_buttonFreeCoin->activeSelf()) << "a video not completed leaves the offer";
    Ads()->answer = true;
    p->OnGetFreeCoin();
    EXPECT_FALSE(p->m_buttonFreeCoin->activeSelf());
    auto* reward = Shown<ui::PopupGetFreeCoin>(controller->m_popupGetFreeCoin);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->m_giveCoin, 100);
    Frames();
    // The coins are paid here, when the reward popup is confirmed, and not when the video ends.
    // Confirming twice must still add 100 only once.
    reward->OnGetCoin();
    reward->OnGetCoin();
    Frames();
    EXPECT_EQ(s().s_coinCount, coins + 100);
    // The fixture joins category, action and label with slashes. The label carries the amount, so
    // 100 here comes from the reward configured at the top of the test.
    EXPECT_NE(std::find(events.begin(), events.end(), "ShowVideoAdsReward/Complete/Done_100"), events.end());
}

TEST_F(Complete, ShareRewardOncePerUtcDay) {
    core::ConfigManager::Instance()->RESULT_SHARE_REWARD = 50;
    // A stored time of "0" stands for never shared, so the reward is on offer when the popup
    // opens.
    core::GameData::Instance()->SetShareTime("0");
    auto* p = OpenComplete();
    ASSERT_TRUE(p->m_imageShareCoin->activeSelf());
    p->OnShare();
    auto* share = Shown<ui::PopupShare>(controller->m_popupShare);
    ASSERT_NE(share, nullptr);
    // The popup's flag is set by hand because no real share dialog runs in a test. OnClose reads
    // it and opens the coin reward, which is why it has to be set before closing.
    share->m_isClickedShare = true;  // the player shared
    share->OnClose();
    EXPECT_TRUE(controller->m_popupGetFreeCoin->activeSelf());
    EXPECT_FALSE(p->m_imageShareCoin->activeSelf());
    // What is stored is the time from which the reward is due again, not the moment of sharing.
    // That is why it must lie after the present time, and why the popup opened again below offers
    // no coin.
    EXPECT_GT(core::GameData::ParseTime(core::GameData::Instance()->ShareTime()), core::Static::NowTime());
    controller->m_popupGetFreeCoin->SetActive(false);
    Frames();
    display->m_popupComplete->SetActive(false);
    Frames();
    auto* again = OpenComplete();
    EXPECT_FALSE(again->m_imageShareCoin->activeSelf()) << "the same day offers no second reward";
}

// Coins, move limit and goals have to be set before the popup is opened, since it shows them as
// soon as its first frame has run.
class Continue : public Screens {
protected:
    ui::PopupContinue* OpenContinue() {
        auto* p = Open<ui::PopupContinue>(controller->m_popupContinue);
        Frames();
        return p;
    }
};

TEST_F(Continue, CoinsBuyFiveMovesOnceAndTheBoardResumes) {
    s().s_missionSetting.m_limitMoveCount = 20;
    // The balance equals the price exactly, which is the lowest sum that can buy the moves.
    // Afterwards 200 - 200 = 0 coins are left and the limit is 20 + 5 = 25; a second payment or a
    // second grant would show in either number.
    s().s_coinCount = 200;
    auto* p = OpenContinue();
    EXPECT_EQ(p->m_textCoin->text(), "200");
    EXPECT_EQ(p->m_textNeedCoin->text(), "200");
    p->Continue();
    p->Continue();
    EXPECT_EQ(s().s_coinCount, 0);
    EXPECT_EQ(s().s_missionSetting.m_limitMoveCount, 25);
    EXPECT_TRUE(Called("setMoveCount") && Called("clearTurnFlags") && Called("collider on"));
    EXPECT_FALSE(controller->m_popupContinue->activeSelf());
    EXPECT_TRUE(results.empty()) << "a continued level sends no failure";
}

TEST_F(Continue, TooFewCoinsTakeNothing) {
    s().s_missionSetting.m_limitMoveCount = 20;
    // One coin below the price. Neither the coins nor the limit may change, and the popup stays
    // open so that the player can still choose another way.
    s().s_coinCount = 199;
    auto* p = OpenContinue();
    p->Continue();
    EXPECT_EQ(s().s_coinCount, 199);
    EXPECT_EQ(s().s_missionSetting.m_limitMoveCount, 20);
    EXPECT_TRUE(controller->m_popupContinue->activeSelf());
}

TEST_F(Continue, DecliningShowsTheGoalsLeftAndSendsFailedOnce) {
    board::MissionSetting& rules = s().s_missionSetting;
    rules.m_limitMoveCount = 20;
    // Two maps with their goals. Goal 0 appears in both with 3 and 2 left, so the view shows one
    // entry with 3 + 2 = 5. Goal 401 has 0 left and is shown with its check mark. Ids, quantities
    // and sprites are matched by position, so the three tables must keep the same shape.
    rules.m_missionIds = {{0, 401}, {0}};
    rules.m_missionQuantities = {{3, 0}, {2}};
    rules.m_missionSprites = {{"block_0", "blk_crate_1"}, {"block_0"}};
    auto* p = OpenContinue();
    EXPECT_TRUE(ui::PressBackOnPopups()) << "the back key declines on the continue face";
    // The back key has already declined, so this second call must not send another report. The
    // size check below requires exactly one.
    p->ShowMissionFailed();
    Seconds(0.6f);
    ASSERT_EQ(results.size(), 1u);
    // The fields are status, level, score, used moves and moves left. Level 12 and score 1234 come
    // from the fixture, and all 20 moves of the limit count as used.
    EXPECT_EQ(results[0], "FAILED 12 1234 20 0");
    const auto& goals = p->m_missionParent->transform();
    ASSERT_EQ(goals.childCount(), 2) << "equal goals of different maps merge";
    auto* first = goals.GetChild(0)->gameObject().GetComponent<ui::MissionObject>();
    auto* second = goals.GetChild(1)->gameObject().GetComponent<ui::MissionObject>();
    EXPECT_EQ(first->m_textMissionCount->text(), "5");
    EXPECT_TRUE(second->m_missionChecker->activeSelf());
    EXPECT_EQ(p->m_button.Get(), p->m_failedCloseBtn.Get());
    // Count compares whole strings, so this proves a plain replay; one with a booster is logged
    // under a different text.
    p->Replay();
    EXPECT_EQ(Count("forwardToGame"), 1);
}

TEST_F(Continue, BackKeyWhileTheWheelSpinsKeepsThePaidMoves) {
    // A wheel screen stands in: a holder whose popup waits for its answer.
    engine::GameObject* holder = engine::CreateUiObject(engine, "Wheel", popupCanvas);
    holder->SetActive(false);
    // The template adds only the popup component, so this wheel never ends by itself. The test
    // decides when it answers by calling m_callback.
    holder->AddComponent<core::HVAutoLoader>()->prefabForLoad =
        engine::Template{"Wheel", [](engine::GameObject& r) { r.AddComponent<ui::PopupLuckyWheelContinue>(); }};
    controller->m_popupLuckyWheelContinue = holder;
    s().s_missionSetting.m_limitMoveCount = 20;
    Ads()->answer = true;
    auto* p = OpenContinue();
    // The fake answers the video within this call, so the video button is already gone and the
    // wheel already open on the next lines.
    p->OnShowRewardForWheel();
    EXPECT_FALSE(p->m_buttonWheelAd->activeSelf());
    auto* wheel = Shown<ui::PopupLuckyWheelContinue>(controller->m_popupLuckyWheelContinue);
    ASSERT_NE(wheel, nullptr);
    p->ShowMissionFailed();  // the continue popup's own back button while the wheel turns
    EXPECT_TRUE(results.empty());
    // True stands for the five moves being won. The decline pressed before must not have ended the
    // level, otherwise the paid video would bring nothing: the limit goes from 20 to 25 and the
    // popup closes.
    wheel->m_callback(true);
    EXPECT_EQ(s().s_missionSetting.m_limitMoveCount, 25);
    EXPECT_FALSE(controller->m_popupContinue->activeSelf());
}

// The continue wheel itself, with one segment left to draw: its reward is paid through
// the reward popup and only the five-moves segment continues the level.
TEST_F(Continue, TheContinueWheelSpinsOnceAndOnlyItsMovesSegmentContinues) {
    struct Case {
        ui::BonusItemType type;
        int count;
        int coinsAfter, limitAfter;
        bool continued;
    } cases[] = {{ui::BonusItemType::Move5, 5, 200, 25, true}, {ui::BonusItemType::Coin, 100, 300, 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Coins and limit are set again for each case because the case before has changed one of
        // them. The moves segment leaves 200 coins and a limit of 25; the coin segment leaves 300
        // coins and a limit of 20.
        s().s_coinCount = 200;
        s().s_missionSetting.m_limitMoveCount = 20;
        Ads()->answer = true;
        auto* p = OpenContinue();
        p->OnShowRewardForWheel();
        auto* wheel = Shown<ui::PopupLuckyWheelContinue>(controller->m_popupLuckyWheelContinue);
        ASSERT_NE(wheel, nullptr) << "the video opens the continue wheel";
        // Every segment gets the same count, but only those of the wanted type get a rate above
        // zero. This fixes the result of the draw without touching the random numbers, so the real
        // spin and payment still run.
        for (ui::WheelItem& item : wheel->m_wheelItems)
            item = {item.m_itemType == c.type ? 10.0f : 0.0f, item.m_itemType, c.count};
        Frames();
        EXPECT_TRUE(p->m_continueBtn->interactable) << "the continue popup waits, usable, under it";
        wheel->OnClickSpin();
        wheel->OnClickSpin();  // one spin only
        Seconds(10.5f);
        auto* reward = Shown<ui::PopupSpinReward>(controller->m_popupBonus);
        ASSERT_NE(reward, nullptr);
        reward->OnGetBonus();
        Frames(2);
        EXPECT_FALSE(controller->m_popupLuckyWheelContinue->activeSelf()) << "the wheel closes with its reward";
        EXPECT_EQ(s().s_coinCount, c.coinsAfter);
        EXPECT_EQ(s().s_missionSetting.m_limitMoveCount, c.limitAfter);
        EXPECT_EQ(controller->m_popupContinue->activeSelf(), !c.continued);
        // The button is looked at only while the continue popup is still open, which is the case
        // after the coin reward.
        if (!c.continued) {
            EXPECT_FALSE(p->m_buttonWheelAd->activeSelf()) << "the wheel's video is offered once";
        }
        controller->m_popupContinue->SetActive(false);
        Frames();
    }
}

TEST_F(Continue, RandomBoosterTableAndTheReplayWithBooster) {
    // With the numbers passed in there is no chance involved. The first one picks the kind of
    // booster, and for kind 0 the second one picks between block types 3 and 2.
    EXPECT_EQ(ui::DrawRandomBooster(0, 0).blockType, 3);
    EXPECT_EQ(ui::DrawRandomBooster(0, 1).blockType, 2);
    EXPECT_EQ(ui::DrawRandomBooster(1, 0).sprite, "block_bomb");
    EXPECT_EQ(ui::DrawRandomBooster(2, 0).sprite, "Item_3");

    // The link reads this member each time it is asked, so it can be changed after the fixture is
    // built, but it has to be set before the popup opens. Without a plain piece to turn into a
    // booster none is drawn and the button is hidden.
    hasPlainPiece = false;
    auto* none = OpenContinue();
    EXPECT_FALSE(none->m_replayWithBoosterBtn->gameObject()->activeSelf());
    EXPECT_EQ(core::GameData::Instance()->randomBoosterType, core::BlockType::None);
    controller->m_popupContinue->SetActive(false);
    Frames();

    hasPlainPiece = true;
    auto* p = OpenContinue();
    EXPECT_NE(core::GameData::Instance()->randomBoosterType, core::BlockType::None);
    p->ShowMissionFailed();
    Seconds(0.6f);
    // The answer is held back so that the second tap falls while the first video is still running.
    // With an immediate answer the game would already have been entered by then and the guard
    // would not be tested.
    Ads()->hold = true;
    p->ReplayWithBooster();
    p->ReplayWithBooster();  // one video at a time
    EXPECT_EQ(Ads()->shown, 1);
    Ads()->Answer(true);
    EXPECT_EQ(Count("forwardToGame(booster)"), 1);
    EXPECT_FALSE(controller->m_popupContinue->activeSelf());
}

TEST_F(Screens, SettingsSwitchesAndReplayReport) {
    // The stored value and the switch are opposite: 0 for music on shows as a switch that is on.
    // The icon follows the stored value, so it is hidden here and comes back once the switch is
    // turned off.
    engine.store().SetInt("IsBgmOn", 0);
    auto* p = Open<ui::PopupSetting>(controller->m_popupSettingInGame);
    Frames();
    EXPECT_TRUE(p->m_toggleBgm->isOn()) << "on means the music is off";
    EXPECT_FALSE(p->m_toggleFx->isOn());
    EXPECT_FALSE(p->m_imageBgm->gameObject()->activeSelf());
    p->m_toggleBgm->SetIsOn(false);
    EXPECT_EQ(engine.store().GetInt("IsBgmOn"), 1);
    EXPECT_TRUE(p->m_imageBgm->gameObject()->activeSelf());
    p->m_toggleFx->SetIsOn(true);
    EXPECT_EQ(engine.store().GetInt("IsFxOn"), 0);

    // The report gives moves used and moves left, 7 and 20 - 7 = 13. Replaying twice must send one
    // report and enter the game once.
    s().s_missionSetting.m_limitMoveCount = 20;
    s().s_missionSetting.m_moveCount = 7;
    p->Replay();
    p->Replay();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], "REPLAY 12 1234 7 13");
    EXPECT_EQ(Count("forwardToGame"), 1);
}

}  // namespace
