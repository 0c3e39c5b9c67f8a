// The goal banner with its three-moves offer, and the in-level notices.
#include "ScreensFixture.h"

#include "core/GameData.h"
#include "engine/ui/RectTransform.h"
#include "ui/PopupMissionGoal.h"
#include "ui/PopupNotices.h"

using namespace screens_test;

namespace {

// The banner tests open the goal banner at a chosen best level and step through its slide-in, rest
// and exit. The level start then goes on in one of two ways: through the goal callback, or through
// the three-moves popup when a video was rewarded, and the tests check that a video never leads to
// both. The callback only adds a line to calls, which Count and Called search. The last two tests
// use the plain Screens fixture for notices that close by themselves.
class GoalBanner : public Screens {
protected:
    // The best level is set before opening because it decides whether the banner makes its offer;
    // the callback is put in place before any frame runs.
    ui::PopupMissionGoal* OpenBanner(int bestLevel) {
        s().s_bestLevel = bestLevel;
        auto* goal = Open<ui::PopupMissionGoal>(controller->m_popupMissionGoal);
        goal->SetMission(0, "block_0", 12);
        goal->m_callback = [this] { calls.push_back("goal callback"); };
        return goal;
    }
    bool BannerOpen() const { return controller->m_popupMissionGoal->activeSelf(); }
};

TEST_F(GoalBanner, SettlesLowWithoutTheOfferBelowBestLevelFour) {
    auto* goal = OpenBanner(3);
    Frames();
    goal->ClosePopup();  // during the slide-in: ignored
    Seconds(0.6f);
    EXPECT_FALSE(goal->m_popupGet3Move->gameObject()->activeSelf());
    // Without the offer the banner rests at 50; with it, at 220.
    EXPECT_NEAR(goal->m_popup->anchoredPosition().y, 50, 0.5f);
    EXPECT_FALSE(goal->m_isMoving);
    goal->ClosePopup();  // settled: leaves at once
    Seconds(0.6f);
    EXPECT_FALSE(BannerOpen());
    EXPECT_EQ(Count("goal callback"), 1);
}

TEST_F(GoalBanner, FromBestLevelFourTheOfferSlidesInAndOutAndTheBannerLeavesByItself) {
    auto* goal = OpenBanner(4);
    Frames();
    Seconds(1.0f);
    EXPECT_NEAR(goal->m_popup->anchoredPosition().y, 220, 0.5f);
    EXPECT_NEAR(goal->m_popupGet3Move->anchoredPosition().x, 0, 0.5f);
    Seconds(3.2f);
    EXPECT_GT(goal->m_popupGet3Move->anchoredPosition().x, 700) << "the offer leaves after 3.5 s";
    // Nothing here calls ClosePopup: the banner follows the offer out, about 4.8 s after opening.
    Seconds(0.6f);
    EXPECT_FALSE(BannerOpen());
    EXPECT_EQ(Count("goal callback"), 1);
}

TEST_F(GoalBanner, VideoCompletedBeforeTheBannerLeavesOpensTheThreeMoves) {
    Ads()->answer = true;
    auto* goal = OpenBanner(5);
    Frames();
    Seconds(0.7f);
    const int limit = s().s_missionSetting.m_limitMoveCount;
    goal->OnGet3Moves();
    // The video is answered at once, so the banner leaves early instead of sitting out the offer's
    // 3.5 s.
    Seconds(1.2f);
    EXPECT_FALSE(BannerOpen());
    EXPECT_FALSE(Called("goal callback"));
    auto* moves = Shown<ui::PopupGet3Move>(controller->m_popupGet3Move);
    ASSERT_NE(moves, nullptr);
    moves->OnGet3Move();
    // The second call is deliberate: it must add no further moves.
    moves->OnGet3Move();
    EXPECT_EQ(Count("set3MoreMoveCount"), 1) << "three moves, once";
    EXPECT_EQ(s().s_missionSetting.m_limitMoveCount, limit + 3);
    EXPECT_TRUE(Called("setGravityArrow")) << "and the level start goes on";
}

TEST_F(GoalBanner, VideoAnsweredAfterTheBannerLeftStillDecides) {
    for (bool rewarded : {true, false}) {
        SCOPED_TRACE(rewarded);
        calls.clear();
        // Keeps the video unanswered until Answer is called.
        Ads()->hold = true;
        auto* goal = OpenBanner(5);
        Frames();
        Seconds(0.7f);
        goal->OnGet3Moves();
        // About 5.2 s in all, past the time the banner leaves by itself. It is gone, but the level
        // start is still held back for the video's answer.
        Seconds(4.5f);
        EXPECT_FALSE(BannerOpen());
        EXPECT_FALSE(Called("goal callback"));
        const int missions = core::GameData::Instance()->GetDailyMission(2);
        Ads()->Answer(rewarded);
        Frames();
        // Exactly one way is taken: a rewarded video opens the three moves, a refused one runs the
        // goal callback.
        EXPECT_EQ(controller->m_popupGet3Move->activeSelf(), rewarded);
        EXPECT_EQ(Called("goal callback"), !rewarded);
        EXPECT_EQ(core::GameData::Instance()->GetDailyMission(2), missions + (rewarded ? 1 : 0));
        // The rewarded pass leaves this popup open, and the refused pass expects it closed.
        controller->m_popupGet3Move->SetActive(false);
        Frames();
    }
}

TEST_F(GoalBanner, VideoThatNeverAnswersTimesOutIntoTheLevel) {
    Ads()->hold = true;
    auto* goal = OpenBanner(5);
    Frames();
    Seconds(0.7f);
    goal->OnGet3Moves();
    Seconds(5);
    EXPECT_FALSE(Called("goal callback"));
    // Waiting the whole timeout on top of the 5 s already spent is sure to pass it.
    Seconds(ui::PopupMissionGoal::kVideoTimeout);
    EXPECT_EQ(Count("goal callback"), 1);
    Ads()->Answer(true);  // too late: nothing more
    Frames();
    EXPECT_EQ(Count("goal callback"), 1);
    EXPECT_FALSE(controller->m_popupGet3Move->activeSelf());
}

TEST_F(Screens, NoticesCloseThemselves) {
    auto* shuffle = Open<ui::PopupShuffling>(controller->m_popupSuffling);
    int shuffled = 0;
    shuffle->ShowShuffling([&] { ++shuffled; });
    // The callback comes between 0.5 and 0.7 s, and the popup is closed by 1.1 s, so the shuffle
    // can start while the notice is still up.
    Seconds(0.5f);
    EXPECT_EQ(shuffled, 0);
    Seconds(0.2f);
    EXPECT_EQ(shuffled, 1);
    Seconds(0.4f);
    EXPECT_FALSE(controller->m_popupSuffling->activeSelf());

    Open<ui::Popup5Move>(controller->m_popup5Move);
    Seconds(1.0f);
    EXPECT_TRUE(controller->m_popup5Move->activeSelf());
    Seconds(1.0f);
    EXPECT_FALSE(controller->m_popup5Move->activeSelf());

    auto* bonus = Open<ui::PopupBonusTime>(controller->m_popupBonusTime);
    int bonuses = 0;
    bonus->ShowBonusTime([&] { ++bonuses; });
    Seconds(2.2f);
    EXPECT_EQ(bonuses, 1);
    EXPECT_FALSE(controller->m_popupBonusTime->activeSelf());
}

TEST_F(Screens, DailyMissionBannerSlidesInAndLeavesAfterThreeSeconds) {
    ASSERT_TRUE(s().SceneRoot().PopupsPresent());
    // The 3 is the goal that appears in the banner's text.
    s().SceneRoot().showMissionComplete(1, 3);
    auto* banner = Shown<ui::PopupMissionComplete>(controller->m_popupCompleteMission);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->m_text->text(), "[Complete]Collect 3 stars");
    Seconds(1);
    EXPECT_NEAR(banner->m_popup->anchoredPosition().y, 0, 0.5f);
    // 3.2 s after the call, just past the banner's three seconds.
    Seconds(2.2f);
    EXPECT_FALSE(controller->m_popupCompleteMission->activeSelf());
}

}  // namespace
