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
bool Same(Vec2 a, Vec2 b) { return Same(a.x, b.x) && Same(a.y, b.y); }
bool IsZero(float a) { return Same(a, 0); }

Vec2 Position(const SDL_Vertex& v) { return {v.position.x, v.position.y}; }
Vec2 TexCoord(const SDL_Vertex& v) { return {v.tex_coord.x, v.tex_coord.y}; }

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The two triangles MeshBuilder makes of a quad: (b, b+1, b+2) and (b, b+2, b+3).
bool IsQuadFan(const int* i) { return i[1] == i[0] + 1 && i[2] == i[0] + 2 && i[3] == i[0] && i[4] == i[0] + 2 && i[5] == i[0] + 3; }

}  // namespace

// A rectangle whose sides run along the screen's axes, in one colour, showing an
// upright part of its texture turned by quarters and mirrored in any way, is a copy.
// The software renderer copies about ten times faster than it fills triangles, and
// nearly everything on screen is such a rectangle.
//
// It must not reach the renderer as triangles either: the software renderer takes two
// triangles forming an axis-aligned rectangle for a copy too, but reads the texture
// only at the screen's top-left and bottom-right corners, which captures mirrors and
// loses quarter turns (a turned sprite comes out mirrored). A rectangle at any other
// angle is left to the triangles, which the renderer fills faithfully.
bool Painter::CopyQuad(SDL_Texture* texture, const SDL_Vertex* v) {
    if (!SameColor(v[0].color, v[1].color) || !SameColor(v[0].color, v[2].color) || !SameColor(v[0].color, v[3].color))
        return false;
    const Vec2 p[4] = {Position(v[0]), Position(v[1]), Position(v[2]), Position(v[3])};
    // Two sides from the second corner; a parallelogram with one side along an axis
    // and the other across it is an axis-aligned rectangle.
    const Vec2 toFirst = p[0] - p[1], toThird = p[2] - p[1];
    if (!Same(p[0] + p[2], p[1] + p[3])) return false;
    if (!(IsZero(toFirst.x) && IsZero(toThird.y)) && !(IsZero(toFirst.y) && IsZero(toThird.x))) return false;
    const float x0 = std::min(p[0].x, p[2].x), x1 = std::max(p[0].x, p[2].x);
    const float y0 = std::min(p[0].y, p[2].y), y1 = std::max(p[0].y, p[2].y);
    const SDL_Color c = v[0].color;
    if (!texture) {
        const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(m_renderer, &dst);
        return true;
    }
    const Vec2 t[4] = {TexCoord(v[0]), TexCoord(v[1]), TexCoord(v[2]), TexCoord(v[3])};
    if (!Same(t[0] + t[2], t[1] + t[3])) return false;
    // Each side runs along one texture axis: which one, and which way it grows on
    // screen, is the whole of the turn and the mirror.
    const Vec2 uvToFirst = t[0] - t[1], uvToThird = t[2] - t[1];
    Vec2 uSide, vSide;  // screen sides along which u and v grow
    if (IsZero(uvToFirst.y) && IsZero(uvToThird.x)) {
        uSide = uvToFirst.x < 0 ? toFirst * -1 : toFirst;
        vSide = uvToThird.y < 0 ? toThird * -1 : toThird;
    } else if (IsZero(uvToFirst.x) && IsZero(uvToThird.y)) {
        uSide = uvToThird.x < 0 ? toThird * -1 : toThird;
        vSide = uvToFirst.y < 0 ? toFirst * -1 : toFirst;
    } else {
        return false;
    }
    // The copy is flipped first and then turned clockwise on screen (y down) about the
    // middle of its target, which is given unturned: a quarter turn sends the
    // texture's rows down the screen.
    double angle = 0;
    bool flipH = false, flipV = false;
    if (std::fabs(uSide.x) >= std::fabs(uSide.y)) {
        flipH = uSide.x < 0;
        flipV = vSide.y < 0;
    } else {
        angle = 90;
        flipH = uSide.y < 0;
        flipV = vSide.x > 0;
        if (flipH && flipV) {  // the same as three quarters unflipped
            angle = 270;
            flipH = flipV = false;
        }
    }
    const float w = uSide.Length(), h = vSide.Length();
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};

    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const float u0 = std::min(t[0].x, t[2].x), u1 = std::max(t[0].x, t[2].x);
    const float v0 = std::min(t[0].y, t[2].y), v1 = std::max(t[0].y, t[2].y);
    SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(tw))),
                 static_cast<int>(std::lround(v0 * static_cast<float>(th))), 0, 0};
    src.w = std::max(1, static_cast<int>(std::lround(u1 * static_cast<float>(tw))) - src.x);
    src.h = std::max(1, static_cast<int>(std::lround(v1 * static_cast<float>(th))) - src.y);
    int flip = SDL_FLIP_NONE;
    if (flipH) flip |= SDL_FLIP_HORIZONTAL;
    if (flipV) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopyExF(m_renderer, texture, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
}

Painter::Painter(SDL_Renderer* renderer) : m_renderer(renderer) {
    SDL_RendererInfo info{};
    m_software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
        // The software renderer's rectangle shortcut (see CopyQuad) pairs up triangles
        // within one call, so there each textured triangle goes in a call of its own.
        // The copies above take every rectangle the shortcut would have been right on.
        const std::size_t perCall = m_software && tex ? 3 : n;
        const auto flush = [&](std::size_t upTo) {
            if (upTo <= pendingFrom) return;
            if (tex) {
                SDL_SetTextureColorMod(tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(tex, 255);
            }
            for (std::size_t from = pendingFrom; from < upTo; from += perCall)
                SDL_RenderGeometry(m_renderer, tex, list.vertices.data(), static_cast<int>(list.vertices.size()),
                                   idx + from, static_cast<int>(std::min(perCall, upTo - from)));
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
