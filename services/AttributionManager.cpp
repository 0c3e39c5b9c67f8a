/*
 * Writes the attribution service's reports to the log as single lines and builds the event that
 * describes a sale. The class keeps no state, and PurchaseEvent only returns the event; passing it
 * on is the caller's part.
 */
#include "services/AttributionManager.h"

#include "engine/Log.h"

namespace services {

namespace {

// The service's text is outside input: one log line, control characters as spaces.
void Write(const char* what, std::string text) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, compare
    // below 0x20 and be turned into spaces.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    engine::Log::Info("attribution: ", what, ": ", text);
}

}  // namespace

void AttributionManager::didReceiveConversionData(const std::string& text) { Write("conversion data", text); }
void AttributionManager::didReceiveConversionDataWithError(const std::string& text) { Write("conversion data error", text); }
void AttributionManager::onAppOpenAttribution(const std::string& text) { Write("app open", text); }
void AttributionManager::onAppOpenAttributionFailure(const std::string& text) { Write("app open failure", text); }

// The parameter sets differ: only a subscription carries "renewal", only a purchase carries a
// quantity. The price text passes through unchanged, so "0.99" arrives as "0.99".
ServiceEvent AttributionManager::PurchaseEvent(const std::string& productId, bool subscription, const std::string& price,
                                               const std::string& currency) {
    ServiceEvent event;
    event.channel = ServiceEvent::Channel::Attribution;
    if (subscription) {
        event.name = "af_subscribe";
        event.params = {{"af_revenue", price}, {"af_currency", currency}, {"af_content_id", productId}, {"renewal", "true"}};
    } else {
        event.name = "af_purchase";
        event.params = {{"af_content_id", productId}, {"af_currency", currency}, {"af_quantity", "1"}, {"af_revenue", price}};
    }
    return event;
}

}  // namespace services
