/*
 * Writes each event as one readable log line and, when an engine is running, passes it on to that
 * engine's analytics log, with typed parameters for analytics and plain texts for attribution.
 */
#include "services/ServiceEvents.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "engine/Analytics.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace services {

namespace {

// A name listed in event.numeric is sent as a number only if its whole text parses: "12.5" does,
// while "12abc" and an empty text log a warning and go out as text, so the parameter is not lost.
engine::AnalyticsParam Typed(const ServiceEvent& event, const std::string& name, const std::string& value) {
    const bool number = std::find(event.numeric.begin(), event.numeric.end(), name) != event.numeric.end();
    if (number) {
        double d = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), d);
        if (ec == std::errc() && end == value.data() + value.size()) return {name, d};
        engine::Log::Warning("analytics: ", event.name, " ", name, " is not a number: ", value);
    }
    return {name, value};
}

}  // namespace

void LogServiceEvent(const ServiceEvent& event) {
    const bool analytics = event.channel == ServiceEvent::Channel::Analytics;
    std::string line = analytics ? "analytics: " : "attribution: ";
    line += event.name;
    for (const auto& [key, value] : event.params) line += " " + key + "=" + value;
    engine::Log::Info(line);

    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    engine::AnalyticsLog& log = engine::AnalyticsOf(*e);
    if (analytics) {
        std::vector<engine::AnalyticsParam> params;
        for (const auto& [key, value] : event.params) params.push_back(Typed(event, key, value));
        log.LogEvent(event.name, params);
    } else {
        // The map holds one value per key and sorts by key, so the order of event.params does not
        // survive on this channel.
        std::map<std::string, std::string> values(event.params.begin(), event.params.end());
        log.TrackEvent(event.name, values);
    }
}

}  // namespace services
