#pragma once
// An orthographic camera: it looks along +z at its position and shows a view
// `orthographicSize` world units high from the middle to the top edge, as wide as the
// screen's aspect makes it.
//
// Screen points are logical pixels of the portrait screen (720 by 1280), origin at the
// top-left corner, y down, as the pointer reports them. World y points up.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
public:
    static constexpr Color kDefaultBackground{0.1f, 0.12f, 0.2f, 1};

    Camera() { m_seenByPicks = true; }

    float orthographicSize = 6.4f;
    // Cameras draw in rising depth; the highest one is asked first when picking.
    float depth = 0;
    // Bit n set: the camera sees objects on layer n.
    std::uint32_t cullingMask = 0xffffffffu;
    bool clearWithColor = true;
    Color backgroundColor = kDefaultBackground;
    // The part of the screen it draws into, as fractions of it, origin top-left.
    Rect viewport{0, 0, 1, 1};

    // The screen it draws on: the engine's logical screen.
    Vec2 screenSize() const;
    Rect pixelRect() const;
    float aspect() const;
    // World units per screen pixel.
    float unitsPerPixel() const;
    bool Sees(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    // z is dropped on the way to the screen; on the way back it is the camera's.
    Vec2 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    // The world rectangle the camera shows (x, y is its bottom-left corner).
    Rect WorldView() const;

    // The enabled camera tagged "MainCamera", or else the enabled one of lowest depth.
    static Camera* Main(Engine& engine);
};

}  // namespace engine
