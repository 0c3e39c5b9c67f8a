/*
 * Works out what the mission rows and the map's mission button show from the mission table and the
 * stored values. ReadSlots takes a snapshot of the stored state and the rules judge that snapshot,
 * so it has to be read again after a value changes. The clear-all mission is the special case
 * throughout: its progress is the number of finished slots, not a counter of its own.
 */
#include "ui/DailyMissions.h"

#include <algorithm>

#include "core/GameData.h"

namespace ui {

const std::vector<DailyMissionObjc>& ShippedDailyMissions() {
    using T = core::DailyMissionType;
    using K = BonusItemType;
    // The order matters: a row's index is the slot number its progress is stored under.
    static const std::vector<DailyMissionObjc> missions = {
        {T::ClearNewLevel, 3, K::Coin, 100}, {T::GetStars, 5, K::Hammer, 1}, {T::WatchAds, 3, K::Coin, 150},
        {T::UseItem, 3, K::Bomb, 1},         {T::UseCoin, 1000, K::Line, 1}, {T::ClearAllMission, 5, K::Coin, 300},
    };
    return missions;
}

namespace missions {

namespace {

// A slot missing from either list counts as not reached.
bool Reached(const std::vector<DailyMissionObjc>& table, const std::vector<Slot>& slots, std::size_t i) {
    return i < table.size() && i < slots.size() && slots[i].progress >= table[i].m_missionCount;
}

}  // namespace

std::vector<Slot> ReadSlots(const core::GameData& data, std::size_t count) {
    std::vector<Slot> slots(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        slots[i].progress = data.GetDailyMission(index);
        slots[i].shown = data.ShowDailyMission(index) > 0;
        slots[i].taken = data.GetDailyMissionReward(index) != 0;
    }
    return slots;
}

// The clear-all slot is visited too, but its counter stays at 0, below its goal of 5, so the
// shipped table gives 5 at most.
int FinishedCount(const std::vector<DailyMissionObjc>& table, const std::vector<Slot>& slots) {
    int finished = 0;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (Reached(table, slots, i)) ++finished;
    return finished;
}

int RowProgress(const std::vector<DailyMissionObjc>& table, const std::vector<Slot>& slots, int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= table.size()) return 0;
    if (table[static_cast<std::size_t>(slot)].m_missionType == core::DailyMissionType::ClearAllMission)
        return FinishedCount(table, slots);
    return static_cast<std::size_t>(slot) < slots.size() ? slots[static_cast<std::size_t>(slot)].progress : 0;
}

// Goes through RowProgress, so the clear-all reward opens when five slots are finished, although
// its own counter is still 0.
bool Claimable(const std::vector<DailyMissionObjc>& table, const std::vector<Slot>& slots, int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= table.size() || static_cast<std::size_t>(slot) >= slots.size())
        return false;
    const auto i = static_cast<std::size_t>(slot);
    return RowProgress(table, slots, slot) >= table[i].m_missionCount && !slots[i].taken;
}

ButtonMarks Marks(const std::vector<DailyMissionObjc>& table, const std::vector<Slot>& slots) {
    ButtonMarks m;
    const int count = static_cast<int>(table.size());
    for (int i = 0; i < count && i < static_cast<int>(slots.size()); ++i) {
        const Slot& s = slots[static_cast<std::size_t>(i)];
        if (s.shown) ++m.completed;
        // The last mission has no banner of its own; its reward waits once the others
        // are done, and the dot says so as it does for theirs.
        const bool clearAll = table[static_cast<std::size_t>(i)].m_missionType == core::DailyMissionType::ClearAllMission;
        if ((s.shown && !s.taken) || (clearAll && Claimable(table, slots, i))) m.redDot = true;
    }
    // The clear-all mission has no banner, hence the minus one: with six missions the animation
    // stops at five banners.
    m.animate = m.completed < count - 1;
    m.finishedShown = rewards::FinishedShown(FinishedCount(table, slots));
    // Five finished missions are shown as six, so the bar is full at 6 / 6 = 1. An empty table
    // gives 0 rather than a division by zero.
    m.fill = count > 0 ? std::clamp(static_cast<float>(m.finishedShown) / static_cast<float>(count), 0.0f, 1.0f) : 0;
    return m;
}

// A booster count of 150 pays 99 and a negative one pays 0. A value outside the enum matches no
// case and ends at the final 0.
int RewardAmount(const DailyMissionObjc& mission) {
    switch (mission.m_rewardItemType) {
        case BonusItemType::Coin: return rewards::ClampRewardCoins(mission.m_rewardCount);
        case BonusItemType::Hammer:
        case BonusItemType::Line:
        case BonusItemType::Star:
        case BonusItemType::Shuffle:
        case BonusItemType::Bomb: return std::clamp(mission.m_rewardCount, 0, kMaxRewardItems);
        case BonusItemType::Move5: break;
    }
    return 0;
}

}  // namespace missions
}  // namespace ui
