/*
 * Calls PlayClick, then has the shared GameCenterManager instance show the achievements.
 */
#include "ui/AchievementButton.h"

#include "services/GameCenterManager.h"
#include "ui/PopupCommon.h"

namespace ui {

void ButtonGameCenter::OnShowAchievement() {
    PlayClick();
    services::GameCenterManager::Instance()->ShowAchieveMent();
}

}  // namespace ui
