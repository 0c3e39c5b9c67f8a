/*
 * Builds the full-screen advertisement, the banner strip and the purchase question in code, as
 * children of one canvas object. Each of the two dialogs keeps a weak handle to its layer and the
 * caller's callback; ending a dialog clears both first and calls the callback last, so the
 * callback may open the next dialog. Button presses come in through listeners holding a weak
 * handle to the screen, and go through the same public methods that tests call. Install registers
 * the screen as presenter with the network and the store, and OnDestroy takes that registration
 * back.
 */
#include "services/AdsScreen.h"

#include <cmath>

#include "core/BackManager.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/Look.h"
#include "ui/RewardVideo.h"

namespace services {

namespace look = ui::look;
using engine::GameObject;
using engine::Vec2;

namespace {

// A full-screen holder on the screen's canvas.
GameObject* Layer(engine::Engine& e, GameObject* canvas, const std::string& name) {
    GameObject* go = engine::CreateUiObject(e, name, canvas);
    go->GetComponent<engine::RectTransform>()->Stretch();
    return go;
}

}  // namespace

// A repeated call returns the screen already there and does not register it again.
AdsScreen* AdsScreen::Install(engine::Engine& e) {
    if (auto* existing = e.FindObjectOfType<AdsScreen>(true)) return existing;
    GameObject* go = e.CreateObject("AdsScreen");
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    e.DontDestroyOnLoad(go);
    auto* screen = go->AddComponent<AdsScreen>();
    // A pointer dynamic_cast gives null for any other implementation, so the screen is then simply
    // not registered with it.
    if (auto* network = dynamic_cast<engine::AdNetworkStandIn*>(&engine::AdNetworkOf(e))) network->SetPresenter(screen);
    if (auto* store = dynamic_cast<engine::StoreStandIn*>(&engine::StoreServiceOf(e))) store->SetPresenter(screen);
    return screen;
}

// The network and the store hold the raw pointer given in Install. Without this reset they would
// go on calling a destroyed component.
void AdsScreen::OnDestroy() {
    if (auto* network = dynamic_cast<engine::AdNetworkStandIn*>(&engine::AdNetworkOf(engine()))) network->SetPresenter(nullptr);
    if (auto* store = dynamic_cast<engine::StoreStandIn*>(&engine::StoreServiceOf(engine()))) store->SetPresenter(nullptr);
}

// ---------------------------------------------------------------- full screen

void AdsScreen::PresentFullScreen(const FullScreen& ad, std::function<void(bool)> closed) {
    // An advertisement still open is ended first, so its own callback hears a result before
    // m_closed is overwritten below.
    if (m_fullScreen) EndFullScreen();
    engine::Engine& e = engine();
    GameObject* layer = Layer(e, gameObject(), "FullScreenAd");
    look::PanelParts panel = look::MakePanel(e, layer, {kAdTitle, {660, 1120}, true, 0});
    engine::GameObject* body = panel.body;

    // The advertised "app": a generated picture, its name and a line about it.
    const engine::NativeAdRef art = engine::AdNetworkStandIn::MakeNativeAd(++m_adNumber * 7919 + (ad.rewarded ? 1 : 0));
    GameObject* pictureGo = look::Widget(e, "Picture", body, {0.5f, 1}, {0, -170}, {580, 304});
    auto* picture = pictureGo->AddComponent<engine::Image>();
    picture->SetSprite(art->images.front());
    picture->raycastTarget = false;
    GameObject* iconGo = look::Widget(e, "Icon", body, {0.5f, 1}, {0, -420}, {120, 120});
    iconGo->AddComponent<engine::Image>()->SetSprite(art->icon);
    look::Label(e, look::Widget(e, "Name", body, {0.5f, 1}, {0, -530}, {560, 60}), art->headline, look::Type::Title);
    look::Label(e, look::Widget(e, "Line", body, {0.5f, 1}, {0, -620}, {560, 100}), art->body, look::Type::Body,
                look::palette::kTextMuted);
    // The label starts empty; the Update call at the end of this method writes the first text.
    m_countdown = look::Label(e, look::Widget(e, "Countdown", body, {0.5f, 0}, {0, 150}, {560, 70}), "",
                              look::Type::Button, ad.rewarded ? look::palette::kVideo : look::palette::kTextDark);
    look::MakeButton(e, body, "Install", art->callToAction, look::ButtonStyle::Primary, {0.5f, 0}, {0, 56}, {300, 90});

    // These fields must be set before the Update call below: it returns at once without
    // m_fullScreen, and takes its text from m_rewarded and m_remaining.
    m_fullScreen = layer;
    m_closed = std::move(closed);
    m_rewarded = ad.rewarded;
    m_remaining = ad.seconds;
    // The listener holds a weak handle because the button can outlive this component while objects
    // are being destroyed.
    engine::Weak<AdsScreen> self(this);
    if (panel.close) panel.close->onClick.AddListener([self] {
        if (self) self->CloseFullScreen();
    });
    // The back key closes the advertisement, as on a phone.
    layer->AddComponent<core::BackManager>()->m_button = panel.close;
    // Writes the countdown at once instead of a frame later. It also takes off the current frame's
    // time: 5 seconds less a 0.02 frame leaves 4.98, which still reads as 5.
    Update();
}

// Empty before the first advertisement and after the label has been destroyed.
std::string AdsScreen::CountdownText() const {
    if (const engine::Text* t = m_countdown.Get()) return t->text();
    return "";
}

void AdsScreen::Update() {
    if (!m_fullScreen) return;
    // Unscaled time keeps the countdown independent of the game's time scale. The value may run
    // below zero; it is clamped only for display.
    m_remaining -= engine().time().unscaledDeltaTime;
    // Rounding up keeps the text in step with the reward: 0.2 seconds left still shows 1, and 0
    // appears only once m_remaining is zero or less, the same test EndFullScreen uses to report a
    // full watch.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, m_remaining)));
    std::string text;
    if (m_rewarded) text = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned: close to continue";
    else text = left > 0 ? "Ad ends in " + std::to_string(left) + " s" : "Close to continue";
    // Comparing first means the label is rewritten when the shown second changes, not every frame.
    if (engine::Text* t = m_countdown.Get(); t && t->text() != text) look::SetLabel(t, text);
}

// The close button and the back key both end here. False means no advertisement was open, and no
// callback runs.
bool AdsScreen::CloseFullScreen() {
    if (!m_fullScreen) return false;
    EndFullScreen();
    return true;
}

void AdsScreen::EndFullScreen() {
    // Read before the callback runs, since the callback may present another advertisement and so
    // set m_remaining anew.
    const bool watched = m_remaining <= 0;
    if (GameObject* go = m_fullScreen.Get()) engine().Destroy(go);
    // Cleared before the callback, so that FullScreenShown is already false inside it and a new
    // advertisement does not end this one a second time.
    m_fullScreen = {};
    // Moved to a local so the running function is not destroyed if the callback assigns m_closed
    // again. A moved-from std::function has no specified content, hence the explicit null after
    // it.
    auto closed = std::move(m_closed);
    m_closed = nullptr;
    if (closed) closed(watched);
}

// ---------------------------------------------------------------- banner

bool AdsScreen::BannerShown() const { return m_banner && m_banner->activeSelf(); }

// The strip is built on the first request to show it and from then on only switched on and off.
// Hiding before that builds nothing.
void AdsScreen::SetBannerVisible(bool visible) {
    if (!m_banner && visible) {
        engine::Engine& e = engine();
        // Anchored to the bottom centre and raised by half its own height, 110 / 2 = 55.
        GameObject* strip = look::Widget(e, "BannerAd", gameObject(), {0.5f, 0}, {0, kBannerHeight / 2}, {720, kBannerHeight});
        look::Box(strip, look::palette::kHud);
        const engine::NativeAdRef art = engine::AdNetworkStandIn::MakeNativeAd(4242);
        look::Widget(e, "Icon", strip, {0, 0.5f}, {60, 0}, {86, 86})->AddComponent<engine::Image>()->SetSprite(art->icon);
        look::Label(e, look::Widget(e, "Name", strip, {0, 0.5f}, {330, 18}, {420, 44}), art->headline,
                    look::Type::Body, look::palette::kTextLight, engine::Alignment::MiddleLeft);
        look::Label(e, look::Widget(e, "Tag", strip, {0, 0.5f}, {330, -24}, {420, 34}), kAdTitle,
                    look::Type::Caption, look::palette::kGold, engine::Alignment::MiddleLeft);
        look::ButtonParts install =
            look::MakeButton(e, strip, "Install", art->callToAction, look::ButtonStyle::Primary, {1, 0.5f}, {-100, 0}, {170, 72});
        // The whole strip is the advertisement: a press anywhere on it is the banner's click.
        auto* press = strip->AddComponent<engine::Button>();
        const engine::Weak<AdsScreen> self(this);
        // The install button lies on top of the strip, so both get the same listener and either
        // press counts as the banner's click.
        for (engine::Button* b : {press, install.button})
            b->onClick.AddListener([self] {
                if (self) self->ClickBanner();
            });
        m_banner = strip;
    }
    if (GameObject* go = m_banner.Get()) go->SetActive(visible);
}

// The result says only whether the strip was visible. A click while it is hidden does not reach
// the network.
bool AdsScreen::ClickBanner() {
    if (!BannerShown()) return false;
    if (auto* network = dynamic_cast<engine::AdNetworkStandIn*>(&engine::AdNetworkOf(engine()))) network->ClickBanner();
    return true;
}

// ---------------------------------------------------------------- purchase

void AdsScreen::ConfirmPurchase(const engine::StoreProduct& product, std::function<void(bool)> answer) {
    // A question still waiting is answered with false before the new one takes its place, so the
    // earlier caller is not left without an answer.
    if (m_confirm) EndConfirmation(false);
    engine::Engine& e = engine();
    GameObject* layer = Layer(e, gameObject(), "PurchaseConfirmation");
    look::PanelParts panel = look::MakePanel(e, layer, {"Purchase", {600, 520}, true, 0});
    m_confirmText = look::Label(e, look::Widget(e, "Question", panel.body, {0.5f, 1}, {0, -110}, {520, 200}),
                                "Buy " + product.title + " for " + product.localizedPriceString + "?", look::Type::Title);
    engine::Weak<AdsScreen> self(this);
    auto buy = look::MakeButton(e, panel.body, "Buy", "Buy", look::ButtonStyle::Primary, {0.5f, 0}, {130, 70}, {230, 96});
    auto cancel = look::MakeButton(e, panel.body, "Cancel", "Cancel", look::ButtonStyle::Secondary, {0.5f, 0}, {-130, 70}, {230, 96});
    buy.button->onClick.AddListener([self] {
        if (self) self->AnswerConfirmation(true);
    });
    // Cancel and the panel's close button both decline. The close button may be null, hence the
    // check.
    for (engine::Button* no : {cancel.button, panel.close})
        if (no) no->onClick.AddListener([self] {
            if (self) self->AnswerConfirmation(false);
        });
    // The back key presses Cancel, so leaving the dialog that way never buys.
    layer->AddComponent<core::BackManager>()->m_button = cancel.button;
    m_confirm = layer;
    m_answer = std::move(answer);
}

std::string AdsScreen::ConfirmationText() const {
    if (const engine::Text* t = m_confirmText.Get()) return t->text();
    return "";
}

bool AdsScreen::AnswerConfirmation(bool buy) {
    if (!m_confirm) return false;
    EndConfirmation(buy);
    return true;
}

// Same order as EndFullScreen: handle and answer are cleared before the call, so the answer may
// ask for another confirmation.
void AdsScreen::EndConfirmation(bool buy) {
    if (GameObject* go = m_confirm.Get()) engine().Destroy(go);
    m_confirm = {};
    auto answer = std::move(m_answer);
    m_answer = nullptr;
    if (answer) answer(buy);
}

void AdsScreen::ShowMessage(const std::string& message) { ui::ShowToast(message); }

}  // namespace services
