/*
 * Fills two views, a strip and a card, from the native ads that AdsManager holds. While enabled a
 * view listens for load results, and it also draws once on enabling, because an ad may have been
 * loaded before it began to listen. Hiding a view lets go of its sprites. The builders at the end
 * create the object tree, attach the view, fill in its fields and then ask it to draw, since the
 * view can be enabled before its fields are set.
 */
#include "services/NativeAds.h"

#include "core/GameData.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AdsManager.h"
#include "ui/Look.h"

namespace services {

using engine::Vec2;

namespace {

// The instance is asked for only when one exists, so OnDisable and OnDestroy can also run with no
// manager left.
AdsManager* Ads() { return AdsManager::HasInstance() ? AdsManager::Instance() : nullptr; }

bool AdsRemoved() { return core::GameData::Instance()->IsAdsFree(); }

// A missing image or rectangle gives a zero size, which both fit functions turn down.
Vec2 BoxOf(engine::Image* image) {
    auto* rt = image ? image->GetComponent<engine::RectTransform>() : nullptr;
    return rt ? rt->sizeDelta() : Vec2{};
}

// The image must not be null; callers get here only after ShowPicture has returned true.
void SetBox(engine::Image* image, Vec2 size) {
    if (auto* rt = image->GetComponent<engine::RectTransform>()) rt->SetSizeDelta(size);
}

void SetText(const engine::Weak<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) ui::look::SetLabel(t, text);
}

void SetActive(const engine::Weak<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.Get()) g->SetActive(active);
}

}  // namespace

std::optional<Vec2> FitMainPicture(Vec2 box, Vec2 picture) {
    // Rejects sizes that would divide by zero or give an empty picture. The caller then leaves the
    // box as it is.
    if (picture.x <= 0 || picture.y <= 0 || box.x <= 0 || box.y <= 0) return std::nullopt;
    // A wide picture takes the full width unless that makes it too high. In a 600 x 300 box, 1000
    // x 400 needs a height of 240 and becomes 600 x 240; 400 x 300 would need 450, so it is
    // limited by height and becomes 400 x 300.
    if (picture.x > picture.y) {
        const float heightForWidth = picture.y / picture.x * box.x;
        if (box.y < heightForWidth) return Vec2{picture.x / picture.y * box.y, box.y};
        return Vec2{box.x, heightForWidth};
    }
    // Square and tall pictures fill the height: 300 x 600 in a 600 x 300 box becomes 150 x 300.
    // The width is not compared with the box, so this relies on a box at least as wide as it is
    // high.
    return Vec2{picture.x / picture.y * box.y, box.y};
}

// The height stays fixed and the width follows: a 200 x 100 logo in a box 30 high becomes 60 x 30.
// As the height never changes, fitting the next logo to the already resized box still works.
std::optional<Vec2> FitLogo(Vec2 box, Vec2 logo) {
    if (logo.x <= 0 || logo.y <= 0 || box.y <= 0) return std::nullopt;
    return Vec2{logo.x / logo.y * box.y, box.y};
}

// ---------------------------------------------------------------- common

void NativeAdCommon::SetTouchEnable(bool enabled) {
    for (const auto& c : colliders)
        if (engine::Component* component = c.Get()) component->SetEnabled(enabled);
}

bool NativeAdCommon::ShowPicture(engine::Image* image, const engine::SpriteRef& sprite) {
    if (!image) return false;
    // A sprite without a size counts as missing. The result tells callers that the sprite can be
    // read and its width and height divided by.
    const bool usable = sprite && sprite->width > 0 && sprite->height > 0;
    // Clearing the sprite in the unusable case keeps the previous ad's picture from staying under
    // the new text.
    image->SetSprite(usable ? sprite : nullptr);
    image->gameObject()->SetActive(usable);
    return usable;
}

void NativeAdCommon::ReleasePicture(engine::Image* image) {
    if (image) image->SetSprite(engine::SpriteRef{});
}

void NativeAdCommon::SetLogo(engine::Image* image, const engine::SpriteRef& logo) {
    if (!ShowPicture(image, logo)) return;
    if (auto size = FitLogo(BoxOf(image), {static_cast<float>(logo->width), static_cast<float>(logo->height)}))
        SetBox(image, *size);
}

// ---------------------------------------------------------------- strip

void NativeAdBanner::OnEnable() {
    if (AdsManager* ads = Ads()) {
        engine::Weak<NativeAdBanner> self(this);
        // The returned id is kept for OnDisable, where 0 stands for no listener.
        m_listener = ads->OnNativeBannerLoaded.AddListener([self](bool ok) {
            if (self) self->OnNativeBannerLoaded(ok);
        });
    }
    ShowNativeBanner();
}

void NativeAdBanner::OnDisable() {
    if (AdsManager* ads = Ads(); ads && m_listener) ads->OnNativeBannerLoaded.RemoveListener(m_listener);
    m_listener = 0;
    Hide();
}

// May follow OnDisable, which has hidden the strip already; Hide gives the same result when
// repeated.
void NativeAdBanner::OnDestroy() { Hide(); }

void NativeAdBanner::Hide() {
    SetActive(adParent, false);
    ReleasePicture(imgNativeIcon.Get());
    ReleasePicture(imgAdChoice.Get());
    isShowing = false;
}

void NativeAdBanner::ShowNativeBanner() {
    AdsManager* ads = Ads();
    // No manager, no loaded ad and removed advertising all end the same way, with the strip
    // hidden.
    if (!ads || !ads->nativeBanner || AdsRemoved()) {
        Hide();
        return;
    }
    const engine::NativeAdContent& ad = *ads->nativeBanner;
    // An ad without pictures changes nothing, so whatever the strip showed before stays.
    if (ad.images.empty()) return;
    ShowPicture(imgNativeIcon.Get(), ad.icon);
    SetLogo(imgAdChoice.Get(), ad.adChoices);
    SetText(txtBody, ad.body);
    SetText(textTitle, ad.headline);
    SetText(txtInstall, ad.callToAction);
    SetActive(adParent, true);
    isShowing = true;
}

void NativeAdBanner::OnNativeBannerLoaded(bool isOk) {
    if (isOk) ShowNativeBanner();
    // A failed refresh keeps the ad on screen; an ad that went with ad removal does not.
    else if (!isShowing || AdsRemoved()) Hide();
}

// ---------------------------------------------------------------- card

void NativeAdObject::OnEnable() {
    // The picture's box is remembered once, before any fitting changes it. Otherwise each fit
    // would start from the last result: after a 400 x 300 picture in a 600 x 300 box, a 1000 x 400
    // one would come out as 400 x 160 instead of 600 x 240.
    if (engine::Image* image = m_imageNativeAdsImage.Get(); image && m_imageBox.x <= 0) m_imageBox = BoxOf(image);
    if (AdsManager* ads = Ads()) {
        engine::Weak<NativeAdObject> self(this);
        m_listener = ads->OnNativeAdLoaded.AddListener([self](bool ok) {
            if (self) self->OnNativeAdLoaded(ok);
        });
    }
    ShowNativeAd();
}

void NativeAdObject::OnDisable() {
    AdsManager* ads = Ads();
    if (ads && m_listener) ads->OnNativeAdLoaded.RemoveListener(m_listener);
    m_listener = 0;
    ShowPlaceholder();
    // So the next popup finds one ready.
    if (ads) ads->InitNative();
}

void NativeAdObject::OnDestroy() {
    ShowPlaceholder();
    if (AdsManager* ads = Ads()) ads->InitNative();
}

// Placeholder and card are switched as a pair, so one of them fills the space while the other is
// hidden. ShowNativeAd makes the opposite switch.
void NativeAdObject::ShowPlaceholder() {
    SetActive(m_crossObject, true);
    SetActive(m_nativeObject, false);
    ReleasePicture(m_imageNativeAdsImage.Get());
    ReleasePicture(m_imageNativeIcon.Get());
    ReleasePicture(m_imageAdChoiceIcon.Get());
    m_isShownNativeAd = false;
}

void NativeAdObject::ShowNativeAd() {
    AdsManager* ads = Ads();
    if (!ads) return;
    // With nothing to draw the view stays as it is, and InitNative is called. The drawing then
    // follows from OnNativeAdLoaded(true).
    if (!ads->nativeAd || AdsRemoved()) {
        ads->InitNative();
        return;
    }
    const engine::NativeAdContent& ad = *ads->nativeAd;
    if (ad.images.empty()) return;
    SetActive(m_crossObject, false);
    SetActive(m_nativeObject, true);
    engine::Image* image = m_imageNativeAdsImage.Get();
    // Repeated from OnEnable because a card from MakeNativeAdCard receives its image only after
    // the component has been added.
    if (image && m_imageBox.x <= 0) m_imageBox = BoxOf(image);
    const engine::SpriteRef& picture = ad.images.front();
    if (ShowPicture(image, picture)) {
        if (auto size = FitMainPicture(m_imageBox, {static_cast<float>(picture->width), static_cast<float>(picture->height)}))
            SetBox(image, *size);
    }
    ShowPicture(m_imageNativeIcon.Get(), ad.icon);
    SetLogo(m_imageAdChoiceIcon.Get(), ad.adChoices);
    SetText(m_textTitle, ad.headline);
    SetText(m_textDesc, ad.body);
    SetText(m_textInstall, ad.callToAction);
    m_isShownNativeAd = true;
}

// A failed load leaves the current ad or placeholder in place; only removed advertising forces the
// placeholder back.
void NativeAdObject::OnNativeAdLoaded(bool isOk) {
    if (isOk) ShowNativeAd();
    else if (AdsRemoved()) ShowPlaceholder();
}

// ---------------------------------------------------------------- builders

namespace look = ui::look;

NativeAdObject* MakeNativeAdCard(engine::Engine& e, engine::GameObject* parent, Vec2 anchor, Vec2 at, Vec2 size) {
    engine::GameObject* root = look::Widget(e, "NativeAdObject", parent, anchor, at, size);
    engine::GameObject* cross = look::Fill(e, "Placeholder", root);
    look::Box(cross, look::palette::kInset);
    look::Label(e, look::Fill(e, "Text", cross, 24), "AD", look::Type::Display, look::palette::kTextMuted);

    engine::GameObject* card = look::Fill(e, "Card", root);
    look::Box(card, look::palette::kPanel);
    // Keeps 150 units of height for the margins and the row with icon, texts and button. A card of
    // 660 x 450 gets a picture box of 636 x 300, centred 12 + 150 = 162 below the top edge.
    const float pictureHeight = size.y - 150;
    engine::GameObject* pictureGo = look::Widget(e, "Image", card, {0.5f, 1}, {0, -12 - pictureHeight / 2}, {size.x - 24, pictureHeight});
    auto* picture = pictureGo->AddComponent<engine::Image>();
    engine::GameObject* iconGo = look::Widget(e, "Icon", card, {0, 0}, {66, 66}, {96, 96});
    auto* icon = iconGo->AddComponent<engine::Image>();
    engine::GameObject* logoGo = look::Widget(e, "AdChoices", card, {1, 1}, {-40, -26}, {60, 30});
    auto* logo = logoGo->AddComponent<engine::Image>();
    // Of the width, 420 goes to the icon, the button and the gaps. At 660 the text is 240 wide
    // with its centre at 124 + 120 = 244, so it starts at 124, just past the icon's right edge at
    // 114.
    engine::GameObject* titleBox = look::Widget(e, "Title", card, {0, 0}, {124 + (size.x - 420) / 2, 94}, {size.x - 420, 44});
    engine::GameObject* bodyBox = look::Widget(e, "Body", card, {0, 0}, {124 + (size.x - 420) / 2, 44}, {size.x - 420, 56});
    auto parts = look::MakeButton(e, card, "Install", "Install", look::ButtonStyle::Primary, {1, 0}, {-100, 66}, {170, 80});

    auto* view = root->AddComponent<NativeAdObject>();
    view->m_nativeObject = card;
    view->m_crossObject = cross;
    view->m_imageNativeAdsImage = picture;
    view->m_imageNativeIcon = icon;
    view->m_imageAdChoiceIcon = logo;
    view->m_textTitle = look::Label(e, titleBox, "", look::Type::Body, look::palette::kTextDark, engine::Alignment::MiddleLeft);
    view->m_textDesc = look::Label(e, bodyBox, "", look::Type::Caption, look::palette::kTextMuted, engine::Alignment::UpperLeft);
    view->m_textInstall = parts.label;
    view->m_buttonInstall = parts.root;
    // Only the button is listed, so SetTouchEnable turns off the press and leaves the pictures and
    // texts alone.
    view->colliders.push_back(engine::Weak<engine::Component>(parts.button));
    // The placeholder is what shows until ShowNativeAd succeeds.
    card->SetActive(false);
    // Draws now that the fields are set, as an earlier OnEnable had no labels or images to fill.
    // Under an inactive parent this is skipped, and OnEnable draws later.
    if (view->isActiveAndEnabled()) view->ShowNativeAd();
    return view;
}

NativeAdBanner* MakeNativeAdStrip(engine::Engine& e, engine::GameObject* parent, Vec2 anchor, Vec2 at, Vec2 size) {
    engine::GameObject* root = look::Widget(e, "NativeAdBanner", parent, anchor, at, size);
    engine::GameObject* strip = look::Fill(e, "Strip", root);
    look::Box(strip, look::palette::kPanel);
    const float h = size.y;
    auto* icon = look::Widget(e, "Icon", strip, {0, 0.5f}, {h / 2, 0}, {h - 24, h - 24})->AddComponent<engine::Image>();
    auto* logo = look::Widget(e, "AdChoices", strip, {1, 1}, {-36, -18}, {48, 24})->AddComponent<engine::Image>();
    // The icon takes a square as wide as the strip is high, and 210 is left for the button side. A
    // strip of 720 x 110 leaves 400 for text, centred at 110 + 200 = 310.
    const float textWidth = size.x - h - 210;
    engine::GameObject* titleBox = look::Widget(e, "Title", strip, {0, 1}, {h + textWidth / 2, -30}, {textWidth, 40});
    engine::GameObject* bodyBox = look::Widget(e, "Body", strip, {0, 0}, {h + textWidth / 2, 36}, {textWidth, 56});
    auto parts = look::MakeButton(e, strip, "Install", "Install", look::ButtonStyle::Primary, {1, 0.5f}, {-100, -8}, {170, 72});

    auto* view = root->AddComponent<NativeAdBanner>();
    view->adParent = strip;
    view->imgNativeIcon = icon;
    view->imgAdChoice = logo;
    view->textTitle = look::Label(e, titleBox, "", look::Type::Body, look::palette::kTextDark, engine::Alignment::MiddleLeft);
    view->txtBody = look::Label(e, bodyBox, "", look::Type::Caption, look::palette::kTextMuted, engine::Alignment::UpperLeft);
    view->txtInstall = parts.label;
    view->btnInstall = parts.root;
    view->colliders.push_back(engine::Weak<engine::Component>(parts.button));
    // Only the child is hidden. The view sits on the root, which stays active, so it keeps
    // listening and can bring the strip back when an ad loads.
    strip->SetActive(false);
    if (view->isActiveAndEnabled()) view->ShowNativeBanner();
    return view;
}

}  // namespace services
