#pragma once
// One frame's drawing as data: screen-space triangles grouped into commands, in the
// order they are painted. Scene passes fill it; a painter plays it on a renderer.
// Being data, it can be built and checked without any window.
#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Affine.h"
#include "engine/render/Sprite.h"

namespace engine {

struct DrawCommand {
    enum class Kind { Clear, Triangles };
    Kind kind = Kind::Triangles;
    SpriteRef sprite;  // null: untextured
    std::optional<Rect> clip;
    Color color;  // Clear only
    Rect area;    // Clear only
    std::size_t firstIndex = 0;
    std::size_t indexCount = 0;
};

struct DrawList {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<DrawCommand> commands;

    void Reset() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    void Clear(Rect area, Color c);
};

// Adds shapes to a list. Positions are screen pixels; uv runs 0..1 over the sprite,
// v = 0 at its top row.
class MeshBuilder {
public:
    explicit MeshBuilder(DrawList& list) : m_list(list) {}

    void SetClip(std::optional<Rect> clip) { m_clip = clip; }
    const std::optional<Rect>& clip() const { return m_clip; }

    // A convex polygon as a fan from its first point.
    void AddPolygon(const SpriteRef& sprite, const Vec2* positions, const Vec2* uvs, std::size_t count, Color color);
    // The corners in order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const SpriteRef& sprite, const Vec2 positions[4], const Vec2 uvs[4], Color color);
    // A local rectangle through a map to the screen, with the part of the sprite to show.
    void AddRect(const SpriteRef& sprite, const Affine2& toScreen, Rect local, Rect uv, Color color);

private:
    DrawList& m_list;
    std::optional<Rect> m_clip;
};

}  // namespace engine
