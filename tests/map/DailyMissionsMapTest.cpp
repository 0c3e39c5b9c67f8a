// The daily missions on the map screen: the mission button's marks, the list's claims
// through the reward popup (paid once, never for a day that has ended), the reset at
// the first day check after UTC midnight, and the completion banner.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "core/GameData.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Animator.h"
#include "engine/Clock.h"
#include "engine/Localization.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/map/MapFixture.h"
#include "ui/PopupController.h"
#include "ui/PopupDailyMission.h"
#include "ui/PopupLuckyWheel.h"

namespace map_test {
namespace {

using namespace std::chrono;
using core::Static;

// Missions are addressed by slot, 0 to 5. The goals these tests rely on are 3 for slots 0, 2 and
// 3, 5 for slot 1 and 1000 for slot 4.
class Missions : public MapScene {
protected:
    // The clock must be in place before the scene loads, because loading fixes the end of the
    // mission day: from 15:00 on 10 May that is midnight at the start of 11 May.
    void SetUp() override {
        auto owned = std::make_unique<engine::ManualUtcClock>(sys_days{year{2026} / 5 / 10} + hours{15});
        clock = owned.get();
        e.SetUtcClock(std::move(owned));
        Load();
    }
    static core::GameData& Data() { return *core::GameData::Instance(); }
    static ui::PopupController& Popups() { return *ui::PopupController::Instance(); }
    // Goes through a real tap on the button and returns null if the list did not open, so callers
    // assert the result before using it.
    ui::PopupDailyMission* OpenList() {
        engine::Transform* button = Root().m_dailyMissionAnimator->transform().parent();  // the face's shortcut
        if (!button) return nullptr;
        TapOn(&button->gameObject());
        Seconds(0.5f);
        return ui::PopupController::Shown<ui::PopupDailyMission>(Popups().m_popupDailyMission);
    }
    // A null list gives a null row, while a slot outside the list makes at() throw.
    ui::DailyMissionList* Row(ui::PopupDailyMission* list, int slot) {
        return list ? list->rows().at(static_cast<std::size_t>(slot)).Get() : nullptr;
    }
    // Null when no reward is on show, which the tests use as proof that a claim was refused.
    ui::PopupSpinReward* Reward() { return ui::PopupController::Shown<ui::PopupSpinReward>(Popups().m_popupBonus); }
    bool RedDot() { return Root().m_dailyMissionChecker->activeSelf(); }
    std::string Progress() { return Root().m_textDailyMissionProgress->text(); }
    // The map shown again: its day check runs.
    void DayCheck() { Root().CheckMainWheel([](bool, engine::UtcClock::TimePoint) {}); }

    engine::ManualUtcClock* clock = nullptr;
};

TEST_F(Missions, TheButtonShowsFinishedMissionsAndTheWaitingReward) {
    EXPECT_EQ(Progress(), "0/6");
    EXPECT_FALSE(RedDot());
    EXPECT_TRUE(Root().m_dailyMissionAnimator->enabled()) << "missions are open";
    Data().SetDailyMission(2, 3);
    EXPECT_EQ(Progress(), "1/6") << "refreshed as the counter is stored";
    EXPECT_TRUE(RedDot());
    // Together with slot 2 these make five finished missions. Slot 5 is not set by hand, and still
    // the count goes from 1/6 to 6/6.
    Data().SetDailyMission(0, 3);
    Data().SetDailyMission(1, 5);
    Data().SetDailyMission(3, 3);
    Data().SetDailyMission(4, 1000);
    EXPECT_EQ(Progress(), "6/6") << "five finished count as all six";
    EXPECT_FLOAT_EQ(Root().m_imageDailyMissionProgress->fillAmount(), 1.0f);
    EXPECT_FALSE(Root().m_dailyMissionAnimator->enabled());
    // The scale must be back at 1, so that switching the animator off does not leave the button
    // frozen at another size.
    EXPECT_EQ(Root().m_dailyMissionAnimator->transform().localScale().x, 1.0f);
}

TEST_F(Missions, TheShortcutsOpenTheirPopupsOnATap) {
    TapOn(&Root().m_wheelImage->transform().parent()->gameObject());
    Seconds(0.5f);
    EXPECT_TRUE(Popups().m_popupLuckyWheel->activeSelf());
    // The wheel is put away first, so that it does not lie over the mission button for the next
    // tap.
    Popups().m_popupLuckyWheel->SetActive(false);
    Seconds(0.5f);
    EXPECT_NE(OpenList(), nullptr);
}

TEST_F(Missions, AClaimPaysOnceThroughTheRewardPopup) {
    Data().SetDailyMission(0, 3);  // 100 coins
    ui::PopupDailyMission* list = OpenList();
    ASSERT_NE(list, nullptr);
    ui::DailyMissionList* row = Row(list, 0);
    ASSERT_TRUE(row && row->claimable());
    EXPECT_FALSE(Row(list, 1)->claimable());
    EXPECT_EQ(row->m_textProgress->text(), "3/3");
    // Read just before the claim, so the later comparison shows exactly what the claim paid.
    const int coins = Static::Instance()->s_coinCount;

    ASSERT_TRUE(row->m_buttonGetReward->Click());
    EXPECT_FALSE(row->m_buttonGetReward->Click()) << "a double tap finds the button gone";
    // Skips the button and calls the row directly, so the row itself has to refuse. The single
    // increase of 100 further down shows that neither repeat paid.
    row->GetReward(ui::ShippedDailyMissions()[0]);  // and a call that gets through anyway
    ui::PopupSpinReward* reward = Reward();
    ASSERT_NE(reward, nullptr);
    ASSERT_TRUE(reward->m_itemDetail.has_value());
    EXPECT_EQ(reward->m_itemDetail->m_itemCount, 100);
    EXPECT_TRUE(row->m_textAcquired->activeSelf());
    Seconds(0.5f);
    reward->OnGetBonus();
    Seconds(0.5f);
    EXPECT_EQ(Static::Instance()->s_coinCount, coins + 100);
    EXPECT_EQ(Data().GetDailyMissionReward(0), 1);
    EXPECT_FALSE(RedDot());
    EXPECT_EQ(list->m_coinText->text(), std::to_string(coins + 100)) << "counters refreshed after the claim";

    // Closing and reopening the list shows that the taken state comes back from the stored mark
    // and not just from what the row remembered.
    Popups().m_popupDailyMission->SetActive(false);
    Seconds(0.5f);
    list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(Row(list, 0)->claimable()) << "taken stays taken";
    EXPECT_TRUE(Row(list, 0)->m_textAcquired->activeSelf());
    Row(list, 0)->GetReward(ui::ShippedDailyMissions()[0]);
    EXPECT_EQ(Reward(), nullptr);
    EXPECT_EQ(Static::Instance()->s_coinCount, coins + 100);
}

TEST_F(Missions, LeavingTheRewardPopupStillPaysAndMarksOnce) {
    Data().SetDailyMission(2, 3);  // 150 coins
    ui::PopupDailyMission* list = OpenList();
    ASSERT_NE(list, nullptr);
    const int coins = Static::Instance()->s_coinCount;
    ASSERT_TRUE(Row(list, 2)->m_buttonGetReward->Click());
    ASSERT_NE(Reward(), nullptr);
    // Hiding the popup has to pay and mark just as its button does; otherwise a player who leaves
    // it that way would lose the 150 coins.
    Popups().m_popupBonus->SetActive(false);  // gone without its take button
    Seconds(0.5f);
    EXPECT_EQ(Static::Instance()->s_coinCount, coins + 150);
    EXPECT_EQ(Data().GetDailyMissionReward(2), 1);
    EXPECT_FALSE(Row(list, 2)->claimable());
}

TEST_F(Missions, ATapWhileARewardIsShownPaysNothingMore) {
    Data().SetDailyMission(0, 3);
    Data().SetDailyMission(2, 3);
    ui::PopupDailyMission* list = OpenList();
    ASSERT_NE(list, nullptr);
    Row(list, 0)->GetReward(ui::ShippedDailyMissions()[0]);
    ASSERT_NE(Reward(), nullptr);
    // The popup can hold one offer at a time. If this call replaced the first one, the count would
    // read 150 instead of 100 and the first reward would be lost.
    Row(list, 2)->GetReward(ui::ShippedDailyMissions()[2]);
    EXPECT_EQ(Reward()->m_itemDetail->m_itemCount, 100) << "the first reward is still the one shown";
    EXPECT_TRUE(Row(list, 2)->claimable()) << "the second offer waits";
    const int coins = Static::Instance()->s_coinCount;
    Reward()->OnGetBonus();
    Seconds(0.5f);
    EXPECT_EQ(Static::Instance()->s_coinCount, coins + 100);
    // The refused offer must leave no mark behind, or the second mission would count as taken
    // without having been paid.
    EXPECT_EQ(Data().GetDailyMissionReward(2), 0);
    EXPECT_TRUE(RedDot());
}

TEST_F(Missions, TheResetComesOnceAtTheFirstDayCheckAfterMidnight) {
    // The stored time is the end of the current mission day, kept as text and read back with
    // ParseTime. A day check resets only once the clock has reached it.
    const std::int64_t midnight = Static::NowTime(sys_days{year{2026} / 5 / 11});
    EXPECT_EQ(core::GameData::ParseTime(Data().DailyMissionTime()), midnight);
    Data().SetDailyMission(0, 3);
    Data().SetDailyMissionReward(0, 1);
    Data().SetDailyMission(3, 2);

    // 3 May lies before the stored midnight of 11 May, so the check changes nothing. Resetting on
    // any change of date would let a player claim again by turning the clock back.
    clock->Set(sys_days{year{2026} / 5 / 3});  // set back a week
    DayCheck();
    EXPECT_EQ(Data().GetDailyMissionReward(0), 1) << "a claimed day is not opened again";
    EXPECT_EQ(Data().GetDailyMission(3), 2);

    // Switched off by hand, so that finding it enabled below proves that the reset turned it on
    // again.
    Root().m_dailyMissionAnimator->SetEnabled(false);
    clock->Set(sys_days{year{2026} / 5 / 14} + hours{1});  // days missed
    DayCheck();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Data().GetDailyMission(i), 0) << i;
        EXPECT_EQ(Data().GetDailyMissionReward(i), 0) << i;
        EXPECT_EQ(Data().ShowDailyMission(i), 0) << i;
    }
    EXPECT_TRUE(Root().m_dailyMissionAnimator->enabled());
    // The next reset is counted from the current day, not from the old midnight: the check at
    // 01:00 on 14 May stores 15 May and not 12 May.
    EXPECT_EQ(core::GameData::ParseTime(Data().DailyMissionTime()), Static::NowTime(sys_days{year{2026} / 5 / 15}));
    // New progress shows up a second reset. If the day end moved on by only one day per check,
    // this check would clear the counter again.
    Data().SetDailyMission(3, 1);
    DayCheck();
    EXPECT_EQ(Data().GetDailyMission(3), 1) << "one reset for the missed days";
}

TEST_F(Missions, AClaimAfterMidnightPaysNothingOfTheDayBefore) {
    Data().SetDailyMission(0, 3);
    ui::PopupDailyMission* list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Row(list, 0)->claimable());
    const int coins = Static::Instance()->s_coinCount;
    // One minute past midnight no day check has run yet, so the row still offers the old day's
    // reward and its button still takes the click.
    clock->Set(sys_days{year{2026} / 5 / 11} + minutes{1});
    ASSERT_TRUE(Row(list, 0)->m_buttonGetReward->Click());
    EXPECT_EQ(Reward(), nullptr);
    EXPECT_EQ(Static::Instance()->s_coinCount, coins);
    // The claim itself noticed the new day and reset the missions before paying, so the old
    // progress of 3 is gone.
    EXPECT_EQ(Row(list, 0)->m_textProgress->text(), "0/3") << "the list shows the new day";
    EXPECT_EQ(Data().GetDailyMissionReward(0), 0);
}

TEST_F(Missions, AResetWhileTheRewardIsShownLeavesTheNewDayOpen) {
    Data().SetDailyMission(0, 3);
    ui::PopupDailyMission* list = OpenList();
    ASSERT_NE(list, nullptr);
    Row(list, 0)->GetReward(ui::ShippedDailyMissions()[0]);
    ASSERT_NE(Reward(), nullptr);
    const int coins = Static::Instance()->s_coinCount;
    // Here the day ends after the offer was made, unlike in the test before, so the payment is
    // still due. The mark is not, because slot 0 now belongs to the new day.
    clock->Set(sys_days{year{2026} / 5 / 11} + seconds{5});
    Seconds(1.5f);  // the map's mission countdown reaches midnight
    EXPECT_EQ(Data().GetDailyMission(0), 0);
    Reward()->OnGetBonus();
    Seconds(0.5f);
    EXPECT_EQ(Static::Instance()->s_coinCount, coins + 100) << "claimed before midnight: paid";
    EXPECT_EQ(Data().GetDailyMissionReward(0), 0) << "the new day's mission stays open";
    EXPECT_FALSE(Row(list, 0)->claimable());
}

TEST_F(Missions, TheBannerShowsOnceWhenACounterReachesItsGoal) {
    Data().SetDailyMission(4, 500);
    EXPECT_FALSE(Popups().m_popupCompleteMission->activeSelf());
    Data().SetDailyMission(4, 1000);
    EXPECT_TRUE(Popups().m_popupCompleteMission->activeSelf());
    Seconds(4);
    EXPECT_FALSE(Popups().m_popupCompleteMission->activeSelf()) << "it slides away by itself";
    // The counter was already at its goal of 1000, so going on to 1500 crosses nothing and must
    // not bring the banner back.
    Data().SetDailyMission(4, 1500);
    EXPECT_FALSE(Popups().m_popupCompleteMission->activeSelf());
}

// Built on MapScene and not on Missions, whose SetUp loads the scene before a test could choose
// the language.
class MissionButtonText : public MapScene, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissionButtonText, FitsItsBox) {
    engine::Localization::Of(e).SetCurrentLanguage(GetParam());
    Load(false);
    engine::Canvas::UpdateAllLayouts(e);
    engine::GameObject* button = &Root().m_dailyMissionAnimator->transform().parent()->gameObject();
    std::vector<engine::Text*> texts;
    // Collects the texts that are not empty, a parent before its children and the children in
    // order, which is why the count comes first and the caption second. The std::function is
    // captured by reference so that it can call itself.
    std::function<void(engine::GameObject*)> collect = [&](engine::GameObject* go) {
        if (auto* t = go->GetComponent<engine::Text>(); t && !t->text().empty()) texts.push_back(t);
        for (int i = 0; i < go->transform().childCount(); ++i) collect(&go->transform().GetChild(i)->gameObject());
    };
    collect(button);
    ASSERT_EQ(texts.size(), 2u) << "the caption and the count";
    EXPECT_EQ(texts[0]->text(), "0/6");
    EXPECT_EQ(texts[1]->text(), std::string(GetParam()) == "Korean" ? "미션" : "Missions");
    for (engine::Text* t : texts) {
        const engine::TextBlock* block = t->Layout();
        ASSERT_NE(block, nullptr);
        // One unit of slack allows for rounding: a box 120 wide accepts a block of up to 121. The
        // minimum font size below keeps a text from passing just by being shrunk until it fits.
        EXPECT_LE(block->width, t->rectTransform()->size().x + 1) << t->text();
        EXPECT_LE(block->height, t->rectTransform()->size().y + 1) << t->text();
        EXPECT_GE(t->laidOutFontSize(), 16) << t->text();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MissionButtonText, ::testing::Values("English", "Korean"));

}  // namespace
}  // namespace map_test
