/*
 * Pairs the template names of the reward popups with the functions that build them and hands each
 * pair to the engine. No popup is built here; the builders are only passed on.
 */
#include "ui/RewardPopups.h"

#include "engine/Engine.h"
#include "ui/PopupCheckInBonus.h"
#include "ui/PopupDailyMission.h"
#include "ui/PopupLuckyWheel.h"
#include "ui/PopupLuckyWheelContinue.h"
#include "ui/PopupMemberShipBonus.h"
#include "ui/PopupTolvane.h"
#include "ui/PopupStarGiftBox.h"

namespace ui {

// The name comes from the type's own kTemplate, so it is written in one place. The builders are
// interchangeable to the compiler, so a name paired with another popup's builder would go
// unnoticed here.
void RegisterRewardPopups(engine::Engine& e) {
    e.RegisterTemplate(engine::Template{PopupCheckInBonus::kTemplate, BuildPopupCheckInBonus});
    e.RegisterTemplate(engine::Template{PopupLuckyWheel::kTemplate, BuildPopupLuckyWheel});
    e.RegisterTemplate(engine::Template{PopupLuckyWheelContinue::kTemplate, BuildPopupLuckyWheelContinue});
    e.RegisterTemplate(engine::Template{PopupSpinReward::kTemplate, BuildPopupSpinReward});
    e.RegisterTemplate(engine::Template{PopupStarGiftBox::kTemplate, BuildPopupStarGiftBox});
    e.RegisterTemplate(engine::Template{PopupBonusFor3Star::kTemplate, BuildPopupBonusFor3Star});
    e.RegisterTemplate(engine::Template{PopupMemberShipBonus::kTemplate, BuildPopupMemberShipBonus});
    e.RegisterTemplate(engine::Template{PopupTolvane::kTemplate, BuildPopupTolvane});
    e.RegisterTemplate(engine::Template{DailyMissionList::kTemplate, BuildDailyMissionList});
    e.RegisterTemplate(engine::Template{PopupDailyMission::kTemplate, BuildPopupDailyMission});
}

}  // namespace ui
