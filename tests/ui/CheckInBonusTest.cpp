// The daily check-in on a set clock: one claim per UTC day whatever the clock does,
// the seven-day cycle, payment before the pictures land, the video's own day.
#include <chrono>

#include "ScreensFixture.h"
#include "core/GameData.h"
#include "core/GameDataStoredValues.h"
#include "ui/PopupCheckInBonus.h"
#include "ui/RewardRules.h"

using namespace screens_test;

namespace {

// The tests set a clock by hand, open the check-in popup, claim or watch through it, then compare
// the stored coins, boosters, day count and next-claim time with the popup's widgets. The fixture
// starts with no coins, no boosters, no day count and both stored times at zero, so the claim and
// the video are both due. A test normally runs SetNow, OpenPopup, OnGetBonus and ClosePopup in
// that order, and changes the time before opening when the popup should judge by it.
class CheckIn : public Screens {
protected:
    CheckIn() {
        auto manual = std::make_unique<engine::ManualUtcClock>();
        // The pointer is taken before the move, because the engine owns the clock afterwards and
        // manual is left empty.
        clock = manual.get();
        engine.SetUtcClock(std::move(manual));
        // One hour into day ten, which leaves room to set the clock back three days and still have
        // a positive time.
        SetNow(kDay10 + 3600);
        s().s_coinCount = 0;
        for (int i = 1; i <= 5; ++i) s().ItemCount(i) = 0;
        core::GameData::Instance()->SetDailyBonusTime("0");
        core::GameData::Instance()->SetDailyVideoBonusTime("0");
        engine.store().DeleteKey(ui::PopupCheckInBonus::kDayCountKey);
    }
    static constexpr std::int64_t kDay10 = 10 * ui::rewards::kDay;
    void SetNow(std::int64_t gameSeconds) {
        using namespace std::chrono;
        // Game seconds count from midnight UTC on 1 January 2015, so kDay10 falls on midnight of
        // 11 January.
        clock->Set(sys_days{year{2015} / January / 1} + seconds{gameSeconds});
    }
    ui::PopupCheckInBonus* OpenPopup() {
        auto* p = Open<ui::PopupCheckInBonus>(controller->m_popupCheckInBonus);
        Frames(2);
        return p;
    }
    void ClosePopup() {
        // Switches the holder off directly instead of using the popup's own close, so it also
        // works while a claim's pictures are still flying.
        controller->m_popupCheckInBonus->SetActive(false);
        Frames(1);
    }
    int DayCount() { return ui::PopupCheckInBonus::StoredDayCount(); }
    engine::ManualUtcClock* clock = nullptr;
};

TEST_F(CheckIn, FirstClaimPaysAtOnceAndLeavingEarlyKeepsIt) {
    ui::PopupCheckInBonus* p = OpenPopup();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->m_getButton->interactable);
    EXPECT_TRUE(p->checkInItems[0]->imageBlend->activeSelf()) << "day 1 comes next";
    p->OnGetBonus();
    EXPECT_EQ(s().s_coinCount, 100) << "paid at the claim, before any picture lands";
    EXPECT_EQ(DayCount(), 1);
    // What is stored is the midnight that ends the claimed day, not the claim time plus 24 hours:
    // claimed at 01:00, due again 23 hours later.
    EXPECT_EQ(core::GameData::ParseTime(core::GameData::Instance()->DailyBonusTime()), kDay10 + ui::rewards::kDay);
    EXPECT_FALSE(p->m_button->interactable) << "the back key waits for the flight";
    ClosePopup();  // left at once
    Seconds(2);
    EXPECT_EQ(s().s_coinCount, 100);
    EXPECT_EQ(s().ItemCount(1), 0);
}

TEST_F(CheckIn, OneClaimPerDayWhateverTheClockDoes) {
    OpenPopup()->OnGetBonus();
    ClosePopup();
    struct Step {
        std::int64_t now;
        bool due;
    } steps[] = {{kDay10 + 7200, false},
                 {kDay10 - 3 * ui::rewards::kDay, false},  // set back three days
                 {kDay10 + ui::rewards::kDay - 1, false},
                 {kDay10 + ui::rewards::kDay + 5, true}};
    // The first claim stored the end of day ten. The first three times lie before it and are
    // refused, the last lies five seconds after it, so the count goes 1, 1, 1, 2.
    for (const Step& st : steps) {
        SetNow(st.now);
        ui::PopupCheckInBonus* p = OpenPopup();
        EXPECT_EQ(p->m_getButton->interactable, st.due) << st.now;
        const int before = DayCount();
        p->OnGetBonus();  // also when not enabled: the rule itself refuses
        EXPECT_EQ(DayCount(), before + (st.due ? 1 : 0)) << st.now;
        ClosePopup();
    }
    EXPECT_EQ(DayCount(), 2);
}

TEST_F(CheckIn, CountdownReachingMidnightEnablesTheClaim) {
    SetNow(kDay10 + ui::rewards::kDay - 10);  // 23:59:50
    ui::PopupCheckInBonus* p = OpenPopup();
    p->OnGetBonus();
    Frames(1);
    EXPECT_EQ(p->m_textTimer->text(), "0:00:10");
    // The computer sleeps through the night: the clock jumps, the countdown follows it.
    SetNow(kDay10 + ui::rewards::kDay + 3 * 3600);
    // Longer than a second, so a countdown that moves in whole seconds has ticked after the jump.
    Seconds(1.5f);
    EXPECT_TRUE(p->m_getButton->interactable);
    EXPECT_TRUE(p->m_textGet->gameObject()->activeSelf());
}

TEST_F(CheckIn, SevenDaysCycleAndEveryKindIsPaid) {
    std::int64_t now = kDay10 + 100;
    for (int day = 0; day < 7; ++day, now += 3 * ui::rewards::kDay) {  // days missed between claims
        SetNow(now);
        OpenPopup()->OnGetBonus();
        ClosePopup();
    }
    EXPECT_EQ(DayCount(), 7);
    int coins = 0, items[6] = {};
    // The expected totals come from the reward table itself, so changed amounts do not break the
    // test; only a kind paid to the wrong counter, or not at all, does.
    for (const ui::CheckInDay& d : ui::CheckInDays())
        for (const ui::RewardItem& r : d.rewards) {
            if (r.m_itemType == ui::BonusItemType::Coin) coins += r.m_itemCount;
            else items[ui::rewards::CounterOf(r.m_itemType)] += r.m_itemCount;
        }
    EXPECT_EQ(s().s_coinCount, coins);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s().ItemCount(i), items[i]) << "booster " << i << " (bombs too)";
    // Without this, a table with no fifth booster would pass the loop above as 0 == 0.
    EXPECT_GT(items[5], 0);
    SetNow(now);
    ui::PopupCheckInBonus* p = OpenPopup();
    EXPECT_FALSE(p->checkInItems[0]->imageChecker->activeSelf()) << "the eighth opening starts again";
    EXPECT_TRUE(p->checkInItems[0]->imageBlend->activeSelf());
    p->OnGetBonus();
    EXPECT_EQ(DayCount(), 1);
}

TEST_F(CheckIn, VideoHasItsOwnDayAndPaysOnlyWhenWatched) {
    Ads()->answer = false;
    ui::PopupCheckInBonus* p = OpenPopup();
    p->OnGetFreeCoin();
    EXPECT_TRUE(p->m_adsButton->interactable);
    Ads()->answer = true;
    p->OnGetFreeCoin();
    Seconds(3);
    EXPECT_FALSE(p->m_adsButton->interactable);
    EXPECT_EQ(s().s_coinCount, 150);
    EXPECT_TRUE(p->m_getButton->interactable) << "the claim is still due";
    // Called although the button is off, so the handler itself has to refuse.
    p->OnGetFreeCoin();
    Seconds(3);
    EXPECT_EQ(s().s_coinCount, 150) << "once a day";
}

}  // namespace
