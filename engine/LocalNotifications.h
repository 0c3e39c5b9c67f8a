#pragma once
// The platform's local reminders. Here a stand-in: the pending reminders are the plan,
// written whole to "notifications.json" in the data folder at every change (a player
// or a test reads what would be shown, and when). Without a data folder the plan is
// only kept in memory.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Result.h"

namespace engine {

class Engine;

struct LocalReminder {
    std::chrono::seconds delay{0};  // from when it was scheduled
    UtcClock::TimePoint at;         // when it would show
    std::string text;
};

class LocalNotifications {
public:
    static constexpr const char* kFile = "notifications.json";

    explicit LocalNotifications(Engine& engine);

    void Schedule(std::chrono::seconds delay, const std::string& text);
    // Withdraws every pending reminder.
    void ClearAll();

    const std::vector<LocalReminder>& Pending() const { return m_pending; }
    const std::filesystem::path& Path() const { return m_path; }

private:
    void Write();

    Engine& m_engine;
    std::filesystem::path m_path;
    std::vector<LocalReminder> m_pending;
};

LocalNotifications& LocalNotificationsOf(Engine& engine);

}  // namespace engine
