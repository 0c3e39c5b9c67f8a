#pragma once
// The six daily missions of the game scene (slot i is the mission of type i, with its
// goal and reward; the last one is done when the other five are, so its goal is at
// most 5) and the rules that read their stored state: what a row shows, whether its
// reward can be taken, and the marks of the map's mission button. Pure functions of
// the table and the slots' stored values, so they are tested without a scene.
#include <vector>

#include "core/StaticTypes.h"
#include "ui/RewardRules.h"

namespace core {
class GameData;
}

namespace ui {

using core::DailyMissionObjc;

const std::vector<DailyMissionObjc>& ShippedDailyMissions();

namespace missions {

inline constexpr int kSlotCount = 6;
inline constexpr int kClearAllSlot = static_cast<int>(core::DailyMissionType::ClearAllMission);
// A booster reward pays at most this many (coins are bounded by rewards::kMaxRewardCoins).
inline constexpr int kMaxRewardItems = 99;

// One slot's stored values: "DailyMission{0}", "ShowDailyMission{0}", "GetDailyMission{0}".
struct Slot {
    int progress = 0;
    bool shown = false;  // the completion banner was shown (the counter reached its goal)
    bool taken = false;  // the reward was taken
};
// The stored values of the table's slots, in slot order.
std::vector<Slot> ReadSlots(const core::GameData& data, std::size_t count);

// Slots whose counter has reached its goal (the last one's counter is never raised).
int FinishedCount(const std::vector<DailyMissionObjc>& table, const std::vector<Slot>& slots);
// What a row counts: its slot's counter, or for the last mission the finished slots.
int RowProgress(const std::vector<DailyMissionObjc>& table, const std::vector<Slot>& slots, int slot);
// The row's reward can be taken now: its count has reached the goal and it was not taken.
bool Claimable(const std::vector<DailyMissionObjc>& table, const std::vector<Slot>& slots, int slot);

// The map's mission button.
struct ButtonMarks {
    int completed = 0;    // slots whose banner was shown
    bool redDot = false;  // a reward waits
    bool animate = false; // missions are still open
    int finishedShown = 0;  // the "{0}" of "{0}/{1}" (five finished count as six)
    float fill = 0;         // the progress bar, finishedShown over the slot count
};
ButtonMarks Marks(const std::vector<DailyMissionObjc>& table, const std::vector<Slot>& slots);

// What taking the mission pays, bounded: coins to rewards::kMaxRewardCoins, boosters to
// kMaxRewardItems, nothing for a kind a mission cannot pay (Move5 or unknown).
int RewardAmount(const DailyMissionObjc& mission);

}  // namespace missions
}  // namespace ui
