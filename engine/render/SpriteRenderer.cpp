/*
 * Looks up a sprite by name and places its local rectangle so that the pivot falls on the object's
 * origin.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/Engine.h"
#include "engine/render/Graphics.h"

namespace engine {

void SpriteRenderer::SetSprite(const std::string& name) { sprite = Graphics::Of(engine()).sprites().Find(name); }

Rect SpriteRenderer::LocalBounds() const {
    if (!sprite) return {};
    const Vec2 size = sprite->WorldSize();
    return {-sprite->pivot.x * size.x, -sprite->pivot.y * size.y, size.x, size.y};
}

}  // namespace engine
