/*
 * Once, on waking, moves a widget's anchors to the edges of the screen's safe area, as fractions
 * of the fixed screen size.
 */
#include "core/HVSafeAreaUI.h"

#include "core/ScreenSafeArea.h"
#include "engine/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace core {

void HVSafeAreaUI::Fit(engine::RectTransform& rect, engine::Rect safe, engine::Vec2 screen, bool top, bool bottom) {
    if (safe.y == 0 || screen.x <= 0 || screen.y <= 0) return;
    // On a screen 2000 high, a safe area with y 100 and height 1800 gives anchors 0.95 and 0.05.
    if (top) rect.SetAnchorMax({(safe.x + safe.width) / screen.x, (safe.y + safe.height) / screen.y});
    if (bottom) rect.SetAnchorMin({safe.x / screen.x, safe.y / screen.y});
}

void HVSafeAreaUI::Awake() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Vec2 screen{static_cast<float>(engine::Graphics::kScreenWidth),
                              static_cast<float>(engine::Graphics::kScreenHeight)};
    Fit(*rect, ScreenSafeArea::GetSafeArea(), screen, top, bottom);
}

}  // namespace core
