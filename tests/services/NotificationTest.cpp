// The reminder plan: the daily-bonus reminder only while the bonus is ahead, six at
// fixed offsets, written to the data folder; every pause replaces the plan.
#include <gtest/gtest.h>

#include <fstream>

#include "core/GameData.h"
#include "engine/AppState.h"
#include "engine/Clock.h"
#include "engine/Json.h"
#include "engine/LocalNotifications.h"
#include "engine/Localization.h"
#include "services/NotificationManager.h"
#include "tests/services/OnlineFixture.h"

namespace online_test {
namespace {

using services::NotificationManager;

class NotificationTest : public OnlineScene {};

TEST_F(NotificationTest, TheBonusReminderComesOnlyWhileTheBonusIsAhead) {
    Load();
    NotificationManager& m = *NotificationManager::Instance();
    const auto ahead = m.BuildPlan("1000", 400);
    ASSERT_EQ(ahead.size(), 7u);
    EXPECT_EQ(ahead[0].delay, std::chrono::seconds(600));
    EXPECT_EQ(ahead[0].text, engine::Localization::Of(e).Get("Push_Desc1"));
    for (const std::string due : {"400", "0", "not a time"}) {
        const auto plan = m.BuildPlan(due, 400);
        ASSERT_EQ(plan.size(), 6u) << due;
        for (std::size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].delay, std::chrono::days(NotificationManager::kOffsetDays[i]));
            EXPECT_NE(plan[i].text, engine::Localization::Of(e).Get("Push_Desc1"));
        }
    }
}

TEST_F(NotificationTest, PausingTwiceLeavesOnePlanInTheDataFolder) {
    // A still clock: on the wall clock a second can tick between setting the bonus and
    // planning, and the first delay reads 3599.
    e.SetUtcClock(std::make_unique<engine::ManualUtcClock>(std::chrono::system_clock::now()));
    Load();
    core::GameData::Instance()->SetDailyBonusTime(std::to_string(core::Static::NowTime() + 3600));
    engine::AppState::Of(e).SetPaused(true);
    engine::AppState::Of(e).SetPaused(false);
    engine::AppState::Of(e).SetPaused(true);
    EXPECT_EQ(engine::LocalNotificationsOf(e).Pending().size(), 7u);
    std::ifstream in(dir / engine::LocalNotifications::kFile);
    ASSERT_TRUE(in);
    const engine::Json plan = engine::Json::parse(in);
    ASSERT_EQ(plan["reminders"].size(), 7u);
    EXPECT_EQ(plan["reminders"][0]["delay_seconds"], 3600);
    EXPECT_EQ(plan["reminders"][6]["delay_seconds"], 28 * 86400);
}

}  // namespace
}  // namespace online_test
