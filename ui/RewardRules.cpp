/*
 * Works out due times, draws, prices and amounts for the reward features. CheckDay decides a daily
 * step and DailySpin builds on it; PickList turns weights into a list from which Draw takes one
 * entry. Only GrantReward changes the player's counters, and it does not save them, so that is
 * left to its caller.
 */
#include "ui/RewardRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Static.h"
#include "engine/Random.h"

namespace ui::rewards {

std::int64_t NextUtcMidnight(std::int64_t now) {
    // The game epoch is itself a UTC midnight, so days are whole multiples of 86400;
    // floor division keeps times before the epoch (a clock set far back) on the grid.
    std::int64_t day = now / kDay;
    // Division truncates toward zero, so -1 gives day 0 with remainder -1; stepping back to day -1
    // makes the next midnight 0. At exactly 86400 the result is 172800, not the same moment.
    if (now % kDay < 0) --day;
    return (day + 1) * kDay;
}

std::string FormatCountdown(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[48];
    // Only the minutes and seconds wrap: 90061 seconds become 25:01:01.
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

DayStep CheckDay(std::int64_t dueTime, std::int64_t now) {
    DayStep step;
    step.due = IsDue(dueTime, now);
    step.nextDue = step.due ? NextUtcMidnight(now) : dueTime;
    return step;
}

SpinDay DailySpin(int heldSpins, std::int64_t dueTime, std::int64_t now) {
    SpinDay spin;
    spin.day = CheckDay(dueTime, now);
    // A negative held count is taken as 0. The caller must store the new due time along with the
    // count, or the next check adds the same spin again.
    spin.freeSpins = std::max(heldSpins, 0) + (spin.day.due ? 1 : 0);
    return spin;
}

// The fraction of a weight is dropped: weights 2, 0.5 and 1.9 give the list 0, 0, 2. The first
// test is written as a negation so that NaN fails it too.
std::vector<int> PickList(const std::vector<float>& weights) {
    std::vector<int> list;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const float w = weights[i];
        // A weight that is no number or absurdly large would make no sense of a chance.
        if (!(w >= 1) || w > 100000) continue;
        list.insert(list.end(), static_cast<std::size_t>(w), static_cast<int>(i));
    }
    return list;
}

std::optional<int> Draw(const std::vector<int>& pickList, engine::Random& random) {
    if (pickList.empty()) return std::nullopt;
    const int r = random.Range(0, static_cast<int>(pickList.size()));
    return pickList[static_cast<std::size_t>(r)];
}

int SegmentAt(float degrees, int segmentCount) {
    if (segmentCount <= 0) return 0;
    double a = std::fmod(static_cast<double>(degrees), 360.0);
    // A spin to segment 2 from 0 ends at -3534.6 degrees; fmod leaves -294.6, this makes it 65.4,
    // and dividing by 32.7 gives 2.
    if (a < 0) a += 360.0;
    const int s = static_cast<int>(std::lround(a / kSegmentDegrees));
    // Rounding can reach one step past the last segment: with 11 segments, 359 degrees rounds to
    // 11 and wraps to 0.
    return s % segmentCount;
}

// Only chooses and takes nothing; the caller has to charge. Exactly 500 coins are enough.
SpinPayment ChooseSpinPayment(bool freeMode, int heldSpins, int coins) {
    if (freeMode) return SpinPayment::FreeMode;
    if (heldSpins > 0) return SpinPayment::HeldSpin;
    if (coins >= kSpinPrice) return SpinPayment::Coins;
    return SpinPayment::NotEnough;
}

int ClampRewardCoins(long long amount) {
    return static_cast<int>(std::clamp<long long>(amount, 0, kMaxRewardCoins));
}

std::vector<int> CoinShares(int total, int coins) {
    total = std::max(total, 0);
    if (coins <= 0) return {total};
    std::vector<int> shares(static_cast<std::size_t>(coins), total / coins);
    // 10 over 3 coins starts as 3, 3, 3, and the remainder of 1 makes it 4, 3, 3.
    for (int i = 0; i < total % coins; ++i) ++shares[static_cast<std::size_t>(i)];
    return shares;
}

int CounterOf(BonusItemType type) {
    switch (type) {
        case BonusItemType::Hammer: return 1;
        case BonusItemType::Line: return 2;
        case BonusItemType::Star: return 3;
        case BonusItemType::Shuffle: return 4;
        case BonusItemType::Bomb: return 5;
        case BonusItemType::Coin: return 0;
        case BonusItemType::Move5: return -1;
    }
    return -1;
}

engine::Status GrantReward(BonusItemType type, int count) {
    const int counter = CounterOf(type);
    // Checked before the count, so Move5 fails even with a count of 0, while other kinds then
    // succeed unchanged.
    if (counter < 0) return engine::Status::Fail("five more moves can only be granted inside a level");
    if (count <= 0) return engine::Status::Ok();
    core::Static& s = *core::Static::Instance();
    int& target = counter == 0 ? s.s_coinCount : s.ItemCount(counter);
    // Counters stay in range however many rewards pile up.
    target = static_cast<int>(std::min<long long>(static_cast<long long>(target) + count, 999999999));
    return engine::Status::Ok();
}

int CheckInDayIndex(int storedDayCount, int dayCells) {
    (void)dayCells;
    // A stored count outside 0 to 6 starts the cycle again, so 7 gives day 0.
    if (storedDayCount < 0 || storedDayCount > 6) return 0;
    return storedDayCount;
}

int GiftGoal(int opened) {
    static constexpr int kGoals[] = {5, 15, 30, 50};
    if (opened < 0) opened = 0;
    return opened < 4 ? kGoals[opened] : 50;
}

RewardItem GiftRow(int index) {
    static constexpr RewardItem kRows[kGiftRows] = {
        {BonusItemType::Hammer, 1}, {BonusItemType::Line, 1}, {BonusItemType::Star, 1},
        {BonusItemType::Shuffle, 1}, {BonusItemType::Coin, 100}, {BonusItemType::Bomb, 1}};
    // An index outside the table, such as -1, pays the first row: one Hammer.
    if (index < 0 || index >= kGiftRows) index = 0;
    return kRows[index];
}

int FinishedShown(int finished) { return finished == 5 ? 6 : finished; }

}  // namespace ui::rewards
