#pragma once
// What the stored state needs of the game-scene root (ObjectManager) and of the popup
// registry (PopupController): display refreshes, the released-level count, the daily-
// mission table and the mission-complete banner.
//
// Neither object exists yet when the stored state is built and used (the start-up
// scene, tests), and the game's rule is to skip a step whose object is absent. So the
// root fills in this link when it is created, passing its own life token; once the root
// is destroyed the token reads dead and every step below is skipped again. Until that
// work lands, nothing fills it in and Present() is false.
#include <functional>
#include <vector>

#include "core/StaticTypes.h"
#include "engine/Lifetime.h"

namespace core {

// One row of the scene's daily-mission table (`ObjectManager.m_dailyMissionObjc`).
struct DailyMissionRow {
    DailyMissionType m_missionType = DailyMissionType::ClearNewLevel;
    int m_missionCount = 0;  // the goal
};

struct SceneRootLink {
    engine::LifeRef root;  // the game-scene root's life

    std::function<void()> setTextCoin;
    std::function<void()> setTextItemCount;  // also sets the free flags for the level
    std::function<void()> setTextStarCount;
    int m_releaseMapCount = 1600;
    std::function<std::vector<DailyMissionRow>()> dailyMissions;
    std::function<void()> checkDailyMissionReward;

    // The popup registry's mission-complete banner: shows the slot's completion text
    // with the goal. Filled in by PopupController with its own life token.
    engine::LifeRef popups;
    std::function<void(int index, int goal)> showMissionComplete;

    bool Present() const { return root.Alive(); }
    bool PopupsPresent() const { return popups.Alive() && static_cast<bool>(showMissionComplete); }
};

}  // namespace core
