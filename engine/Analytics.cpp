/*
 * Builds one JSON object for each reported event and keeps it in memory and, if there is a data
 * folder, in a file. LogEvent and TrackEvent only shape their arguments; both end in Write, which
 * adds the time, appends the line to the file and then stores it in m_lines. ReadFile is separate
 * from that state and reads any such file back.
 */
#include "engine/Analytics.h"

#include <chrono>
#include <cstdio>
#include <fstream>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

namespace {

// "2026-12-26T16:45:25.123Z": UTC, to the millisecond.
std::string UtcText(UtcClock::TimePoint now) {
    using namespace std::chrono;
    // floor rounds towards the past, also before 1970, so the time of day left over is not
    // negative. Milliseconds are cut, not rounded: 25.1239 seconds prints as 25.123.
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{floor<milliseconds>(now - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

}  // namespace

AnalyticsLog::AnalyticsLog(Engine& engine) : m_engine(engine) {
    // The path is settled once, here. An empty m_path is what later tells Write to skip the file.
    if (!engine.options().dataDir.empty()) m_path = engine.options().dataDir / kFile;
}

void AnalyticsLog::LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params) {
    // A list of objects, not one object keyed by name, keeps the order of the parameters and lets
    // a name occur twice.
    Json list = Json::array();
    for (const AnalyticsParam& p : params) {
        Json param = Json::object();
        param["name"] = p.name;
        if (const auto* text = std::get_if<std::string>(&p.value)) {
            param["type"] = "text";
            param["value"] = *text;
        } else {
            // The variant holds a text or a double, so the get below cannot meet another type.
            param["type"] = "double";
            param["value"] = std::get<double>(p.value);
        }
        list.push_back(std::move(param));
    }
    Json line = Json::object();
    line["service"] = "analytics";
    line["name"] = name;
    line["params"] = std::move(list);
    Write(std::move(line));
}

void AnalyticsLog::TrackEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    Json map = Json::object();
    for (const auto& [key, value] : values) map[key] = value;
    Json line = Json::object();
    line["service"] = "attribution";
    line["name"] = name;
    line["values"] = std::move(map);
    Write(std::move(line));
}

void AnalyticsLog::Write(Json line) {
    line["time"] = UtcText(m_engine.utc().Now());
    if (!m_path.empty()) {
        // Appended and flushed line by line: a crash loses at most the line being written.
        std::ofstream out(m_path, std::ios::app);
        // A failed open and a failed write both leave the stream in a false state, so the one test
        // after this covers both. A failure only logs a warning, and the event is still kept in
        // memory.
        if (out) out << line.dump() << '\n';
        if (!out) Log::Warning("analytics: cannot write ", m_path.string());
    }
    // The move must stay after the dump above, which still needs the content of the line.
    m_lines.push_back(std::move(line));
}

// A file that cannot be opened gives an empty list, since the first getline already fails.
std::vector<Json> AnalyticsLog::ReadFile(const std::filesystem::path& path) {
    std::vector<Json> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty()) continue;
        // The last argument turns exceptions off: bad text comes back as a discarded value, which
        // the next test catches along with valid JSON that is no object, such as a bare number.
        Json line = Json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object()) {
            Log::Warning("analytics: skipped an unreadable line of ", path.string());
            continue;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

AnalyticsLog& AnalyticsOf(Engine& engine) { return engine.Service<AnalyticsLog>(); }

}  // namespace engine
