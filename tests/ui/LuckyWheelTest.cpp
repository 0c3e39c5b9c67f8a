// The lucky wheel: payment order, the turn's landing on the segment it pays, the reward
// popup's doubling, and payments that survive the popups going early; the coin flight.
#include "ScreensFixture.h"
#include "core/GameData.h"
#include "ui/PopupGetFreeCoin.h"
#include "ui/PopupLuckyWheel.h"
#include "ui/RewardRules.h"

using namespace screens_test;

namespace {

// Zeroes coins, boosters, held spins and the six daily mission counters before each test, so
// whatever the player holds afterwards is what the test gave plus what the code under test paid.
// The tests drive real popups by calling their click handlers, then move engine time on with
// Seconds and compare balances through Held.
class Wheel : public Screens {
protected:
    Wheel() {
        s().s_coinCount = 0;
        for (int i = 1; i <= 5; ++i) s().ItemCount(i) = 0;
        data().SetFreeSpinCount(0);
        for (int i = 0; i < 6; ++i) data().SetDailyMission(i, 0);
    }
    static core::GameData& data() { return *core::GameData::Instance(); }
    // Runs two frames before returning, so that a test reads the spin button and the segments
    // after the popup has set itself up.
    ui::PopupLuckyWheel* OpenWheel() {
        auto* w = Open<ui::PopupLuckyWheel>(controller->m_popupLuckyWheel);
        Frames(2);
        return w;
    }
    // Null while the reward popup is not on screen, which is how the tests tell a turn that has
    // ended from one still running.
    ui::PopupSpinReward* Reward() { return Shown<ui::PopupSpinReward>(controller->m_popupBonus); }
    // The coins the spin now under way pays as its prize (0 for a booster prize).
    static int PrizeCoins(const ui::PopupLuckyWheel& w) {
        // Works only between the click and the end of the turn: once spinning() is empty this
        // gives 0 even if the prize was coins, so call it straight after OnClickSpin.
        if (!w.spinning()) return 0;
        const ui::WheelItem& item = w.m_wheelItems[static_cast<std::size_t>(*w.spinning())];
        return ui::rewards::CounterOf(item.m_itemType) == 0 ? item.m_itemCount : 0;
    }
    // What the player holds of a segment's kind.
    static int Held(ui::BonusItemType t) {
        // Counter 0 stands for the coin balance and another number picks a booster slot, so one
        // comparison serves whichever prize the random draw gives.
        const int c = ui::rewards::CounterOf(t);
        return c == 0 ? s().s_coinCount : s().ItemCount(c);
    }
};

TEST_F(Wheel, PaidSpinTurnsOntoTheSegmentItPays) {
    // Exactly the price of one spin; PaymentOrderAndTheShop shows that 499 is refused.
    s().s_coinCount = 500;
    ui::PopupLuckyWheel* w = OpenWheel();
    ASSERT_TRUE(w->m_buttonSpin->interactable);
    w->OnClickSpin();
    // This mission counter adds up coins spent: it was 0 and the spin cost 500.
    EXPECT_EQ(data().GetDailyMission(4), 500);
    ASSERT_TRUE(w->spinning().has_value());
    const int segment = *w->spinning();
    // A copy, taken while spinning() still names the segment; the value is needed again after the
    // turn has ended.
    const ui::WheelItem item = w->m_wheelItems[static_cast<std::size_t>(segment)];
    // The price and the prize are one save: with nothing held but the 500 coins spent,
    // what the player holds of the prize's kind is the prize.
    EXPECT_EQ(Held(item.m_itemType), item.m_itemCount);
    // A prize of 100 coins leaves 500 - 500 + 100 = 100, while a booster prize leaves 0.
    EXPECT_EQ(s().s_coinCount, PrizeCoins(*w)) << "the price is paid";
    EXPECT_FALSE(w->m_button->interactable) << "no leaving mid-turn";
    Seconds(5);
    const float mid = w->m_wheel->transform().localEulerAngles().z;
    // Five full turns are 5 * 360 = 1800 degrees, and the wheel turns towards negative z. The
    // check relies on the angle not being wrapped into one turn.
    EXPECT_LT(mid, -1800) << "eased: more than half the turn in the first half";
    EXPECT_EQ(Reward(), nullptr);
    Seconds(5.2f);
    // Works back from the resting angle to one of 11 segments, so the picture must agree with the
    // prize that was chosen and paid at the click.
    EXPECT_EQ(ui::rewards::SegmentAt(w->m_wheel->transform().localEulerAngles().z, 11), segment);
    ui::PopupSpinReward* r = Reward();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->m_itemDetail.has_value());
    EXPECT_EQ(r->m_itemDetail->m_itemCount, item.m_itemCount);
    r->OnGetBonus();
    r->OnGetBonus();
    EXPECT_EQ(Held(item.m_itemType), item.m_itemCount) << "the take pays nothing twice";
}

TEST_F(Wheel, AVideoAfterASpinPaysTheSecondShareAtOnce) {
    // Spinning on a held spin keeps coins out of the price, so Held shows the prize alone.
    data().SetFreeSpinCount(1);
    ui::PopupLuckyWheel* w = OpenWheel();
    w->OnClickSpin();
    const ui::WheelItem item = w->m_wheelItems[static_cast<std::size_t>(*w->spinning())];
    Seconds(10.5f);
    ui::PopupSpinReward* r = Reward();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Held(item.m_itemType), item.m_itemCount);
    // The fake ad service's answer decides whether the video counts as watched, so it must be set
    // before ClickedAds.
    Ads()->answer = true;
    engine::GameObject* video = FindNamed(controller->m_popupBonus.Get(), "ButtonVideo");
    ASSERT_NE(video, nullptr);
    r->ClickedAds(video->GetComponent<engine::Button>());
    // The spin has already paid the first share, so the video adds one more: a prize of 100 goes
    // from 100 to 200. Paying the doubled amount here would give 300.
    EXPECT_EQ(Held(item.m_itemType), 2 * item.m_itemCount) << "paid with the video, before any take";
    r->OnGetBonus();
    EXPECT_EQ(Held(item.m_itemType), 2 * item.m_itemCount);
}

TEST_F(Wheel, PaymentOrderAndTheShop) {
    s().s_coinCount = 499;
    ui::PopupLuckyWheel* w = OpenWheel();
    w->OnClickSpin();
    EXPECT_FALSE(w->spinning().has_value()) << "499 coins: no spin";
    EXPECT_EQ(s().s_coinCount, 499);
    data().SetFreeSpinCount(2);
    // Free mode comes before held spins in the payment order, and held spins come before coins.
    w->m_isFreeSpin = true;
    w->OnClickSpin();
    EXPECT_EQ(data().FreeSpinCount(), 2) << "free mode keeps the held spins";
    Seconds(10.5f);
    // The reward has to be taken and its popup closed before the wheel can be spun again.
    Reward()->OnGetBonus();
    Frames(2);
    // Read after the first prize, which may itself have been coins.
    const int coins = s().s_coinCount;
    w->OnClickSpin();
    // Free mode covered one spin, so this click falls back to the held ones: 2 becomes 1.
    EXPECT_EQ(data().FreeSpinCount(), 1);
    EXPECT_EQ(s().s_coinCount, coins + PrizeCoins(*w)) << "a held spin costs no coins";
}

TEST_F(Wheel, AWheelWithoutWeightsCannotSpin) {
    ui::PopupLuckyWheel* w = OpenWheel();
    // A chance of 0.5 on every segment counts as no weight, so there is nothing to draw from.
    for (ui::WheelItem& item : w->m_wheelItems) item.m_chance = 0.5f;
    // With a held spin available, a refusal can come only from the weights and not from a lack of
    // payment.
    data().SetFreeSpinCount(1);
    // The segments changed after the popup opened, so the button state has to be worked out again.
    w->SetInit();
    EXPECT_FALSE(w->m_buttonSpin->interactable);
    w->OnClickSpin();
    EXPECT_FALSE(w->spinning().has_value());
    EXPECT_EQ(data().FreeSpinCount(), 1) << "nothing paid";
}

TEST_F(Wheel, PaidSpinIsPaidWhenTheWheelGoesMidTurn) {
    data().SetFreeSpinCount(1);
    ui::PopupLuckyWheel* w = OpenWheel();
    w->OnClickSpin();
    const ui::WheelItem item = w->m_wheelItems[static_cast<std::size_t>(*w->spinning())];
    EXPECT_EQ(Held(item.m_itemType), item.m_itemCount) << "paid with the spin";
    Seconds(2);
    controller->m_popupLuckyWheel->SetActive(false);  // the scene changes
    // Runs well past the moment the turn would have ended, so a second payment or a late reward
    // popup would show up.
    Seconds(10);
    EXPECT_EQ(Held(item.m_itemType), item.m_itemCount) << "and only once";
    EXPECT_EQ(Reward(), nullptr);
}

TEST_F(Wheel, RewardVideoDoublesOnceAndLeavingStillPays) {
    // Opened without a wheel, so nothing has been paid yet: here the reward popup itself owes the
    // 100 coins. The item and callback are set before the first frame runs.
    auto* r = Open<ui::PopupSpinReward>(controller->m_popupBonus);
    r->m_itemDetail = ui::RewardItem{ui::BonusItemType::Coin, 100};
    int called = 0;
    r->m_callback = [&called] { ++called; };
    Frames(2);
    Ads()->answer = false;
    engine::GameObject* video = FindNamed(controller->m_popupBonus.Get(), "ButtonVideo");
    ASSERT_NE(video, nullptr);
    r->ClickedAds(video->GetComponent<engine::Button>());
    // A refused video leaves the rate at 1 and the button usable for another try.
    EXPECT_EQ(r->m_rewardRate, 1);
    Ads()->answer = true;
    r->ClickedAds(video->GetComponent<engine::Button>());
    EXPECT_EQ(r->m_rewardRate, 2);
    EXPECT_FALSE(video->activeSelf());
    EXPECT_EQ(r->m_textItemCount->text(), "+200");
    // Two clicks but one watched video, so the counter moves by one.
    EXPECT_EQ(data().GetDailyMission(2), 1);
    controller->m_popupBonus->SetActive(false);  // left without the take button
    Frames(1);
    // Leaving pays the doubled amount, 100 * 2, and runs the callback once.
    EXPECT_EQ(s().s_coinCount, 200);
    EXPECT_EQ(called, 1);
    auto* move = Open<ui::PopupSpinReward>(controller->m_popupBonus);
    move->m_itemDetail = ui::RewardItem{ui::BonusItemType::Move5, 1};
    Frames(2);
    move->OnGetBonus();
    EXPECT_EQ(s().s_coinCount, 200) << "five moves add nothing here";
}

TEST_F(Wheel, CoinFlightPaysEveryCoinOnceEvenWhenLeftEarly) {
    struct Case {
        int give;
        float leaveAfter;  // seconds; negative: watch it to the end
        int paid;
    } cases[] = {{105, -1, 105}, {150, -1, 150}, {105, 0.55f, 105}, {100, 0, 100}, {2000000000, -1, 10000}};
    // The cases cover a flight watched to its end, one cut short at 0.55 seconds, one left after a
    // single frame, and an amount far over the limit, which pays 10000.
    for (const Case& c : cases) {
        s().s_coinCount = 0;
        auto* coin = Open<ui::PopupGetFreeCoin>(controller->m_popupGetFreeCoin);
        ASSERT_NE(coin, nullptr);
        coin->m_giveCoin = c.give;
        int called = 0;
        coin->m_callback = [&called] { ++called; };
        if (c.leaveAfter < 0) {
            Seconds(3);
            EXPECT_FALSE(controller->m_popupGetFreeCoin->activeSelf()) << "closes by itself";
        } else {
            Frames(1);
            Seconds(c.leaveAfter);
            // Coins may arrive in parts during the flight, but the running balance must not pass
            // the final amount.
            EXPECT_LE(s().s_coinCount, c.paid);
            controller->m_popupGetFreeCoin->SetActive(false);  // the back key
            // Gives coins still in flight time to land, so anything paid on top of the amount
            // settled at closing would be caught.
            Seconds(3);
        }
        EXPECT_EQ(s().s_coinCount, c.paid) << c.give << " " << c.leaveAfter;
        EXPECT_EQ(called, 1);
    }
}

}  // namespace
