#pragma once
// Shared by the drawing, widget and input tests: an engine with a canvas, widgets made
// in one line, and the picture of the current frame read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/render/Offscreen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace testkit {

using namespace engine;

inline bool Near(Rgba8 a, Rgba8 b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string Show(Rgba8 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// The smallest rectangle of pixels in `area` for which `match` holds; empty when none.
inline Rect PixelBounds(const OffscreenTarget& t, Rect area, const std::function<bool(Rgba8)>& match) {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y)
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x)
            if (match(t.PixelAt(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)};
}

class UiScene : public ::testing::Test {
protected:
    UiScene() {
        canvasObject = engine.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    // A widget with its rectangle centred at a screen point.
    GameObject* Widget(const std::string& name, Vec2 screenCentre, Vec2 size, GameObject* parent = nullptr) {
        GameObject* go = CreateUiObject(engine, name, parent ? parent : canvasObject);
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetSizeDelta(size);
        if (!parent) rt->SetAnchoredPosition({screenCentre.x - 360, 640 - screenCentre.y});
        return go;
    }

    OffscreenTarget& Frame() {
        auto target = Graphics::Of(engine).RenderOffscreen();
        if (!target) ADD_FAILURE() << target.error();
        return *target.value();
    }

    Engine engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace testkit
