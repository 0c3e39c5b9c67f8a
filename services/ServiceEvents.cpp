#include "services/ServiceEvents.h"

#include "engine/Log.h"

namespace services {

void LogServiceEvent(const ServiceEvent& event) {
    std::string line = event.channel == ServiceEvent::Channel::Analytics ? "analytics: " : "attribution: ";
    line += event.name;
    for (const auto& [key, value] : event.params) line += " " + key + "=" + value;
    engine::Log::Info(line);
}

}  // namespace services
