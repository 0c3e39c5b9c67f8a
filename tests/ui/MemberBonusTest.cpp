// The member's daily bonus on a set clock: the first one due at once, the next at the
// UTC midnight after the claim, nothing for a clock set back, no day lost to a clock
// set forward; the booster of the next bonus kept in the store; amounts within bounds.
#include <chrono>

#include "ScreensFixture.h"
#include "core/GameData.h"
#include "ui/PopupMemberShipBonus.h"
#include "ui/RewardRules.h"

using namespace screens_test;

namespace {

using core::GameData;
using ui::rewards::kDay;

// Puts a hand-set clock into the engine and starts at 15:00 on a day with no bonus claimed, no
// booster drawn and nothing held. Tests move the clock with SetNow, open the popup, call
// OnGetBonus and compare the balances and the stored time of the next bonus.
class MemberBonus : public Screens {
protected:
    MemberBonus() {
        auto manual = std::make_unique<engine::ManualUtcClock>();
        // The raw pointer must be taken before the move, since the engine owns the clock from then
        // on; it stays usable only while the engine keeps that clock.
        clock = manual.get();
        engine.SetUtcClock(std::move(manual));
        SetNow(kToday + 15 * 3600);
        s().s_coinCount = 0;
        for (int i = 1; i <= 5; ++i) s().ItemCount(i) = 0;
        Data().SetMemberShipBonusTime("-1");  // as the offer stores it after a purchase
        Data().SetFreeSpinCount(0);
        Data().SetVIPItemNumber(0);
    }
    // A whole number of days, so this is itself a UTC midnight and kToday + kDay is the next one.
    static constexpr std::int64_t kToday = 4000 * kDay;
    static GameData& Data() { return *GameData::Instance(); }
    void SetNow(std::int64_t gameSeconds) {
        using namespace std::chrono;
        // Game time counts seconds from the start of 2015 in UTC, so it has to be turned into a
        // calendar time for the clock.
        clock->Set(sys_days{year{2015} / January / 1} + seconds{gameSeconds});
    }
    ui::PopupMemberShipBonus* OpenPopup() {
        auto* p = Open<ui::PopupMemberShipBonus>(controller->m_popupMemberShipBonus);
        Frames(2);
        return p;
    }
    // Leaves without claiming; the frame lets the closing take effect before the popup is opened
    // again.
    void ClosePopup() {
        controller->m_popupMemberShipBonus->SetActive(false);
        Frames(1);
    }
    static bool Shows(const engine::Weak<engine::Text>& t) { return t && t->gameObject()->activeInHierarchy(); }
    // The sum over all five slots, so a booster paid into a wrong slot, or paid twice, is noticed.
    int Boosters() const {
        int sum = 0;
        for (int i = 1; i <= 5; ++i) sum += s().ItemCount(i);
        return sum;
    }
    engine::ManualUtcClock* clock = nullptr;
};

TEST_F(MemberBonus, TheFirstIsDueAtOnceAndTheNextAtMidnight) {
    ui::PopupMemberShipBonus* p = OpenPopup();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->m_buttonGetBonus->interactable);
    EXPECT_TRUE(Shows(p->m_textOk));
    EXPECT_FALSE(p->m_buttonClose->activeSelf()) << "a due bonus is left by taking it";
    EXPECT_EQ(p->m_textCoinCount->text(), "x300");
    const int drawn = p->m_randNum;
    ASSERT_GE(drawn, 0);
    ASSERT_LE(drawn, 4);
    // The popup counts boosters from 0 and the store from 1, which leaves a stored 0 free to mean
    // that none has been drawn.
    EXPECT_EQ(Data().VIPItemNumber(), drawn + 1);

    bool closed = false;
    p->SetCloseCallback([&] { closed = true; });
    p->OnGetBonus();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(controller->m_popupMemberShipBonus->activeSelf());
    EXPECT_EQ(s().s_coinCount, 300);
    EXPECT_EQ(s().ItemCount(drawn + 1), 1);
    EXPECT_EQ(Boosters(), 1);
    EXPECT_EQ(Data().FreeSpinCount(), 1);
    EXPECT_EQ(Data().GetFreeSpinCount, 1);
    // The claim came at 15:00, yet the next bonus is due at the coming midnight and not 24 hours
    // later.
    EXPECT_EQ(GameData::ParseTime(Data().MemberShipBonusTime()), kToday + kDay);
    // The claim also draws the booster for the next bonus and stores it, which the reopened popup
    // below must show.
    const int next = Data().VIPItemNumber();
    EXPECT_GE(next, 1);
    EXPECT_LE(next, 5);

    // Later the same day: the countdown to midnight, the close button, nothing to take.
    SetNow(kToday + 23 * 3600);
    p = OpenPopup();
    EXPECT_FALSE(p->m_buttonGetBonus->interactable);
    EXPECT_TRUE(p->m_buttonClose->activeSelf());
    EXPECT_TRUE(Shows(p->m_textTimer));
    // At 23:00 there are 3600 seconds left to midnight.
    EXPECT_EQ(p->m_textTimer->text(), "1:00:00");
    EXPECT_EQ(p->m_randNum, next - 1) << "the booster drawn at the claim";
    // Calling the handler directly goes round the disabled button, so the claim itself must check
    // that a bonus is due.
    p->OnGetBonus();
    EXPECT_EQ(s().s_coinCount, 300);

    // Past midnight the open popup finds the bonus due.
    SetNow(kToday + kDay + 5);
    // Just over a second, enough for the open popup to look at the clock again without being
    // reopened.
    Seconds(1.2f);
    EXPECT_TRUE(p->m_buttonGetBonus->interactable);
    p->OnGetBonus();
    EXPECT_EQ(s().s_coinCount, 600);
    EXPECT_EQ(Data().FreeSpinCount(), 2) << "held spins are kept";
    // Claimed five seconds into the following day, so the due time moves on to the midnight after
    // that.
    EXPECT_EQ(GameData::ParseTime(Data().MemberShipBonusTime()), kToday + 2 * kDay);
}

TEST_F(MemberBonus, AClockSetBackPaysNothingAndOneSetForwardLosesNoDay) {
    OpenPopup()->OnGetBonus();
    ASSERT_EQ(s().s_coinCount, 300);
    // An hour, a week, and nearly the whole count: 4000 days and 10 seconds back from 15:00 leaves
    // 53990, or 14:59:50 on the very first day.
    for (std::int64_t back : {std::int64_t{3600}, 7 * kDay, 4000 * kDay + 10}) {
        SetNow(kToday + 15 * 3600 - back);
        ui::PopupMemberShipBonus* p = OpenPopup();
        EXPECT_FALSE(p->m_buttonGetBonus->interactable) << back;
        p->OnGetBonus();
        EXPECT_EQ(s().s_coinCount, 300) << "set back " << back;
        ClosePopup();
    }
    // Three days ahead: due at once (one bonus; missed days are not owed).
    SetNow(kToday + 3 * kDay + 60);
    ui::PopupMemberShipBonus* p = OpenPopup();
    EXPECT_TRUE(p->m_buttonGetBonus->interactable);
    p->OnGetBonus();
    EXPECT_EQ(s().s_coinCount, 600);
    // The next due time follows from the day of the claim, day 3, and not from the old due time;
    // otherwise the skipped days could be claimed one after another.
    EXPECT_EQ(GameData::ParseTime(Data().MemberShipBonusTime()), kToday + 4 * kDay);
}

TEST_F(MemberBonus, TheBoosterIsKeptInTheStoreAndOnlyANamedOneIsUsed) {
    Data().SetVIPItemNumber(3);
    ui::PopupMemberShipBonus* p = OpenPopup();
    // Stored number 3 is index 2, so a valid stored booster is shown as it is instead of being
    // drawn again.
    EXPECT_EQ(p->m_randNum, 2);
    ClosePopup();  // the game ends before the claim
    p = OpenPopup();
    EXPECT_EQ(p->m_randNum, 2) << "no new draw on the next start";
    p->OnGetBonus();
    EXPECT_EQ(s().ItemCount(3), 1);

    // Values outside 1 to 5 name no booster. The popup draws a new one and writes it back, even
    // though today's bonus has already been taken.
    for (int stored : {0, 6, 9, -4}) {
        Data().SetVIPItemNumber(stored);
        p = OpenPopup();
        EXPECT_GE(p->m_randNum, 0) << stored;
        EXPECT_LE(p->m_randNum, 4) << stored;
        EXPECT_EQ(Data().VIPItemNumber(), p->m_randNum + 1) << stored;
        ClosePopup();
    }
}

TEST_F(MemberBonus, SceneAmountsArePaidWithinBounds) {
    struct Case {
        int coins, items, paidCoins, paidItems;
    };
    const Case cases[] = {{300, 1, 300, 1}, {2'000'000'000, 500, 10000, ui::PopupMemberShipBonus::kMaxItemCount},
                          {-50, -3, 0, 0}};
    std::int64_t day = kToday;
    for (const Case& c : cases) {
        s().s_coinCount = 0;
        for (int i = 1; i <= 5; ++i) s().ItemCount(i) = 0;
        // Each claim closes the bonus until the next midnight, so every case needs a new day. The
        // clock lands exactly on the due time, which already counts as due.
        SetNow(day += kDay);
        // Opened directly and not through OpenPopup, because the amounts have to be in place
        // before the first frames run.
        ui::PopupMemberShipBonus* p = Open<ui::PopupMemberShipBonus>(controller->m_popupMemberShipBonus);
        p->m_coinCount = c.coins;
        p->m_itemCount = c.items;
        Frames(2);
        p->OnGetBonus();
        // Amounts are held between 0 and a limit: two billion coins pay 10000, and -50 pays 0
        // instead of taking coins away.
        EXPECT_EQ(s().s_coinCount, c.paidCoins) << c.coins;
        EXPECT_EQ(Boosters(), c.paidItems) << c.items;
    }
}

}  // namespace
