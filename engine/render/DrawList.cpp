#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/render/Affine.h"

namespace engine {

namespace {

SDL_Color ToSdl(Color c) {
    const Rgba8 b = ToRgba8(c);
    return {b.r, b.g, b.b, b.a};
}

bool SameBatch(const DrawCommand& c, const SpriteRef& sprite, const std::optional<Rect>& clip) {
    return c.kind == DrawCommand::Kind::Triangles && c.sprite == sprite && c.clip == clip;
}

}  // namespace

void DrawList::Clear(Rect area, Color c) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Clear;
    cmd.area = area;
    cmd.color = c;
    commands.push_back(std::move(cmd));
}

void MeshBuilder::AddPolygon(const SpriteRef& sprite, const Vec2* positions, const Vec2* uvs, std::size_t count,
                          Color color) {
    if (count < 3 || color.a <= 0) return;
    const int base = static_cast<int>(m_list.vertices.size());
    const SDL_Color c = ToSdl(color);
    // Texture coordinates stay inside the sprite: the software renderer draws nothing
    // for a triangle that reaches past it, even by a rounding error.
    for (std::size_t i = 0; i < count; ++i)
        m_list.vertices.push_back({{positions[i].x, positions[i].y},
                                   c,
                                   {std::clamp(uvs[i].x, 0.0f, 1.0f), std::clamp(uvs[i].y, 0.0f, 1.0f)}});
    const std::size_t first = m_list.indices.size();
    for (std::size_t i = 1; i + 1 < count; ++i) {
        m_list.indices.push_back(base);
        m_list.indices.push_back(base + static_cast<int>(i));
        m_list.indices.push_back(base + static_cast<int>(i) + 1);
    }
    // Consecutive shapes of one sprite and clip share a command: one call to the
    // renderer for a whole board of the same texture.
    if (!m_list.commands.empty() && SameBatch(m_list.commands.back(), sprite, m_clip) &&
        m_list.commands.back().firstIndex + m_list.commands.back().indexCount == first) {
        m_list.commands.back().indexCount += m_list.indices.size() - first;
        return;
    }
    DrawCommand cmd;
    cmd.sprite = sprite;
    cmd.clip = m_clip;
    cmd.firstIndex = first;
    cmd.indexCount = m_list.indices.size() - first;
    m_list.commands.push_back(std::move(cmd));
}

void MeshBuilder::AddQuad(const SpriteRef& sprite, const Vec2 positions[4], const Vec2 uvs[4], Color color) {
    AddPolygon(sprite, positions, uvs, 4, color);
}

void MeshBuilder::AddRect(const SpriteRef& sprite, const Affine2& toScreen, Rect local, Rect uv,
                       Color color) {
    const Vec2 pos[4] = {toScreen.Apply({local.x, local.y}), toScreen.Apply({local.x, local.y + local.height}),
                         toScreen.Apply({local.x + local.width, local.y + local.height}),
                         toScreen.Apply({local.x + local.width, local.y})};
    // uv.y is the top of the part to show, since v runs down the sprite.
    const Vec2 uvs[4] = {{uv.x, uv.y + uv.height}, {uv.x, uv.y}, {uv.x + uv.width, uv.y},
                         {uv.x + uv.width, uv.y + uv.height}};
    AddQuad(sprite, pos, uvs, color);
}

}  // namespace engine
