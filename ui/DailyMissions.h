#pragma once
// The six daily missions of the game scene: slot i is the mission of type i, with its
// goal and reward. The last one is done when the other five are (its goal is at most 5).
#include <vector>

#include "core/StaticTypes.h"
#include "ui/RewardRules.h"

namespace ui {

struct DailyMissionObjc {
    core::DailyMissionType m_missionType = core::DailyMissionType::ClearNewLevel;
    int m_missionCount = 1;  // the goal
    BonusItemType m_rewardItemType = BonusItemType::Coin;
    int m_rewardCount = 0;
};

const std::vector<DailyMissionObjc>& ShippedDailyMissions();

}  // namespace ui
