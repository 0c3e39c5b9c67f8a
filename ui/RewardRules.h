#pragma once
// The rules that decide what the map's reward features pay and when, as pure functions
// of game-clock seconds (whole seconds since the game epoch, UTC) and of the stored
// values, so they are tested without a scene. The popups only animate what these decide.
//
// The daily features keep a due time: a claim moves it to the UTC midnight after the
// claim, and the feature is due again once the clock has reached it. Moving the clock
// back therefore never makes a claimed day due again; moving it forward past a midnight
// makes the day due at once. Countdowns are worked out from the clock at every tick, not
// counted down on their own, so a clock that jumps (sleep, a set clock) loses no day.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/StaticTypes.h"
#include "engine/Result.h"

namespace engine {
class Random;
}

namespace ui {

using core::BonusItemType;

struct RewardItem {
    BonusItemType m_itemType = BonusItemType::Coin;
    int m_itemCount = 0;
};

namespace rewards {

inline constexpr std::int64_t kDay = 86400;

// The first UTC midnight strictly after `now`.
std::int64_t NextUtcMidnight(std::int64_t now);
// Due once the clock has reached the due time.
inline bool IsDue(std::int64_t dueTime, std::int64_t now) { return dueTime - now <= 0; }
// Seconds left before the due time, never below 0.
inline std::int64_t SecondsLeft(std::int64_t dueTime, std::int64_t now) {
    return dueTime > now ? dueTime - now : 0;
}
// "{0}:{1:00}:{2:00}": whole hours (not wrapped at 24), minutes, seconds.
std::string FormatCountdown(std::int64_t seconds);

// A once-per-UTC-day step (the daily free spin, the mission reset, the membership
// bonus): whether it is due now and the due time to store when it is taken.
struct DayStep {
    bool due = false;
    std::int64_t nextDue = 0;  // the stored due time after the step (unchanged when not due)
};
DayStep CheckDay(std::int64_t dueTime, std::int64_t now);

// The daily free spin of the wheel's day check: one spin per UTC day, added to what the
// player holds (spins held from earlier days or from the membership bonus are kept).
struct SpinDay {
    DayStep day;
    int freeSpins = 0;
};
SpinDay DailySpin(int heldSpins, std::int64_t dueTime, std::int64_t now);

// --- lucky wheel ---------------------------------------------------------------------
inline constexpr int kSpinPrice = 500;
inline constexpr float kSegmentDegrees = 32.7f;
inline constexpr float kSpinTurns = 3600.0f;
inline constexpr float kSpinSeconds = 10.0f;

// Segment i appears (int) weight times; weights below 1 never come up.
std::vector<int> PickList(const std::vector<float>& weights);
// A draw from the pick list; nothing when it is empty (such a wheel cannot spin).
std::optional<int> Draw(const std::vector<int>& pickList, engine::Random& random);
// The disc's turn from segment `from` under the pointer to segment `to`: ten turns back
// and the step between them.
inline float SpinDegrees(int to, int from) { return kSegmentDegrees * static_cast<float>(to - from) - kSpinTurns; }
// The segment under the pointer for a disc angle (segment i lies i steps clockwise of 0).
int SegmentAt(float degrees, int segmentCount);

// How a spin is paid, in the order the wheel tries them.
enum class SpinPayment { FreeMode, HeldSpin, Coins, NotEnough };
SpinPayment ChooseSpinPayment(bool freeMode, int heldSpins, int coins);

// --- payments ------------------------------------------------------------------------
// Remote settings and openers hand over coin amounts; a payment takes at most this many.
inline constexpr int kMaxRewardCoins = 10000;
int ClampRewardCoins(long long amount);
// The share of each of `coins` flying coins, in landing order, summing to `total`
// exactly (the remainder rides on the first coins). One share of everything without coins.
std::vector<int> CoinShares(int total, int coins);

// Adds `count` of `type` to the player's counters (Static); Move5 is a continue
// reward that only a level can use, so granting it here is refused.
engine::Status GrantReward(BonusItemType type, int count);
// The counter of a kind: 1..5 for the boosters, 0 for coins, -1 for Move5.
int CounterOf(BonusItemType type);

// --- daily check-in --------------------------------------------------------------------
inline constexpr int kCheckInVideoCoins = 150;
// "DayCount": days taken in the current cycle; the index of the next day to take, 0..6.
int CheckInDayIndex(int storedDayCount, int dayCells);

// --- star gift box ---------------------------------------------------------------------
// Stars the next box costs after `opened` boxes: 5, 15, 30, then 50.
int GiftGoal(int opened);
// The reward table shared by the gift box and the three-star bonus (index = the draw).
RewardItem GiftRow(int index);
inline constexpr int kGiftRows = 6;

// --- maker-games coins: a rolling day from the claim ---------------------------------
inline bool MakerCoinsDue(std::int64_t storedTime, std::int64_t now) { return storedTime - now < 1; }

// --- daily missions --------------------------------------------------------------------
// The map's finished count: five finished counts as all six (the last one is done by them).
int FinishedShown(int finished);

}  // namespace rewards
}  // namespace ui
