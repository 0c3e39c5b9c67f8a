/*
 * Reports the achievement for the level being played by finding it in one list and sending the id
 * at the same position in the other, so level 100, at index 2, sends the third id.
 */
#include "services/AchieveManager.h"

#include <algorithm>

#include "core/Define.h"
#include "core/Static.h"
#include "services/GameCenterManager.h"

namespace services {

AchieveManager::AchieveManager()
    : m_levelCheckerId(core::Define::ACHIEVEMENT_LEVEL_IDS.begin(), core::Define::ACHIEVEMENT_LEVEL_IDS.end()) {}

void AchieveManager::Awake() { _instance = this; }

void AchieveManager::OnDestroy() {
    if (_instance.Is(this)) _instance.Reset();
}

void AchieveManager::LevelChecker() {
    if (!GameCenterManager::HasInstance() || m_levelChecker.empty()) return;
    const int level = core::Static::Instance()->s_currentLevel;
    const auto it = std::find(m_levelChecker.begin(), m_levelChecker.end(), level);
    if (it == m_levelChecker.end()) return;
    // Positions pair up only while both lists have the same length; otherwise nothing is reported.
    if (m_levelChecker.size() != m_levelCheckerId.size()) return;
    GameCenterManager::Instance()->ProgressAchievement(
        m_levelCheckerId[static_cast<std::size_t>(it - m_levelChecker.begin())]);
}

}  // namespace services
