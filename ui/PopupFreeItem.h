#pragma once
// The free-booster notice: the level's free booster, which flies to its button when the
// player takes it.
#include <array>
#include <functional>
#include <string>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "ui/PopupCommon.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace ui {

class PopupFreeItem : public PopupCommon {
public:
    static constexpr const char* kTemplate = "PopupFreeItem";
    engine::Weak<engine::Image> m_imageItem, m_imageShine, m_imagePop, m_imagePanel;
    engine::Weak<engine::CanvasGroup> m_buttonOhYeah;
    engine::Weak<engine::Text> m_textDesc;
    engine::Weak<engine::GameObject> m_particle;
    engine::ClipRef m_audioGet;
    std::array<std::string, 5> m_itemName{"Item_1", "Item_2", "Item_3", "Item_4", "Item_5"};
    std::function<void()> m_callback;

    void SetCloseCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    void OnClose();

    // The first free booster (1..5), or 0.
    static int FirstFreeItem();

protected:
    void Start() override;

private:
    void Finish(int item);
    bool m_closing = false;
};

void BuildPopupFreeItem(engine::GameObject& root);

}  // namespace ui
