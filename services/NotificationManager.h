#pragma once
// The reminders that bring the player back: one at the daily-bonus time when that is
// still ahead, and six at 3, 5, 7, 14, 21 and 28 days with a text drawn from three.
// The plan is made when the game pauses or quits; each new plan replaces the one
// before, so reminders never pile up.
#include <chrono>
#include <string>
#include <vector>

#include "core/HVSingleton.h"

namespace services {

class NotificationManager : public core::HVSingleton<NotificationManager> {
public:
    static constexpr int kOffsetDays[] = {3, 5, 7, 14, 21, 28};

    struct Reminder {
        std::chrono::seconds delay;
        std::string text;
    };
    // The plan for the daily-bonus due time `dailyBonusTime` (game-clock seconds as
    // text) at game-clock `now`.
    std::vector<Reminder> BuildPlan(const std::string& dailyBonusTime, std::int64_t now);

    void SetNotifications();
    void ClearAllNotifications();
    void ScheduleLocalNotification(std::chrono::seconds delay, const std::string& message);

protected:
    void Start() override;
};

}  // namespace services
