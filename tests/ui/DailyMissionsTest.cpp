// The daily missions: the button's marks and the rows' counts as rules of the stored
// slots, the shipped table, the bounded rewards, and every place of these screens that
// raises a counter doing so by the right amount.
#include "ScreensFixture.h"
#include "core/ConfigManager.h"
#include "core/GameData.h"
#include "ui/DailyMissions.h"
#include "ui/PopupCheckInBonus.h"
#include "ui/PopupComplete.h"
#include "ui/PopupContinue.h"
#include "ui/PopupLuckyWheel.h"
#include "ui/PopupStarGiftBox.h"

using namespace screens_test;
namespace missions = ui::missions;

namespace {

using Slots = std::vector<missions::Slot>;

// Goals 3, 5, 3, 3, 1000 and 5 (the shipped ones).
const std::vector<ui::DailyMissionObjc>& Table() { return ui::ShippedDailyMissions(); }

// The rule tests hand made-up slots to the functions in ui::missions and need no scene, while the
// MissionCounters tests open real popups and compare the stored counters before and after an
// action. Done builds the slots for the first group: each index in finished gets exactly its goal
// as progress, and each index in taken is marked as collected. Indices must lie within the six
// slots, since nothing checks them. The clear-all slot is normally left out of finished, because
// its progress is worked out from the other five.
Slots Done(std::initializer_list<int> finished, std::initializer_list<int> taken = {}) {
    Slots slots(6);
    for (int i : finished) {
        slots[static_cast<std::size_t>(i)].progress = Table()[static_cast<std::size_t>(i)].m_missionCount;
        slots[static_cast<std::size_t>(i)].shown = i != missions::kClearAllSlot;
    }
    for (int i : taken) slots[static_cast<std::size_t>(i)].taken = true;
    return slots;
}

TEST(DailyMissionRules, ButtonMarksFollowTheSlots) {
    struct Case {
        const char* name;
        Slots slots;
        bool redDot, animate;
        int shown;
    };
    // A finished slot counts towards the number shown whether or not its reward was taken, while
    // the red dot needs a finished one not yet taken. With slots 0 to 4 finished the clear-all
    // slot is finished too, so five become 6, the dot lights for its reward and the animation
    // stops.
    const Case cases[] = {
        {"nothing done", Done({}), false, true, 0},
        {"one done, its reward waits", Done({2}), true, true, 1},
        {"one done and taken", Done({2}, {2}), false, true, 1},
        {"four done, one waits", Done({0, 1, 2, 3}, {0, 1, 2}), true, true, 4},
        {"five done and taken: the last one's reward waits", Done({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}), true, false, 6},
        {"everything taken", Done({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}), false, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const missions::ButtonMarks m = missions::Marks(Table(), c.slots);
        EXPECT_EQ(m.redDot, c.redDot);
        EXPECT_EQ(m.animate, c.animate);
        EXPECT_EQ(m.finishedShown, c.shown);
        // The bar is the finished share of six, so four finished give about 0.67.
        EXPECT_FLOAT_EQ(m.fill, static_cast<float>(c.shown) / 6.0f);
    }
}

TEST(DailyMissionRules, TheLastRowCountsTheOthersAndIsTakenOnce) {
    Slots slots = Done({0, 1, 2, 3});
    // One coin short of the goal of 1000, so only four of the five other rows are finished.
    slots[4].progress = 999;
    EXPECT_EQ(missions::RowProgress(Table(), slots, missions::kClearAllSlot), 4);
    EXPECT_FALSE(missions::Claimable(Table(), slots, missions::kClearAllSlot));
    EXPECT_FALSE(missions::Claimable(Table(), slots, 4)) << "999 of 1000 coins";
    // Going past the goal still finishes the row. The clear-all slot's own progress stays 0 here,
    // yet its row reads 5.
    slots[4].progress = 1200;
    EXPECT_EQ(missions::RowProgress(Table(), slots, missions::kClearAllSlot), 5) << "its own counter is never raised";
    EXPECT_TRUE(missions::Claimable(Table(), slots, missions::kClearAllSlot));
    EXPECT_TRUE(missions::Claimable(Table(), slots, 4));
    // Only the taken flag changes; the row still counts five, but its reward cannot be collected
    // again.
    slots[5].taken = true;
    EXPECT_FALSE(missions::Claimable(Table(), slots, missions::kClearAllSlot));
    // An index past the six slots must give false instead of reading beyond the vector.
    EXPECT_FALSE(missions::Claimable(Table(), slots, 9)) << "no such slot";
}

TEST(DailyMissionRules, TheShippedTableFitsTheSlotsAndPaysWithinBounds) {
    // Asserted, not just expected, because the last check reads entry 5.
    ASSERT_EQ(Table().size(), 6u);
    for (std::size_t i = 0; i < Table().size(); ++i) {
        const ui::DailyMissionObjc& m = Table()[i];
        SCOPED_TRACE(i);
        // Goals and counters are matched by position, so a reordered table would hold one
        // mission's progress against another's goal.
        EXPECT_EQ(static_cast<std::size_t>(m.m_missionType), i) << "slot i is the mission of type i";
        EXPECT_GE(m.m_missionCount, 1);
        // RewardAmount pays nothing for this kind, so such a mission would have an empty reward.
        EXPECT_NE(m.m_rewardItemType, ui::BonusItemType::Move5);
        EXPECT_EQ(missions::RewardAmount(m), m.m_rewardCount) << "shipped amounts are paid as they are";
    }
    // A goal of six or more could never be reached, as the row counts only the other five.
    EXPECT_LE(Table()[5].m_missionCount, 5) << "the last row can count at most five";
}

TEST(DailyMissionRules, RewardAmountsAreBounded) {
    using K = ui::BonusItemType;
    using T = core::DailyMissionType;
    struct Case {
        K kind;
        int count, paid;
    };
    // Negative counts become 0, large ones are cut to the limit for coins or for items, and a kind
    // that pays nothing here, such as Move5 or the undefined value 42, gives 0 whatever the count.
    const Case cases[] = {
        {K::Coin, 300, 300},   {K::Coin, 2000000000, ui::rewards::kMaxRewardCoins}, {K::Coin, -5, 0},
        {K::Hammer, 2, 2},     {K::Bomb, 100000, missions::kMaxRewardItems},        {K::Line, -1, 0},
        {K::Move5, 1, 0},      {static_cast<K>(42), 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(missions::RewardAmount({T::UseItem, 3, c.kind, c.count}), c.paid)
            << static_cast<int>(c.kind) << " x" << c.count;
}

// ---- the counters of these screens ----------------------------------------------------

class MissionCounters : public Screens {
protected:
    // Sets up what the actions need: videos that are answered as watched, and enough coins for the
    // continue, which costs 200.
    MissionCounters() {
        for (int i = 0; i < 6; ++i) data().SetDailyMission(i, 0);
        Ads()->answer = true;
        core::ConfigManager::Instance()->RESULT_VIDEO_REWARD = 100;
        s().s_coinCount = 5000;
    }
    static core::GameData& data() { return *core::GameData::Instance(); }
    // Gives null when the holder shows no object of that name or the object has no button.
    engine::Button* ButtonIn(const ui::Holder& h, const std::string& name) {
        engine::GameObject* go = FindNamed(h.Get(), name);
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
};

// Slot 2 counts watched videos and slot 4 counts coins spent. Each case performs one action and
// names the single slot that may move and by how much.
TEST_F(MissionCounters, EveryRewardedVideoAndCoinSpendOfTheseScreensCounts) {
    struct Case {
        const char* name;
        std::function<void()> act;
        int slot, amount;
    };
    const std::vector<Case> cases = {
        {"level-complete coin video",
         [this] {
             auto* p = Open<ui::PopupComplete>(display->m_popupComplete);
             p->SetStarts(2, 2);
             Frames();
             p->OnGetFreeCoin();
         },
         2, 1},
        {"continue-wheel video",
         [this] {
             Open<ui::PopupContinue>(controller->m_popupContinue);
             Frames();
             Shown<ui::PopupContinue>(controller->m_popupContinue)->OnShowRewardForWheel();
         },
         2, 1},
        {"replay-with-booster video",
         [this] {
             auto* p = Open<ui::PopupContinue>(controller->m_popupContinue);
             Frames();
             // The popup opens on the continue offer, so it is switched to the failure view, where
             // the replay is offered.
             p->ShowMissionFailed();
             Frames();
             p->ReplayWithBooster();
         },
         2, 1},
        {"continue for coins",
         [this] {
             auto* p = Open<ui::PopupContinue>(controller->m_popupContinue);
             Frames();
             // Slot 4 grows by the price paid, not by one for the purchase.
             p->Continue();
         },
         4, 200},
        {"check-in video",
         [this] {
             // A video already used today would be refused and count nothing, so its stored time
             // goes back to zero first.
             data().SetDailyVideoBonusTime("0");
             auto* p = Open<ui::PopupCheckInBonus>(controller->m_popupCheckInBonus);
             Frames(2);
             p->OnGetFreeCoin();
         },
         2, 1},
        {"star gift box video",
         [this] {
             auto* p = Open<ui::PopupStarGiftBox>(controller->m_popupStarGiftBox);
             Frames(2);
             p->ClickedAds();
         },
         2, 1},
        {"three-star bonus video",
         [this] {
             auto* p = Open<ui::PopupBonusFor3Star>(controller->m_popupBonusFor3Star);
             Frames(2);
             // The button is looked up by name in the opened popup, so the frames above have to
             // come first.
             p->ClickedAds(ButtonIn(controller->m_popupBonusFor3Star, "ButtonVideo"));
         },
         2, 1},
        {"reward popup video",
         [this] {
             auto* p = Open<ui::PopupSpinReward>(controller->m_popupBonus);
             // The reward is handed over before the first frames, so the popup has it when it
             // starts.
             p->m_itemDetail = ui::RewardItem{ui::BonusItemType::Coin, 100};
             Frames(2);
             p->ClickedAds(ButtonIn(controller->m_popupBonus, "ButtonVideo"));
         },
         2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters run on from case to case, so each case is measured against its own start:
        // slot 2 already stands at 6 when the reward popup's turn comes.
        const std::vector<int> before = [this] {
            std::vector<int> v;
            for (int i = 0; i < 6; ++i) v.push_back(data().GetDailyMission(i));
            return v;
        }();
        c.act();
        Frames();
        // All six slots are compared, so a video counted twice or in a neighbouring slot shows up
        // as well.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(data().GetDailyMission(i), before[static_cast<std::size_t>(i)] + (i == c.slot ? c.amount : 0))
                << "slot " << i;
        // The cases share one scene, so whatever an action left open is closed before the next
        // one. The complete popup belongs to the display and is closed separately below.
        for (const auto& [name, holder] : controller->Holders())
            if (*holder && (*holder)->activeSelf()) (*holder)->SetActive(false);
        if (display->m_popupComplete) display->m_popupComplete->SetActive(false);
        Frames(2);
    }
}

}  // namespace
