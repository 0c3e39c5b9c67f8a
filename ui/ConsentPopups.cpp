/*
 * Builds the panels that ask for consent and carries the player's answers to the stored flags and
 * the advertising manager. A builder adds the popup component to the given root, lays out the
 * panel and wires its controls to the component through weak references. A tick runs OnToggle1 or
 * OnToggle2, which notes the state and calls CheckAllowed: the Korean terms are accepted right
 * there, while the European popup only refreshes its button and waits for OnOk. Withdrawing clears
 * the European acceptance and brings that popup back, so the same path can be walked again.
 */
#include "ui/ConsentPopups.h"

#include "core/GameData.h"
#include "core/ObjectManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/AdsManager.h"
#include "ui/Look.h"
#include "ui/PopupController.h"
#include "ui/Terms.h"

namespace ui {

namespace {

using engine::GameObject;
using engine::Vec2;

// The parent object goes inactive, not the popup itself, so activating the parent again is enough
// to show the popup once more. A popup without a parent stays open.
void CloseHolderOf(engine::Component& popup) {
    if (engine::Transform* parent = popup.transform().parent()) parent->gameObject().SetActive(false);
}

// The player's choice for the advertising manager, when it runs.
void TellAds(bool consent) {
    // The callers write the stored flag before they come here, so a missing manager does not stop
    // the answer from being recorded.
    if (services::AdsManager::HasInstance()) services::AdsManager::Instance()->SetConsent(consent);
}

// A tick box with its line of text beside it; the toggle's graphic is the tick.
engine::Toggle* MakeCheckBox(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& text,
                             Vec2 at, Vec2 size) {
    GameObject* row = look::Widget(e, name, parent, {0.5f, 1}, at, size);
    // The fully transparent image gives the whole row a surface for taps, so the player need not
    // hit the small box. The box's own pictures turn raycastTarget off to leave the tap to the
    // row.
    auto* hit = row->AddComponent<engine::Image>();
    hit->color = {1, 1, 1, 0};
    const float box = 56;
    GameObject* frame = look::Widget(e, "Box", row, {0, 0.5f}, {box / 2 + 4, 0}, {box, box});
    look::Box(frame, look::palette::kPanelEdge)->raycastTarget = false;
    GameObject* well = look::Fill(e, "Well", frame, 5);
    look::Box(well, look::palette::kInset)->raycastTarget = false;
    GameObject* tick = look::Fill(e, "Tick", well, 6);
    engine::Image* mark = look::Box(tick, look::palette::kPrimary);
    mark->raycastTarget = false;
    GameObject* label = engine::CreateUiObject(e, "Text", row);
    auto* rt = label->GetComponent<engine::RectTransform>();
    rt->Stretch();
    // The box is centred at 56 / 2 + 4 = 32 and ends at 60; the text starts at 78, which leaves a
    // gap of 18.
    rt->SetOffsetMin({box + 22, 0});
    rt->SetOffsetMax({0, 0});
    look::Label(e, label, text, look::Type::Body, look::palette::kTextDark, engine::Alignment::MiddleLeft);
    auto* toggle = row->AddComponent<engine::Toggle>();
    toggle->graphic = mark;
    // Starts unticked without an event, matching the popups' flags, which start false as well.
    toggle->SetIsOnWithoutNotify(false);
    return toggle;
}

}  // namespace

// ---- Korean terms ---------------------------------------------------------------------

void StipulationPopup::OnToggle1(bool isOn) {
    isAllow1 = isOn;
    CheckAllowed();
}

// The boxes may be ticked in either order. Unticking one clears its flag again, so both have to be
// ticked at the same moment for the terms to count as accepted.
void StipulationPopup::OnToggle2(bool isOn) {
    isAllow2 = isOn;
    CheckAllowed();
}

// Runs after every change of a box and does nothing until both flags are set; from then on one
// call stores, reports and closes.
void StipulationPopup::CheckAllowed() {
    if (!isAllow1 || !isAllow2) return;
    engine::KeyValueStore& store = engine().store();
    store.SetInt(kAllowedKey, 1);
    // A failed save is only logged: the consent still reaches the advertising manager and the
    // popup still closes.
    if (auto saved = store.Save(); !saved) engine::Log::Warning(kAllowedKey, ": ", saved.error());
    TellAds(true);
    CloseHolderOf(*this);
}

// ---- European consent -----------------------------------------------------------------

void StipulationPopupEU::Start() { CheckAllowed(); }

void StipulationPopupEU::OnToggle1(bool isOn) {
    isAllow1 = isOn;
    CheckAllowed();
}

// Unlike the Korean popup's method of the same name, this one records nothing; it only makes the
// button's colour, state and label follow the box. Each widget is tested by itself, so a missing
// one does not keep the others from being updated.
void StipulationPopupEU::CheckAllowed() {
    if (image) image->color = isAllow1 ? kOnColor : kOffColor;
    if (button) button->interactable = isAllow1;
    if (text) look::SetLabel(text.Get(), isAllow1 ? "ACCEPTED" : "I ACCEPT");
}

void StipulationPopupEU::OnOk() {
    // The button is only live while the box is ticked; a press that slips past it
    // (a script, a stale tap) records nothing.
    if (!isAllow1) return;
    // Recorded before the popup closes. TellAds(true) here is the counterpart of the
    // TellAds(false) in WithdrawConsent.
    core::GameData::Instance()->SetIsAcceptedStipulationEU(true);
    TellAds(true);
    CloseHolderOf(*this);
}

// Leaves the popup open and the box as it is, so the player can read the policy and then decide.
void StipulationPopupEU::OnOpenUrl() {
    if (core::ObjectManager* root = core::ObjectManager::Instance()) root->OpenPrivacyPolicy();
}

// ---- withdrawal -----------------------------------------------------------------------

void WithdrawConsentPopup::SetButtons(std::function<void()> yes) {
    // Without a button `yes` is dropped, so m_buttonYES has to be set before this call. An empty
    // `yes` gives a button that does nothing, not even close the popup.
    if (!m_buttonYES) return;
    m_buttonYES->onClick.RemoveAllListeners();
    m_buttonYES->onClick.AddListener([yes = std::move(yes)] {
        if (yes) yes();
    });
}

// The flag and the advertising manager come first, so the withdrawal holds even when there is no
// popup controller to reopen the consent popup. `question` may be null; then there is just no
// question to close.
void WithdrawConsent(WithdrawConsentPopup* question) {
    core::GameData::Instance()->SetIsAcceptedStipulationEU(false);
    TellAds(false);
    if (question) question->Close();
    PopupController* popups = PopupController::Instance();
    if (!popups) return;
    // The question can be asked from either settings popup, so both are checked and an open one is
    // hidden before the consent popup appears.
    for (Holder* h : {&popups->m_popupSetting, &popups->m_popupSettingInGame})
        if (*h && (*h)->activeSelf()) (*h)->SetActive(false);
    if (popups->m_popupStipulationEU) popups->m_popupStipulationEU->SetActive(true);
}

// ---- templates ------------------------------------------------------------------------

void BuildStipulationPopup(GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<StipulationPopup>();
    look::PanelSpec spec;
    spec.title = Term("Ui_StipulationTitle");
    spec.size = {640, 640};
    // No close button: the popup goes away through CheckAllowed, once both boxes are ticked.
    spec.closeButton = false;
    look::PanelParts p = look::MakePanel(e, &root, spec);
    GameObject* desc = look::Widget(e, "Desc", p.body, {0.5f, 1}, {0, -90}, {560, 140});
    look::Label(e, desc, Term("Ui_StipulationDesc"), look::Type::Body);
    // The listeners belong to the toggles and may be called after the component is gone, so they
    // hold it weakly and test it first.
    const engine::Weak<StipulationPopup> weak(popup);
    MakeCheckBox(e, p.body, "Toggle1", Term("Ui_StipulationTerms"), {0, -230}, {560, 90})
        ->onValueChanged.AddListener([weak](bool on) {
            if (weak) weak->OnToggle1(on);
        });
    MakeCheckBox(e, p.body, "Toggle2", Term("Ui_StipulationPrivacy"), {0, -340}, {560, 90})
        ->onValueChanged.AddListener([weak](bool on) {
            if (weak) weak->OnToggle2(on);
        });
}

void BuildStipulationPopupEU(GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<StipulationPopupEU>();
    look::PanelSpec spec;
    spec.title = Term("Ui_ConsentTitle");
    spec.size = {640, 760};
    // As with the Korean terms there is no close button; here OnOk closes the popup.
    spec.closeButton = false;
    look::PanelParts p = look::MakePanel(e, &root, spec);
    GameObject* desc = look::Widget(e, "Desc", p.body, {0.5f, 1}, {0, -120}, {560, 200});
    look::Label(e, desc, Term("Ui_ConsentDesc"), look::Type::Body);
    const engine::Weak<StipulationPopupEU> weak(popup);
    look::MakeButton(e, p.body, "ButtonPrivacy", Term("Ui_PrivacyPolicy"), look::ButtonStyle::Secondary, {0.5f, 1},
                     {0, -280}, {320, 70})
        .button->onClick.AddListener([weak] {
            if (weak) weak->OnOpenUrl();
        });
    MakeCheckBox(e, p.body, "Toggle1", Term("Ui_ConsentAgree"), {0, -390}, {560, 90})
        ->onValueChanged.AddListener([weak](bool on) {
            if (weak) weak->OnToggle1(on);
        });
    look::ButtonParts ok =
        look::MakeButton(e, p.body, "ButtonAccept", "I ACCEPT", look::ButtonStyle::Primary, {0.5f, 0}, {0, 70}, {320, 100});
    ok.button->onClick.AddListener([weak] {
        if (weak) weak->OnOk();
    });
    // CheckAllowed skips references that are not set, so the three parts must be handed over
    // before it is called.
    popup->button = ok.button;
    popup->image = ok.face;
    popup->text = ok.label;
    // Gives the new button its unticked look at once: grey, not pressable, labelled "I ACCEPT".
    popup->CheckAllowed();
}

void BuildWithdrawConsentPopup(GameObject& root) {
    engine::Engine& e = root.engine();
    auto* popup = root.AddComponent<WithdrawConsentPopup>();
    look::PanelSpec spec;
    spec.title = Term("Ui_WithdrawConsent");
    spec.size = {600, 500};
    look::PanelParts p = look::MakePanel(e, &root, spec);
    GameObject* desc = look::Widget(e, "Desc", p.body, {0.5f, 1}, {0, -90}, {520, 140});
    look::Label(e, desc, Term("Ui_WithdrawConsentDesc"), look::Type::Body);
    const engine::Weak<WithdrawConsentPopup> weak(popup);
    look::ButtonParts yes =
        look::MakeButton(e, p.body, "ButtonYes", Term("Ui_Yes"), look::ButtonStyle::Danger, {0.5f, 0}, {-130, 60}, {240, 96});
    // Must come before SetButtons, which returns early without a button.
    popup->m_buttonYES = yes.button;
    popup->SetButtons([weak] {
        if (weak) WithdrawConsent(weak.Get());
    });
    // Both this button and the panel's close button just close the question; the consent stays as
    // it was.
    look::MakeButton(e, p.body, "ButtonNo", Term("Ui_No"), look::ButtonStyle::Secondary, {0.5f, 0}, {130, 60}, {240, 96})
        .button->onClick.AddListener([weak] {
            if (weak) weak->Close();
        });
    p.close->onClick.AddListener([weak] {
        if (weak) weak->Close();
    });
    popup->m_button = p.close;
}

}  // namespace ui
