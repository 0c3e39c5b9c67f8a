#pragma once
// Keeps a bar inside the safe area when its object is created: a top bar's upper
// corner, a bottom bar's lower corner. The safe area is measured from the bottom, so
// one starting at y 0 leaves the anchors as the template set them.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class RectTransform;
}

namespace core {

class HVSafeAreaUI : public engine::Component {
public:
    bool top = false;
    bool bottom = false;

    // Moves the anchors of rect into safeArea (logical pixels of a screen of size
    // screen) as top and bottom ask; nothing when safeArea starts at y 0.
    static void Fit(engine::RectTransform& rect, engine::Rect safeArea, engine::Vec2 screen, bool top, bool bottom);

protected:
    void Awake() override;
};

}  // namespace core
