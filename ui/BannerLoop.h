#pragma once
// The map's cross-promotion banner: a button showing one of the maker's game banners
// (`ObjectManager.m_banners`); a tap opens that game's page, and every ten minutes the
// banner fades over to another one picked at random.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Button;
class Image;
class Text;
}

namespace ui {

class BannerLoop : public engine::Component {
public:
    static constexpr float kInterval = 600;
    static constexpr float kFade = 0.2f;

    engine::Weak<engine::Button> m_button;
    engine::Weak<engine::Image> m_image;  // the banner's picture
    engine::Weak<engine::Text> m_title;  // the shown game's name, beside the picture
    std::string m_url;                   // the page a tap opens

private:
    void ShowTitle(std::size_t index);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ui
