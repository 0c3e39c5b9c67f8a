#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

namespace {

SDL_Rect ToSdlRect(const Rect& r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.width)), y1 = static_cast<int>(std::ceil(r.y + r.height));
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Same(float a, float b) { return std::fabs(a - b) < 1e-3f; }

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The two triangles MeshBuilder makes of a quad: (b, b+1, b+2) and (b, b+2, b+3).
bool IsQuadFan(const int* i) { return i[1] == i[0] + 1 && i[2] == i[0] + 2 && i[3] == i[0] && i[4] == i[0] + 2 && i[5] == i[0] + 3; }

}  // namespace

// An upright rectangle showing an upright part of its texture, in one colour, is a
// plain copy. The software renderer copies about ten times faster than it fills
// triangles, and nearly everything on screen is such a rectangle.
bool Painter::CopyQuad(SDL_Texture* texture, const SDL_Vertex* v) {
    const bool upright = Same(v[0].position.x, v[1].position.x) && Same(v[2].position.x, v[3].position.x) &&
                         Same(v[1].position.y, v[2].position.y) && Same(v[0].position.y, v[3].position.y);
    if (!upright) return false;
    if (!SameColor(v[0].color, v[1].color) || !SameColor(v[0].color, v[2].color) || !SameColor(v[0].color, v[3].color))
        return false;
    const float x0 = std::min(v[0].position.x, v[2].position.x), x1 = std::max(v[0].position.x, v[2].position.x);
    const float y0 = std::min(v[0].position.y, v[1].position.y), y1 = std::max(v[0].position.y, v[1].position.y);
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    const SDL_Color c = v[0].color;
    if (!texture) {
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(m_renderer, &dst);
        return true;
    }
    const bool uvUpright = Same(v[0].tex_coord.x, v[1].tex_coord.x) && Same(v[2].tex_coord.x, v[3].tex_coord.x) &&
                           Same(v[1].tex_coord.y, v[2].tex_coord.y) && Same(v[0].tex_coord.y, v[3].tex_coord.y);
    if (!uvUpright) return false;
    // The texture coordinates at the screen's left and top edges tell the flips.
    const bool firstEdgeLeft = v[0].position.x <= v[2].position.x;
    const float uLeft = firstEdgeLeft ? v[0].tex_coord.x : v[2].tex_coord.x;
    const float uRight = firstEdgeLeft ? v[2].tex_coord.x : v[0].tex_coord.x;
    const bool firstEdgeBottom = v[0].position.y >= v[1].position.y;
    const float vTop = firstEdgeBottom ? v[1].tex_coord.y : v[0].tex_coord.y;
    const float vBottom = firstEdgeBottom ? v[0].tex_coord.y : v[1].tex_coord.y;
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    const float u0 = std::min(uLeft, uRight), u1 = std::max(uLeft, uRight);
    const float t0 = std::min(vTop, vBottom), t1 = std::max(vTop, vBottom);
    SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(w))), static_cast<int>(std::lround(t0 * static_cast<float>(h))), 0, 0};
    src.w = std::max(1, static_cast<int>(std::lround(u1 * static_cast<float>(w))) - src.x);
    src.h = std::max(1, static_cast<int>(std::lround(t1 * static_cast<float>(h))) - src.y);
    int flip = SDL_FLIP_NONE;
    if (uLeft > uRight) flip |= SDL_FLIP_HORIZONTAL;
    if (vTop > vBottom) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopyExF(m_renderer, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
}

Painter::~Painter() {
    for (auto& [id, e] : m_textures) SDL_DestroyTexture(e.texture);
}

SDL_Texture* Painter::TextureFor(const SpriteRef& sprite) {
    if (!sprite) return nullptr;
    if (auto it = m_textures.find(sprite.get()); it != m_textures.end()) {
        if (!it->second.sprite.expired()) return it->second.texture;
        SDL_DestroyTexture(it->second.texture);
        m_textures.erase(it);
    }
    // Through a surface, so the renderer picks the texture format it blends fastest.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba8*>(sprite->pixels.data()), sprite->width,
                                                             sprite->height, 32, sprite->width * 4,
                                                             SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* tex = pixels ? SDL_CreateTextureFromSurface(m_renderer, pixels) : nullptr;
    SDL_FreeSurface(pixels);
    if (!tex) {
        Log::Once("texture:" + sprite->name, LogLevel::Error,
                  "cannot make a texture for sprite '" + sprite->name + "': " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    m_textures[sprite.get()] = {sprite, tex};
    return tex;
}

void Painter::DropUnused() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.sprite.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void Painter::Paint(const DrawList& list) {
    std::optional<Rect> clip;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.kind == DrawCommand::Kind::Clear) {
            if (clip) {
                SDL_RenderSetClipRect(m_renderer, nullptr);
                clip.reset();
            }
            const Rgba8 c = ToRgba8(cmd.color);
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
            const SDL_Rect area = ToSdlRect(cmd.area);
            SDL_RenderFillRect(m_renderer, &area);
            continue;
        }
        if (cmd.clip != clip) {
            clip = cmd.clip;
            const SDL_Rect r = clip ? ToSdlRect(*clip) : SDL_Rect{};
            SDL_RenderSetClipRect(m_renderer, clip ? &r : nullptr);
        }
        // Masked down to nothing: SDL would take an empty clip as no clip at all.
        if (clip && (clip->width <= 0 || clip->height <= 0)) continue;
        SDL_Texture* tex = TextureFor(cmd.sprite);
        if (cmd.sprite && !tex) continue;
        const int* idx = list.indices.data() + cmd.firstIndex;
        const std::size_t n = cmd.indexCount;
        std::size_t pendingFrom = 0, k = 0;
        const auto flush = [&](std::size_t upTo) {
            if (upTo > pendingFrom) {
                if (tex) {
                    SDL_SetTextureColorMod(tex, 255, 255, 255);
                    SDL_SetTextureAlphaMod(tex, 255);
                }
                SDL_RenderGeometry(m_renderer, tex, list.vertices.data(), static_cast<int>(list.vertices.size()),
                                   idx + pendingFrom, static_cast<int>(upTo - pendingFrom));
            }
        };
        while (k < n) {
            if (k + 6 <= n && IsQuadFan(idx + k)) {
                const SDL_Vertex* quad = list.vertices.data() + idx[k];
                flush(k);
                pendingFrom = k;
                if (CopyQuad(tex, quad)) {
                    k += 6;
                    pendingFrom = k;
                    continue;
                }
            }
            k += 3;
        }
        flush(n);
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    DropUnused();
}

}  // namespace engine
