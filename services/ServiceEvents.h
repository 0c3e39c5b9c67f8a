#pragma once
// The events the advertising and store services raise for the analytics and the
// attribution services. They leave through one sink, so the analytics can be plugged
// in where they are built and tests can read what was raised.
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
};

using ServiceEventSink = std::function<void(const ServiceEvent&)>;

// Writes the event to the log (Info); the sink a service has until one is set.
void LogServiceEvent(const ServiceEvent& event);

}  // namespace services
