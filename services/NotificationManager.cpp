#include "services/NotificationManager.h"

#include "core/GameData.h"
#include "core/Static.h"
#include "engine/Engine.h"
#include "engine/LocalNotifications.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace services {

void NotificationManager::Start() {
    // The local stand-in needs no registration; the pending plan of an earlier run
    // stays until the next pause replaces it.
    engine::Log::Info("notifications: ready");
}

std::vector<NotificationManager::Reminder> NotificationManager::BuildPlan(const std::string& dailyBonusTime,
                                                                          std::int64_t now) {
    const engine::Localization& terms = engine::Localization::Of(engine());
    std::vector<Reminder> plan;
    const std::int64_t left = core::GameData::ParseTime(dailyBonusTime) - now;
    if (left > 0) plan.push_back({std::chrono::seconds(left), terms.Get("Push_Desc1")});
    const std::string texts[] = {terms.Get("Push_Desc2"), terms.Get("Push_Desc3"), terms.Get("Push_Desc4")};
    for (int days : kOffsetDays)
        plan.push_back({std::chrono::days(days), texts[engine().random().Range(0, 3)]});
    return plan;
}

void NotificationManager::SetNotifications() {
    // The plan replaces the one before: every pause would otherwise add seven more.
    ClearAllNotifications();
    core::GameData* data = core::GameData::Instance();
    for (const Reminder& r : BuildPlan(data ? data->DailyBonusTime() : "0", core::Static::NowTime()))
        ScheduleLocalNotification(r.delay, r.text);
}

void NotificationManager::ClearAllNotifications() { engine::LocalNotificationsOf(engine()).ClearAll(); }

void NotificationManager::ScheduleLocalNotification(std::chrono::seconds delay, const std::string& message) {
    engine::LocalNotificationsOf(engine()).Schedule(delay, message);
}

}  // namespace services
