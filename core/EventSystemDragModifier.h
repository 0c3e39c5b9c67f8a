#pragma once
// Sets the widgets' drag threshold in physical length rather than pixels, so a press
// that wobbles a little still counts as a click on any screen.
#include "engine/Component.h"

namespace core {

class EventSystemDragModifier : public engine::Component {
public:
    static constexpr float inchToCm = 2.54f;
    // The logical screen (720 by 1280) is laid out as a phone screen of that size,
    // whose density class is 320 dots per inch.
    static constexpr float kScreenDpi = 320;

    float dragThresholdCM = 0.5f;

    // cm at dpi in whole pixels, cut toward zero (0.5 cm at 320 dpi: 62).
    static int DragThresholdPixels(float cm, float dpi) { return static_cast<int>(cm * dpi / inchToCm); }

protected:
    void Awake() override;
};

}  // namespace core
