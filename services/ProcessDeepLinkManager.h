#pragma once
// Links that open the game: the launch link and links that arrive while it runs. A
// link may open one of four popups or start the current level, nothing else: its
// query ("?key=value") is compared with that fixed table and any other text does
// nothing. A link acts only on the map screen (not during a level, in the editor or
// while the screen changes), each delivery at most once; the free spin a link may
// offer is given once per installation: it is offered again until the player spins it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/HVSingleton.h"

namespace engine {
class GameObject;
}

namespace services {

class ProcessDeepLinkManager : public core::HVSingleton<ProcessDeepLinkManager> {
public:
    // Stored once the free spin of a link was offered (1).
    static constexpr const char* kFreeSpinTakenKey = "DeepLinkFreeSpinTaken";
    // Longer links are refused unread.
    static constexpr std::size_t kMaxLinkLength = 2048;

    struct Query {
        std::string key, value;
    };
    // The key and value of a link: the text between the first "?" and the next, split
    // at "=" (the value ends at a second "="). Empty when there is no such pair.
    static std::optional<Query> ParseQuery(const std::string& url);

    std::function<void(bool)> m_actionCallback;
    bool m_isInit = false;

    // The wheel's free-spin offer: given the opened wheel popup, makes it offer one free
    // spin (true when it did) and calls `spent` once when the player uses it. Unset, the
    // lucky wheel's own offer is made (ui::OfferLinkFreeSpin).
    using FreeSpinOffer = std::function<bool(engine::GameObject* popup, std::function<void()> spent)>;
    FreeSpinOffer m_offerFreeSpin;

    // The start-up chain's step: `callback(true)` when the chain may go on, false when a
    // link started a level. Answers exactly once per call; the launch link acts only
    // at the first call of the run.
    void Init(std::function<void(bool)> callback);
    void OnDeepLinkActivated(const std::string& url);
    void ShowPopup(const std::string& eventName);
    void DoEvent(const std::string& eventName);

protected:
    void OnDestroy() override;

private:
    void Answer(bool goOn);
    // True when the map screen is shown and no screen change runs.
    static bool OnMapScreen();

    std::uint64_t m_subscription = 0;
    bool m_launchHandled = false;
    bool m_answered = false;
};

}  // namespace services
