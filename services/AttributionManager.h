#pragma once
// Receives the attribution service's reports about where the install came from. The
// game uses none of them: each is only written to the log.
#include <string>

#include "core/HVSingleton.h"

namespace services {

class AttributionManager : public core::HVSingleton<AttributionManager> {
public:
    void didReceiveConversionData(const std::string& text);
    void didReceiveConversionDataWithError(const std::string& text);
    void onAppOpenAttribution(const std::string& text);
    void onAppOpenAttributionFailure(const std::string& text);
};

}  // namespace services
