#pragma once
// What a player sees of the local advertisement network and store in the window: a
// full-screen panel titled as an advertisement with its countdown and a close button
// (a video closed before its end pays nothing), the banner strip along the bottom,
// the purchase confirmation ("Buy ... for ...?" with Buy and Cancel), and the store's
// messages. All in the screens' one look, on a canvas above every screen, kept across
// scene loads.
#include <functional>
#include <string>

#include "engine/AdNetworkStandIn.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/StoreStandIn.h"

namespace engine {
class Engine;
class GameObject;
class Text;
}  // namespace engine

namespace services {

class AdsScreen : public engine::Component, public engine::AdPresenter, public engine::StorePresenter {
public:
    static constexpr int kSortingOrder = 200;  // above the screen-change cover
    static constexpr float kBannerHeight = 110;
    static constexpr const char* kAdTitle = "Advertisement";

    // Made once per engine and handed to the stand-ins of the network and the store
    // (another network or store brings its own screens).
    static AdsScreen* Install(engine::Engine& engine);

    void PresentFullScreen(const FullScreen& ad, std::function<void(bool watchedToEnd)> closed) override;
    void SetBannerVisible(bool visible) override;
    void ConfirmPurchase(const engine::StoreProduct& product, std::function<void(bool buy)> answer) override;
    // A short notice over everything, as the screens show theirs.
    void ShowMessage(const std::string& message);

    // --- what tests look at ---
    bool FullScreenShown() const { return static_cast<bool>(m_fullScreen); }
    bool BannerShown() const;
    bool ConfirmationShown() const { return static_cast<bool>(m_confirm); }
    // Presses of the panels' buttons, as a player's click would.
    bool CloseFullScreen();
    bool AnswerConfirmation(bool buy);
    bool ClickBanner();
    std::string CountdownText() const;
    std::string ConfirmationText() const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void EndFullScreen();
    void EndConfirmation(bool buy);

    engine::Weak<engine::GameObject> m_fullScreen;
    engine::Weak<engine::Text> m_countdown;
    std::function<void(bool)> m_closed;
    bool m_rewarded = false;
    float m_remaining = 0;
    std::uint64_t m_adNumber = 0;

    engine::Weak<engine::GameObject> m_banner;
    engine::Weak<engine::GameObject> m_confirm;
    engine::Weak<engine::Text> m_confirmText;
    std::function<void(bool)> m_answer;
};

}  // namespace services
