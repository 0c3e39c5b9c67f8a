/*
 * Keeps the scheduled reminders in a list and mirrors that list to a JSON file. Schedule and
 * ClearAll change the list first and then call Write, which puts the whole document into a
 * temporary file and renames it over the real one. A failed write is only logged, so the list in
 * memory can be ahead of the file until a later change writes it again.
 */
#include "engine/LocalNotifications.h"

#include <fstream>
#include <system_error>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace engine {

LocalNotifications::LocalNotifications(Engine& engine) : m_engine(engine) {
    if (!engine.options().dataDir.empty()) m_path = engine.options().dataDir / kFile;
}

void LocalNotifications::Schedule(std::chrono::seconds delay, const std::string& text) {
    // The clock is cut to whole seconds before the delay is added: at 100.7 s, a delay of 60 s is
    // due at 160.
    const auto now = std::chrono::time_point_cast<std::chrono::seconds>(m_engine.utc().Now());
    m_pending.push_back({delay, now + delay, text});
    Write();
}

void LocalNotifications::ClearAll() {
    m_pending.clear();
    Write();
}

void LocalNotifications::Write() {
    if (m_path.empty()) return;
    Json plan = Json::object();
    Json list = Json::array();
    for (const LocalReminder& r : m_pending) {
        Json item = Json::object();
        item["delay_seconds"] = r.delay.count();
        item["at_unix"] = std::chrono::duration_cast<std::chrono::seconds>(r.at.time_since_epoch()).count();
        item["text"] = r.text;
        list.push_back(std::move(item));
    }
    plan["reminders"] = std::move(list);
    // Written beside and renamed over: a reader never sees half a plan.
    const std::filesystem::path temp = m_path.string() + ".tmp";
    {
        // The stream has its own block so that its destructor closes the file before the rename.
        std::ofstream out(temp, std::ios::trunc);
        out << plan.dump(1) << '\n';
        if (!out) {
            Log::Warning("notifications: cannot write ", temp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, m_path, ec);
    if (ec) Log::Warning("notifications: cannot write ", m_path.string(), ": ", ec.message());
}

LocalNotifications& LocalNotificationsOf(Engine& engine) { return engine.Service<LocalNotifications>(); }

}  // namespace engine
