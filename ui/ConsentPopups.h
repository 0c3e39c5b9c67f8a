#pragma once
// The consent popups: the Korean terms (two check boxes, accepted once both are
// ticked), the European consent (one check box, an accept button that works only
// while the box is ticked, a privacy-policy link) and the question before consent is
// withdrawn. What the player chose reaches the advertising manager: accepting gives
// consent, withdrawing takes it back until the player accepts again.
#include <functional>

#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Toggle;
}  // namespace engine

namespace ui {

class StipulationPopup : public engine::Component {
public:
    static constexpr const char* kTemplate = "StipulationPopup";
    static constexpr const char* kAllowedKey = "StipulationAllowed";

    bool isAllow1 = false;
    bool isAllow2 = false;

    void OnToggle1(bool isOn);
    void OnToggle2(bool isOn);
    void CheckAllowed();
};

class StipulationPopupEU : public engine::Component {
public:
    static constexpr const char* kTemplate = "StipulationPopupEU";
    static constexpr engine::Color kOnColor{114 / 255.0f, 1.0f, 47 / 255.0f, 1};
    static constexpr engine::Color kOffColor{165 / 255.0f, 165 / 255.0f, 165 / 255.0f, 1};

    bool isAllow1 = false;
    engine::Weak<engine::Button> button;
    engine::Weak<engine::Image> image;
    engine::Weak<engine::Text> text;

    void OnToggle1(bool isOn);
    void CheckAllowed();
    void OnOk();
    void OnOpenUrl();

protected:
    // The accept button follows the box from the start: it cannot be pressed before
    // the box is ticked.
    void Start() override;
};

class WithdrawConsentPopup : public PopupCommon {
public:
    static constexpr const char* kTemplate = "WithdrawConsentPopup";
    engine::Weak<engine::Button> m_buttonYES;

    // Every earlier listener of the yes button goes; a tap runs `yes` only.
    void SetButtons(std::function<void()> yes);
};

// What the yes of the withdrawal question does unless its opener sets another answer:
// consent and the stored acceptance go, the question and the settings popup close,
// and the European consent popup opens again.
void WithdrawConsent(WithdrawConsentPopup* question);

void BuildStipulationPopup(engine::GameObject& root);
void BuildStipulationPopupEU(engine::GameObject& root);
void BuildWithdrawConsentPopup(engine::GameObject& root);

}  // namespace ui
