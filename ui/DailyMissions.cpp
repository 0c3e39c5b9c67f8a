#include "ui/DailyMissions.h"

namespace ui {

const std::vector<DailyMissionObjc>& ShippedDailyMissions() {
    using T = core::DailyMissionType;
    using K = BonusItemType;
    static const std::vector<DailyMissionObjc> missions = {
        {T::ClearNewLevel, 3, K::Coin, 100}, {T::GetStars, 5, K::Hammer, 1}, {T::WatchAds, 3, K::Coin, 150},
        {T::UseItem, 3, K::Bomb, 1},         {T::UseCoin, 1000, K::Line, 1}, {T::ClearAllMission, 5, K::Coin, 300},
    };
    return missions;
}

}  // namespace ui
