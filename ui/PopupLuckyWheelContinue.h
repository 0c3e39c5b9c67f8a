#pragma once
// What the continue offer needs of the continue wheel (its own screen): the callback
// that receives whether the wheel landed on the five-moves segment.
#include <functional>

#include "ui/PopupCommon.h"

namespace ui {

class PopupLuckyWheelContinue : public PopupCommon {
public:
    std::function<void(bool isGet5Move)> m_callback;
};

}  // namespace ui
