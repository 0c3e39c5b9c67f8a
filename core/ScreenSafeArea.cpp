/*
 * Answers the safe-area question from the fixed logical screen size alone, without any state.
 */
#include "core/ScreenSafeArea.h"

#include "engine/render/Graphics.h"

namespace core {

engine::Rect ScreenSafeArea::GetSafeArea() {
    return {0, 0, static_cast<float>(engine::Graphics::kScreenWidth),
            static_cast<float>(engine::Graphics::kScreenHeight)};
}

}  // namespace core
