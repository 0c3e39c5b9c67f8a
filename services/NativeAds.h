#pragma once
// The game's own views of the native ads the advertising manager holds: a large card
// with the main picture (`NativeAdObject`, carried by the level-complete and continue
// popups) and a strip with icon and texts (`NativeAdBanner`). Both can switch their
// touch areas off while another popup covers them (`NativeAdCommon`).
//
// A view holds the ad's pictures only while it shows them: it lets go of them when it
// is hidden or destroyed and when the ad goes (ads removed), so a dropped ad's
// pictures are freed. A picture with no size is treated as missing.
#include <optional>
#include <vector>

#include "engine/AdNetwork.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Engine;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace services {

// The main picture's box, fitted to the picture's aspect; none for a picture or box
// without size.
std::optional<engine::Vec2> FitMainPicture(engine::Vec2 box, engine::Vec2 picture);
// The logo keeps the box's height and takes the logo's aspect.
std::optional<engine::Vec2> FitLogo(engine::Vec2 box, engine::Vec2 logo);

class NativeAdCommon : public engine::Component {
public:
    std::vector<engine::Weak<engine::Component>> colliders;  // the view's touch areas
    void SetTouchEnable(bool enabled);

protected:
    // Shows `sprite` in `image` (whole, centred), or hides the image when there is no
    // usable picture; false when hidden.
    static bool ShowPicture(engine::Image* image, const engine::SpriteRef& sprite);
    static void ReleasePicture(engine::Image* image);
    void SetLogo(engine::Image* image, const engine::SpriteRef& logo);
};

class NativeAdBanner : public NativeAdCommon {
public:
    engine::Weak<engine::Image> imgNativeIcon;
    engine::Weak<engine::Image> imgAdChoice;
    engine::Weak<engine::Text> textTitle;
    engine::Weak<engine::Text> txtBody;
    engine::Weak<engine::Text> txtInstall;
    engine::Weak<engine::GameObject> btnInstall;
    engine::Weak<engine::GameObject> adParent;
    bool isShowing = false;

    void ShowNativeBanner();
    void OnNativeBannerLoaded(bool isOk);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Hide();
    engine::UiEvent<bool>::ListenerId m_listener = 0;
};

class NativeAdObject : public NativeAdCommon {
public:
    engine::Weak<engine::GameObject> m_nativeObject;
    engine::Weak<engine::GameObject> m_crossObject;  // shown in place of a missing ad
    engine::Weak<engine::Image> m_imageNativeAdsImage;
    engine::Weak<engine::Image> m_imageNativeIcon;
    engine::Weak<engine::Image> m_imageAdChoiceIcon;
    engine::Weak<engine::Text> m_textTitle, m_textDesc, m_textInstall;
    engine::Weak<engine::GameObject> m_buttonInstall;
    bool m_isShownNativeAd = false;

    void ShowNativeAd();
    void OnNativeAdLoaded(bool isOk);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowPlaceholder();
    engine::UiEvent<bool>::ListenerId m_listener = 0;
    engine::Vec2 m_imageBox{};  // the layout's box of the main picture
};

// The two views built in the screens' one look, under `parent`.
NativeAdObject* MakeNativeAdCard(engine::Engine& e, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 at,
                                 engine::Vec2 size = {600, 420});
NativeAdBanner* MakeNativeAdStrip(engine::Engine& e, engine::GameObject* parent, engine::Vec2 anchor, engine::Vec2 at,
                                  engine::Vec2 size = {680, 130});

}  // namespace services
