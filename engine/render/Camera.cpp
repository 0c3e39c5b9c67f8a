/*
 * Converts between screen pixels and world units for a camera's part of the screen, and finds the
 * main camera. Both directions share the pixel rectangle and the units per pixel, so they must
 * change together to stay inverse.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/render/Graphics.h"

namespace engine {

Vec2 Camera::screenSize() const { return Graphics::Of(engine()).screenSize(); }

Rect Camera::pixelRect() const {
    const Vec2 s = screenSize();
    return {viewport.x * s.x, viewport.y * s.y, viewport.width * s.x, viewport.height * s.y};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1;
}

float Camera::unitsPerPixel() const {
    const Rect r = pixelRect();
    // With a size of 6.4 and a view 1280 pixels high this is 12.8 / 1280 = 0.01.
    return r.height > 0 ? 2 * orthographicSize / r.height : 0;
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    const Rect r = pixelRect();
    const Vec3 at = transform().position();
    const float k = unitsPerPixel();
    // Avoids dividing by zero for a view without height.
    if (k <= 0) return {r.x + r.width / 2, r.y + r.height / 2};
    return {r.x + r.width / 2 + (world.x - at.x) / k, r.y + r.height / 2 - (world.y - at.y) / k};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const Rect r = pixelRect();
    const Vec3 at = transform().position();
    const float k = unitsPerPixel();
    // Screen y is subtracted because it grows downward: with the numbers above, the top edge is
    // 640 * 0.01 = 6.4 above the camera.
    return {at.x + (screen.x - r.x - r.width / 2) * k, at.y - (screen.y - r.y - r.height / 2) * k, at.z};
}

Rect Camera::WorldView() const {
    const Vec3 at = transform().position();
    const float h = 2 * orthographicSize, w = h * aspect();
    return {at.x - w / 2, at.y - h / 2, w, h};
}

Camera* Camera::Main(Engine& engine) {
    Camera* best = nullptr;
    for (Camera* c : engine.FindObjectsOfType<Camera>()) {
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        // On equal depth the first one found stays; with no camera the result is null.
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

}  // namespace engine
