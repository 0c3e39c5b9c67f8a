#pragma once
// The platform's analytics and attribution services. Here both are one local log: each
// event becomes one JSON line (which service, the name, the parameters with their
// types, the UTC time) appended to "analytics.jsonl" in the data folder, so a player,
// a test or a tool can read what the game reported. Without a data folder the lines
// are only kept in memory.
#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/Json.h"

namespace engine {

class Engine;

struct AnalyticsParam {
    std::string name;
    std::variant<std::string, double> value;  // a text or a number, as the service types them
};

class AnalyticsLog {
public:
    static constexpr const char* kFile = "analytics.jsonl";

    explicit AnalyticsLog(Engine& engine);

    // An analytics event: a name and zero or more typed parameters, in order.
    void LogEvent(const std::string& name, const std::vector<AnalyticsParam>& params = {});
    // An attribution event: a name and a map of texts.
    void TrackEvent(const std::string& name, const std::map<std::string, std::string>& values);

    // Every line written in this run, oldest first.
    const std::vector<Json>& Lines() const { return m_lines; }
    // The file the lines go to; empty without a data folder.
    const std::filesystem::path& Path() const { return m_path; }

    // Reads a log file back, one JSON object per line; a line that does not parse is
    // skipped with a log message (a crash may cut the last one short).
    static std::vector<Json> ReadFile(const std::filesystem::path& path);

private:
    void Write(Json line);

    Engine& m_engine;
    std::filesystem::path m_path;
    std::vector<Json> m_lines;
};

// The engine's analytics log (made on first use).
AnalyticsLog& AnalyticsOf(Engine& engine);

}  // namespace engine
