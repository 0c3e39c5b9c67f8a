#pragma once
// The map screen: its canvas component runs the start-up chain once per load of the
// game scene (the day-1 return count, consent, the title and, after Play, the daily
// offers one after another, each only once the popup before it has closed) and
// carries the map's free-coin, membership and package-sale buttons. Also here: the
// title popup, the terms note of English-language players, the address-opening
// component of the map canvas, and the builder of the whole map screen.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace core {
class ObjectManager;
}
namespace engine {
class Button;
class Engine;
class GameObject;
}  // namespace engine

namespace ui {

class CanvasMapUi : public engine::Component {
public:
    static constexpr const char* kAppOpenCountKey = "AppOpenCount";

    engine::Weak<engine::Button> m_buttonFreeCoin;
    engine::Weak<engine::GameObject> m_buttonEvent;  // the package-sale button

    // The steps after the title, in chain order. `now` is the time service's answer.
    void OnShowFirstPopup(bool success, engine::UtcClock::TimePoint now);
    void ShowMemberShipBonus(bool success, engine::UtcClock::TimePoint now);
    void ShowDailyBonus();
    void ShowEvents();
    void ShowPopupNoAdsEvent(engine::UtcClock::TimePoint now, std::function<void()> callback);
    void ShowPopupPackageEvent(engine::UtcClock::TimePoint now, bool ignoreTime,
                               std::function<void(bool isBought)> callback);

    // Map buttons.
    void OnShowMemberShip();
    void OnShowPackageEvent();
    void GetFreeCoin();

    // The chain's progress, for the log and tests: the last step reached.
    const std::string& lastStep() const { return m_lastStep; }

    // The end of a sale dated yyyyMMdd (00:00:00 UTC at the start of that date) in
    // game-clock seconds; empty when the text is not such a date.
    static std::optional<std::int64_t> SaleEnd(const std::string& yyyymmdd);
    // The next UTC midnight after `now`, in game-clock seconds.
    static std::int64_t NextUtcMidnight(engine::UtcClock::TimePoint now);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void RecordDayOneReturn();
    // Opens the first bonus of a membership just bought; `then` runs when it closes (at
    // once without the popup).
    void OpenFirstMemberBonus(std::function<void()> then);
    void OnPlay();
    // Runs `step` once no popup is up (at once when none is).
    void WhenNoPopup(std::function<void()> step);
    void Step(const std::string& name);

    bool m_played = false;
    std::string m_lastStep;
};

// The title popup (not a popup of the back-key list).
class PopupMain : public engine::Component {
public:
    static constexpr const char* kTemplate = "PopupMain";
    engine::Weak<engine::Button> m_playButton;

    // Every earlier tap listener goes; a tap plays the click and then `play`.
    void SetPlayButton(std::function<void()> play);
};

// The terms note: shown only on English-language systems.
class ByProceeding : public engine::Component {
public:
    std::string TermsOfService;
    std::string PrivacyPolicy;
    void OnClickTermsOfService();
    void OnClickPrivacyPolicy();

protected:
    void Awake() override;
};

// Address opening of the map canvas.
class CanvasLevel : public engine::Component {
public:
    void OpenUrl(const std::string& url);
    void OpenFacebookPage();
    void InitScrollLevel() {}
};

// Builds the map screen on `canvasMap`: the counters bar, the world map, the booster
// row, the free-coin and gift buttons, and the title popup's holder on `canvasPopup`.
// Wires the root's map fields and the stored state's counter refreshes.
void BuildMapScreen(engine::Engine& engine, core::ObjectManager& root, engine::GameObject* canvasMap,
                    engine::GameObject* canvasPopup);

}  // namespace ui
