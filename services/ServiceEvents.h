#pragma once
// The events the game raises for the analytics and the attribution services. They
// leave through one sink, so tests can read what was raised; the default sink writes
// them to the platform's analytics log (engine/Analytics.h) of the running engine.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace services {

struct ServiceEvent {
    enum class Channel { Analytics, Attribution };
    Channel channel = Channel::Analytics;
    std::string name;
    std::vector<std::pair<std::string, std::string>> params;  // in the order sent
    // Analytics parameters whose value is sent as a number (the rest are texts).
    std::vector<std::string> numeric;
};

using ServiceEventSink = std::function<void(const ServiceEvent&)>;

// Writes the event to the log (Info) and to the analytics log of the current engine;
// the sink a service has until one is set.
void LogServiceEvent(const ServiceEvent& event);

}  // namespace services
