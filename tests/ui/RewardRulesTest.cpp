// The reward rules: due times across midnight, missed days and a clock set back or
// forward; the wheel's pick list, draw and landing; coin shares and clamps; grants.
#include <gtest/gtest.h>

#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "ui/RewardRules.h"

namespace {

using namespace ui::rewards;
using ui::BonusItemType;

constexpr std::int64_t kD = kDay;
// Times are seconds counted from the epoch, so every whole multiple of a day is a midnight. Tests
// can then write a time of day as a plain offset.
constexpr std::int64_t kDay10 = 10 * kD;  // some UTC midnight

TEST(RewardRules, NextMidnightAndCountdown) {
    // The result lies strictly after the given time, so midnight itself leads to the midnight a
    // day later. Times before the epoch must round down: plain integer division would turn -1 into
    // day 0 and give kD instead of 0.
    struct Case {
        std::int64_t now, next;
    } cases[] = {{kDay10, kDay10 + kD},           {kDay10 - 1, kDay10},  {kDay10 + kD - 10, kDay10 + kD},
                 {0, kD},                        {-1, 0},               {-kD, 0},
                 {-kD - 1, -kD}};
    for (const Case& c : cases) EXPECT_EQ(NextUtcMidnight(c.now), c.next) << c.now;
    EXPECT_EQ(FormatCountdown(10), "0:00:10");
    // A day and 3661 seconds are 90061 seconds, which is 25 hours, 1 minute and 1 second.
    EXPECT_EQ(FormatCountdown(kD + 3661), "25:01:01") << "hours are not wrapped";
    EXPECT_EQ(FormatCountdown(-5), "0:00:00");
}

// One daily feature claimed at `claim`, then looked at again at `later`.
TEST(RewardRules, DailyDueTimeAcrossMidnightGapsAndClockChanges) {
    // Each case claims once and looks again later. The due time is the midnight after the claim,
    // and reaching it exactly is enough, as the case at 23:59:50 shows. A clock set back leaves
    // the player waiting, since the stored due time stays ahead.
    struct Case {
        const char* what;
        std::int64_t claim, later;
        bool dueAgain;
    } cases[] = {
        {"same day, later", kDay10 + 100, kDay10 + 80000, false},
        {"23:59:50, ten seconds later", kDay10 + kD - 10, kDay10 + kD, true},
        {"one second before midnight", kDay10 + kD - 10, kDay10 + kD - 1, false},
        {"several missed days", kDay10 + 5, kDay10 + 6 * kD + 3, true},
        {"clock set back an hour", kDay10 + 7200, kDay10 + 3600, false},
        {"clock set back a week", kDay10 + 7200, kDay10 - 7 * kD, false},
        {"clock set back before the epoch", kDay10 + 7200, -3 * kD, false},
        {"clock set forward past midnight", kDay10 + 7200, kDay10 + kD + 1, true},
    };
    for (const Case& c : cases) {
        DayStep first = CheckDay(0, c.claim);  // "0": never claimed, due at once
        ASSERT_TRUE(first.due) << c.what;
        EXPECT_EQ(first.nextDue, NextUtcMidnight(c.claim)) << c.what;
        DayStep again = CheckDay(first.nextDue, c.later);
        EXPECT_EQ(again.due, c.dueAgain) << c.what;
        // A new claim counts from the time of the second look, so missed days don't pile up.
        // Without a claim the stored due time is passed on unchanged, whatever the clock says.
        EXPECT_EQ(again.nextDue, c.dueAgain ? NextUtcMidnight(c.later) : first.nextDue) << c.what;
        if (!c.dueAgain) {
            // For the first case the claim day ends at 86400 and the second look is at 80000, so
            // 6400 seconds are left.
            EXPECT_EQ(SecondsLeft(again.nextDue, c.later), first.nextDue - c.later) << c.what;
        }
    }
}

TEST(RewardRules, ClaimsNeverRepeatWithinADayWhateverTheClockDoes) {
    // A player who claims, sets the clock back and forth within the claimed day and
    // back across earlier days gets one claim per UTC day reached, never more.
    std::int64_t due = 0;
    int claims = 0;
    // The claims fall on the 1st, 5th and 8th entry. Each moves the due time to the following
    // midnight: day 11, day 12, then day 14. The steps back to day 5, day 10 and day 12 all lie
    // before the due time of that moment and give nothing.
    const std::int64_t walk[] = {kDay10 + 10,       kDay10 + 20,  kDay10 - 5 * kD, kDay10 + 30, kDay10 + kD + 1,
                                 kDay10 + kD + 2,   kDay10 + 100, kDay10 + 3 * kD, kDay10 + 2 * kD};
    for (std::int64_t now : walk) {
        DayStep step = CheckDay(due, now);
        if (step.due) ++claims;
        // The due time has to be carried over on every step, claimed or not, as the game would
        // store it.
        due = step.nextDue;
    }
    EXPECT_EQ(claims, 3) << "day 10, day 11, day 13";
}

TEST(RewardRules, DailySpinAddsOneAndKeepsHeldSpins) {
    // A grant adds one to the spins already held, so 3 become 4 at the exact due time. A negative
    // count is first taken as 0, so -4 gives 1 and not -3.
    struct Case {
        int held;
        std::int64_t due, now;
        int spins;
        bool granted;
    } cases[] = {
        {0, 0, kDay10 + 5, 1, true},             // first check ever
        {1, kDay10 + kD, kDay10 + 500, 1, false},  // same day: nothing more
        {3, kDay10 + kD, kDay10 + kD, 4, true},    // kept over midnight, one more
        {0, kDay10 + kD, kDay10 + 9 * kD, 1, true},  // missed days give one spin, not nine
        {2, kDay10 + kD, kDay10 - kD, 2, false},   // clock set back
        {-4, 0, kDay10, 1, true},                  // a damaged count reads as none
    };
    for (const Case& c : cases) {
        SpinDay d = DailySpin(c.held, c.due, c.now);
        EXPECT_EQ(d.freeSpins, c.spins) << c.held << " " << c.now;
        EXPECT_EQ(d.day.due, c.granted) << c.held << " " << c.now;
    }
}

TEST(RewardRules, WheelPickListDrawAndLanding) {
    // Only the whole part of a rate counts, as the number of times the segment is listed: 2.9
    // gives index 0 twice, 0.5 gives nothing and 1.0 gives index 2 once. Negative rates and NaN
    // give no entry either.
    EXPECT_EQ(PickList({2.9f, 0.5f, 1.0f}), (std::vector<int>{0, 0, 2}));
    EXPECT_TRUE(PickList({0.5f, 0.2f}).empty());
    EXPECT_TRUE(PickList({-3.0f, std::numeric_limits<float>::quiet_NaN()}).empty());
    // The fixed seed makes the 3000 draws repeatable, so the check on the shares can't fail by
    // chance from run to run.
    engine::Random random(7);
    EXPECT_FALSE(Draw({}, random).has_value()) << "an empty wheel has nothing to draw";
    int counts[3] = {};
    const std::vector<int> list = PickList({2.9f, 0.5f, 1.0f});
    // Draw may return nothing, but only for an empty list; this one has three entries, so the
    // result can be read directly. Index 0 holds two of the three, hence the expected share of
    // 2/3.
    for (int i = 0; i < 3000; ++i) ++counts[*Draw(list, random)];
    EXPECT_EQ(counts[1], 0);
    EXPECT_NEAR(counts[0] / 3000.0, 2.0 / 3, 0.05);

    // Every landing from every start leaves the drawn segment under the pointer.
    for (int from = 0; from < 11; ++from)
        for (int to = 0; to < 11; ++to) {
            // Twenty full turns are added to the start angle, so the landing must also hold for a
            // wheel whose angle has grown over earlier spins and was never brought back below 360.
            const float start = kSegmentDegrees * static_cast<float>(from) + 7200;
            EXPECT_EQ(SegmentAt(start + SpinDegrees(to, from), 11), to) << from << "->" << to;
        }
    EXPECT_FLOAT_EQ(SpinDegrees(4, 4), -3600.0f) << "the same segment turns exactly ten times";
}

TEST(RewardRules, SpinPaymentOrder) {
    // The arguments are free mode, held spins and coins. The first way that applies is used, so
    // coins are touched only when no spin is held, and 500 is the lowest balance that pays.
    EXPECT_EQ(ChooseSpinPayment(true, 3, 0), SpinPayment::FreeMode) << "free mode keeps the held spins";
    EXPECT_EQ(ChooseSpinPayment(false, 1, 0), SpinPayment::HeldSpin);
    EXPECT_EQ(ChooseSpinPayment(false, 0, 500), SpinPayment::Coins);
    EXPECT_EQ(ChooseSpinPayment(false, 0, 499), SpinPayment::NotEnough);
}

TEST(RewardRules, CoinSharesPayEveryCoin) {
    // The rest of the division goes to the first coins, one each: 105 over 10 gives 10 with 5
    // over, so five shares of 11 and five of 10. With no coins to fly the whole sum is a single
    // share, and a negative total pays zeros.
    struct Case {
        int total, coins;
        std::vector<int> shares;
    } cases[] = {{150, 10, std::vector<int>(10, 15)},
                 {105, 10, {11, 11, 11, 11, 11, 10, 10, 10, 10, 10}},
                 {7, 10, {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
                 {100, 0, {100}},
                 {-20, 3, {0, 0, 0}}};
    for (const Case& c : cases) EXPECT_EQ(CoinShares(c.total, c.coins), c.shares) << c.total << "/" << c.coins;
    EXPECT_EQ(ClampRewardCoins(100), 100);
    EXPECT_EQ(ClampRewardCoins(-50), 0);
    // Eight thousand million doesn't fit into 32 bits, so the product is formed as a 64-bit number
    // and has to reach the clamp at full width. Cut to 32 bits it would turn negative and come out
    // as 0 instead of the maximum.
    EXPECT_EQ(ClampRewardCoins(2'000'000'000LL * 4), kMaxRewardCoins);
}

TEST(RewardRules, GrantsReachTheirCounters) {
    engine::Engine engine;  // the counters live in the running game's state
    core::Static& s = *core::Static::Instance();
    s.s_coinCount = 10;
    for (int i = 1; i <= 5; ++i) s.ItemCount(i) = 0;
    // Five kinds for five counters. As every counter must read exactly 2 afterwards, this also
    // proves that no two kinds share a counter.
    const BonusItemType kinds[] = {BonusItemType::Hammer, BonusItemType::Line, BonusItemType::Star,
                                   BonusItemType::Shuffle, BonusItemType::Bomb};
    for (BonusItemType k : kinds) ASSERT_TRUE(GrantReward(k, 2).ok());
    ASSERT_TRUE(GrantReward(BonusItemType::Coin, 90).ok());
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.ItemCount(i), 2) << i;
    EXPECT_EQ(s.s_coinCount, 100);
    // Extra moves belong to the running level and have no counter to add to, so the grant reports
    // failure instead of dropping the reward silently.
    EXPECT_FALSE(GrantReward(BonusItemType::Move5, 1).ok());
    // The sum would be 1000000090; it stops at 999999999 and the grant still counts as successful.
    s.s_coinCount = 999999990;
    ASSERT_TRUE(GrantReward(BonusItemType::Coin, 100).ok());
    EXPECT_EQ(s.s_coinCount, 999999999) << "no overflow";
}

TEST(RewardRules, CheckInCycleGiftGoalsAndMissionCount) {
    struct Case {
        int stored, index;
    } days[] = {{0, 0}, {3, 3}, {6, 6}, {7, 0}, {42, 0}, {-1, 0}};
    // Stored days 0 to 6 are used as they are. The values outside that range, 7, 42 and -1, start
    // again at the first day.
    for (const Case& c : days) EXPECT_EQ(CheckInDayIndex(c.stored, 7), c.index) << c.stored;
    const int goals[] = {5, 15, 30, 50, 50, 50};
    // The goal rises with the boxes opened so far and stays at 50 from the fourth box on.
    for (int opened = 0; opened < 6; ++opened) EXPECT_EQ(GiftGoal(opened), goals[opened]);
    EXPECT_EQ(GiftRow(4).m_itemCount, 100);
    // A row beyond the table falls back to a hammer instead of reading outside it.
    EXPECT_EQ(GiftRow(99).m_itemType, BonusItemType::Hammer);
    EXPECT_EQ(FinishedShown(5), 6);
    EXPECT_EQ(FinishedShown(4), 4);
    EXPECT_TRUE(MakerCoinsDue(0, kDay10));
    // One second before the due time nothing is paid; at the due time itself it is. A stored 0 is
    // due at once.
    EXPECT_FALSE(MakerCoinsDue(kDay10 + kD, kDay10 + kD - 1));
    EXPECT_TRUE(MakerCoinsDue(kDay10 + kD, kDay10 + kD));
}

}  // namespace
