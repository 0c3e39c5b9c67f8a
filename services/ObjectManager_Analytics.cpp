#include "core/ObjectManager.h"
#include "services/ServiceEvents.h"

namespace core {

void ObjectManager::AnalyticsLogEvent(const std::string& catagory, const std::string& actionName,
                                      const std::string& label, std::int64_t value) {
    (void)value;  // every caller passes 0; the services take no value with these events
    services::ServiceEvent event{services::ServiceEvent::Channel::Analytics, catagory, {}, {}};
    if (!actionName.empty() || !label.empty()) event.params.emplace_back(actionName, label);
    services::LogServiceEvent(event);
}

}  // namespace core
