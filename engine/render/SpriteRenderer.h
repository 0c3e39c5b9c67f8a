#pragma once
// Draws a sprite in the world at its object's transform, seen through every camera
// whose culling mask holds the object's layer. Among the sprites of one camera, the
// sorting layer decides first, then the order in that layer, then distance (farther,
// larger z, first), then creation order.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    SpriteRef sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    int sortingLayer = 0;
    int sortingOrder = 0;

    // The sprite of that name from the engine's table; none (and one warning for the
    // run) when the name is unknown, so the renderer draws nothing.
    void SetSprite(const std::string& name);
    void SetSprite(SpriteRef s) { sprite = std::move(s); }
    void SetAlpha(float a) { color.a = a; }

    // The sprite's rectangle in the object's local space; empty without a sprite.
    Rect LocalBounds() const;
};

}  // namespace engine
