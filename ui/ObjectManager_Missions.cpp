// The game-scene root's daily missions: the day step that starts them again after each
// UTC midnight, its countdown on the map, and the marks of the map's mission button.
#include "core/GameData.h"
#include "core/GameDataStoredValues.h"
#include "core/ObjectManager.h"
#include "core/Static.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/DailyMissions.h"
#include "ui/PopupController.h"
#include "ui/PopupDailyMission.h"
#include "ui/RewardRules.h"

namespace core {

// Starts a new mission day if the stored due time has come, and returns true only then. The wheel
// check, the mission check and the countdown all call it; the first to find the day due stores the
// next due time, which the later ones then read.
bool ObjectManager::DailyMissionDayStep(std::int64_t now) {
    GameData& data = *GameData::Instance();
    m_dailyMissionTime = GameData::ParseTime(data.DailyMissionTime());
    const ui::rewards::DayStep day = ui::rewards::CheckDay(m_dailyMissionTime, now);
    if (day.due) {
        // The reset and the next due time: a kill between them would reset again.
        const auto action = PlayerAction();
        data.ResetDailyMission();
        data.SetDailyMissionTime(std::to_string(day.nextDue));
        m_dailyMissionTime = day.nextDue;
    }
    // Calculated after the reset, so that it counts towards the new due time on a day that has
    // just begun.
    m_remainMissionTime = ui::rewards::SecondsLeft(m_dailyMissionTime, now);
    if (!day.due) return false;
    // An open list shows the new day at once.
    if (ui::PopupController* popups = ui::PopupController::Instance())
        if (auto* list = ui::PopupController::Shown<ui::PopupDailyMission>(popups->m_popupDailyMission)) list->Refresh();
    return true;
}

void ObjectManager::CheckDailyMission() {
    const engine::Weak<ObjectManager> self(this);
    Static::NowUtcTime([self](bool success, engine::UtcClock::TimePoint utc) {
        if (!self || !success) return;
        ObjectManager& r = *self;
        // A new day ends the old countdown so that the lines below start a fresh one. Otherwise a
        // running countdown is kept, and repeated calls do not pile up timers.
        if (r.DailyMissionDayStep(Static::NowTime(utc))) r.StopCheckMainMissionTime();
        if (!r.IsCoroutineRunning("coRemainMissionTimer"))
            r.StartCoroutine("coRemainMissionTimer", [](engine::Weak<ObjectManager> me) -> engine::Routine {
                // From the clock at each tick, so a clock that jumps ahead loses no day.
                while (me) {
                    const std::int64_t now = Static::NowTime();
                    me->m_remainMissionTime = ui::rewards::SecondsLeft(me->m_dailyMissionTime, now);
                    // This loop does not end at zero: the day step moves the due time on, and the
                    // next tick counts towards it.
                    if (me->m_remainMissionTime <= 0) {
                        me->DailyMissionDayStep(now);
                        me->CheckDailyMissionReward();
                    }
                    co_await engine::WaitSecondsRealtime{1};
                }
            }(self));
        r.CheckDailyMissionReward();
    });
}

void ObjectManager::StopCheckMainMissionTime() { StopCoroutine("coRemainMissionTimer"); }

void ObjectManager::CheckDailyMissionReward() {
    const ui::missions::ButtonMarks marks =
        ui::missions::Marks(m_dailyMissionObjc, ui::missions::ReadSlots(*GameData::Instance(), m_dailyMissionObjc.size()));
    if (m_dailyMissionChecker) m_dailyMissionChecker->SetActive(marks.redDot);
    if (engine::Animator* animator = m_dailyMissionAnimator.Get()) {
        animator->SetEnabled(marks.animate);
        if (!marks.animate) {
            engine::Transform& button = animator->transform();
            // The tween is killed before the scale is set, or it could overwrite the value.
            // Resetting to 1 is needed because a stopped animation can leave the button enlarged
            // or shrunk.
            engine().tweens().Kill(&button, true);
            button.SetLocalScale({1, 1, 1});
        }
    }
    CheckMainDailyMission();
}

// Reads the marks again instead of taking them from the caller, so it also works when called
// alone. With 2 of 3 slots finished the text is "2/3", and the bar takes its fill from the same
// marks.
void ObjectManager::CheckMainDailyMission() {
    const ui::missions::ButtonMarks marks =
        ui::missions::Marks(m_dailyMissionObjc, ui::missions::ReadSlots(*GameData::Instance(), m_dailyMissionObjc.size()));
    const int slots = static_cast<int>(m_dailyMissionObjc.size());
    if (m_textDailyMissionProgress)
        m_textDailyMissionProgress->SetText(std::to_string(marks.finishedShown) + "/" + std::to_string(slots));
    if (m_imageDailyMissionProgress) m_imageDailyMissionProgress->SetFillAmount(marks.fill);
}

}  // namespace core
