#pragma once
// The attribution service as the game meets it: the reports it sends about where the
// install came from (the game uses none of them: each is only written to the log), and
// the purchase events the game sends it when a sale completes.
#include <string>

#include "core/HVSingleton.h"
#include "services/ServiceEvents.h"

namespace engine {
struct StoreProduct;
}

namespace services {

class AttributionManager : public core::HVSingleton<AttributionManager> {
public:
    void didReceiveConversionData(const std::string& text);
    void didReceiveConversionDataWithError(const std::string& text);
    void onAppOpenAttribution(const std::string& text);
    void onAppOpenAttributionFailure(const std::string& text);

    // The event of a completed sale: "af_subscribe" for the membership, "af_purchase"
    // for every other product. `price` is the price as plain decimal text ("0.99").
    static ServiceEvent PurchaseEvent(const std::string& productId, bool subscription, const std::string& price,
                                      const std::string& currency);
};

}  // namespace services
