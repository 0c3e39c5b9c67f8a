#pragma once
// The part of the screen that no notch or rounded corner covers. The desktop window
// has none of those, so it is the whole logical screen.
#include "engine/Math.h"

namespace core {

class ScreenSafeArea {
public:
    // (0, 0, screen width, screen height) in logical pixels.
    static engine::Rect GetSafeArea();
};

}  // namespace core
