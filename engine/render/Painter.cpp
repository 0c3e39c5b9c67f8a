#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
std::optional<Painter::Copy> Painter::PlanCopy(const Entry* entry, const SDL_Vertex* v) const {
    if (!SameColor(v[0].color, v[1].color) || !SameColor(v[0].color, v[2].color) || !SameColor(v[0].color, v[3].color))
        return std::nullopt;
    const Vec2 p[4] = {Position(v[0]), Position(v[1]), Position(v[2]), Position(v[3])};
    // Two sides from the second corner; a parallelogram with one side along an axis
    // and the other across it is an axis-aligned rectangle.
    const Vec2 toFirst = p[0] - p[1], toThird = p[2] - p[1];
    if (!Same(p[0] + p[2], p[1] + p[3])) return std::nullopt;
    if (!(IsZero(toFirst.x) && IsZero(toThird.y)) && !(IsZero(toFirst.y) && IsZero(toThird.x))) return std::nullopt;
    // Edges go to whole pixels: the software renderer truncates a rectangle's corner
    // and its size apart, so neighbours that meet at a fraction could leave a seam.
    const float x0 = std::round(std::min(p[0].x, p[2].x)), x1 = std::round(std::max(p[0].x, p[2].x));
    const float y0 = std::round(std::min(p[0].y, p[2].y)), y1 = std::round(std::max(p[0].y, p[2].y));
    Copy copy;
    if (x1 <= x0 || y1 <= y0) return copy;  // thinner than a pixel: nothing to copy
    copy.area = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    copy.color = v[0].color;
    if (!entry) {
        copy.mode = Copy::Mode::Fill;
        copy.dst = {x0, y0, x1 - x0, y1 - y0};
        return copy;
    }
    const Vec2 t[4] = {TexCoord(v[0]), TexCoord(v[1]), TexCoord(v[2]), TexCoord(v[3])};
    if (!Same(t[0] + t[2], t[1] + t[3])) return std::nullopt;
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
        return std::nullopt;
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
    // The sides as rounded on screen; a quarter turn lays the copy's width upright.
    const bool turned = angle == 90 || angle == 270;
    const float w = turned ? y1 - y0 : x1 - x0, h = turned ? x1 - x0 : y1 - y0;
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    copy.dst = {cx - w / 2, cy - h / 2, w, h};

    const int tw = entry->width, th = entry->height;
    const float u0 = std::min(t[0].x, t[2].x), u1 = std::max(t[0].x, t[2].x);
    const float v0 = std::min(t[0].y, t[2].y), v1 = std::max(t[0].y, t[2].y);
    copy.src = {static_cast<int>(std::lround(u0 * static_cast<float>(tw))),
                static_cast<int>(std::lround(v0 * static_cast<float>(th))), 0, 0};
    copy.src.w = std::max(1, static_cast<int>(std::lround(u1 * static_cast<float>(tw))) - copy.src.x);
    copy.src.h = std::max(1, static_cast<int>(std::lround(v1 * static_cast<float>(th))) - copy.src.y);
    copy.angle = angle;
    if (flipH) copy.flip |= SDL_FLIP_HORIZONTAL;
    if (flipV) copy.flip |= SDL_FLIP_VERTICAL;
    const bool plain = angle == 0 && !flipH && !flipV;
    const SDL_Color c = copy.color;
    const bool untinted = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
    // Unscaled, unturned and untinted: the commonest copy of all, done without the
    // renderer where the target allows it.
    const bool unscaled = copy.src.w == static_cast<int>(w) && copy.src.h == static_cast<int>(h);
    copy.mode = m_direct && plain && untinted && unscaled ? Copy::Mode::Direct : Copy::Mode::Texture;
    return copy;
}

void Painter::DrawCopy(Entry* entry, const Copy& copy) {
    switch (copy.mode) {
    case Copy::Mode::Nothing:
        return;
    case Copy::Mode::Fill:
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, copy.color.r, copy.color.g, copy.color.b, copy.color.a);
        SDL_RenderFillRectF(m_renderer, &copy.dst);
        return;
    case Copy::Mode::Direct:
        if (SDL_Surface* source = SurfaceOf(*entry)) {
            CopyDirect(source, copy.src, copy.area);
            return;
        }
        break;  // the texture still draws it
    case Copy::Mode::Texture:
        break;
    }
    SDL_Texture* texture = TextureOf(*entry);
    if (!texture) return;
    const SDL_Color c = copy.color;
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    // Turned copies keep blending: the software renderer turns an unblended one through
    // a mask, which costs more than the blend.
    const bool plain = copy.angle == 0 && copy.flip == SDL_FLIP_NONE;
    SetBlend(*entry, entry->opaque && c.a == 255 && plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(m_renderer, texture, &copy.src, &copy.dst, copy.angle, nullptr,
                      static_cast<SDL_RendererFlip>(copy.flip));
}

void Painter::DrawTriangles(Entry* entry, const int* idx, std::size_t count) {
    SDL_Texture* tex = entry ? TextureOf(*entry) : nullptr;
    if (entry && !tex) return;
    if (entry) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SetBlend(*entry, SDL_BLENDMODE_BLEND);
    }
    // The software renderer's rectangle shortcut (see PlanCopy) pairs up triangles
    // within one call, so there each textured triangle goes in a call of its own.
    // The copies take every rectangle the shortcut would have been right on.
    const std::size_t perCall = m_software && entry ? 3 : count;
    for (std::size_t from = 0; from < count; from += perCall)
        SDL_RenderGeometry(m_renderer, tex, m_vertices, static_cast<int>(m_list->vertices.size()), idx + from,
                           static_cast<int>(std::min(perCall, count - from)));
}

void Painter::CopyDirect(SDL_Surface* source, const SDL_Rect& src, const SDL_Rect& dst) {
    // The renderer draws what it was given so far, so the order on screen holds; the
    // target's clip is the renderer's, and goes back as it was.
    SDL_RenderFlush(m_renderer);
    SDL_Rect before;
    SDL_GetClipRect(m_direct, &before);
    SDL_SetClipRect(m_direct, m_clip ? &*m_clip : nullptr);
    SDL_Rect from = src, to = dst;
    SDL_BlitSurface(source, &from, m_direct, &to);
    SDL_SetClipRect(m_direct, &before);
}

Painter::Painter(SDL_Renderer* renderer, Uint32 targetFormat, SDL_Surface* directTarget)
    : m_renderer(renderer), m_direct(directTarget) {
    SDL_RendererInfo info{};
    const bool known = SDL_GetRendererInfo(renderer, &info) == 0;
    m_software = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (!m_software) m_direct = nullptr;
    if (targetFormat == 0 && known && info.num_texture_formats > 0 && !SDL_ISPIXELFORMAT_FOURCC(info.texture_formats[0]))
        targetFormat = info.texture_formats[0];
    // Textures need alpha; a target without it keeps its channel order.
    if (targetFormat == SDL_PIXELFORMAT_BGR888) targetFormat = SDL_PIXELFORMAT_ABGR8888;
    if (targetFormat == 0 || !SDL_ISPIXELFORMAT_ALPHA(targetFormat) || SDL_BYTESPERPIXEL(targetFormat) != 4)
        targetFormat = SDL_PIXELFORMAT_ARGB8888;
    m_textureFormat = targetFormat;
}

Painter::~Painter() {
    for (auto& [id, e] : m_textures) Release(e);
}

void Painter::Release(Entry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.surface) SDL_FreeSurface(e.surface);
    e.texture = nullptr;
    e.surface = nullptr;
}

void Painter::SetBlend(Entry& entry, SDL_BlendMode mode) {
    if (entry.blend == mode) return;
    entry.blend = mode;
    SDL_SetTextureBlendMode(entry.texture, mode);
}

Painter::Entry* Painter::EntryFor(const SpriteRef& sprite) {
    if (!sprite) return nullptr;
    if (auto it = m_textures.find(sprite.get()); it != m_textures.end()) {
        if (!it->second.sprite.expired()) return it->second.failed ? nullptr : &it->second;
        Release(it->second);
        m_textures.erase(it);
    }
    Entry& e = m_textures[sprite.get()];
    e.sprite = sprite;
    e.opaque = sprite->opaque;
    e.width = sprite->width;
    e.height = sprite->height;
    if (sprite->width <= 0 || sprite->height <= 0 ||
        sprite->pixels.size() != static_cast<std::size_t>(sprite->width) * static_cast<std::size_t>(sprite->height)) {
        Log::Once("texture:" + sprite->name, LogLevel::Error, "sprite '" + sprite->name + "' has no pixels to draw");
        e.failed = true;
        return nullptr;
    }
    return &e;
}

std::vector<Uint8> Painter::Converted(const Sprite& sprite) const {
    const int pitch = sprite.width * 4;
    std::vector<Uint8> out(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(sprite.height));
    if (SDL_ConvertPixels(sprite.width, sprite.height, SDL_PIXELFORMAT_RGBA32, sprite.pixels.data(), pitch,
                          m_textureFormat, out.data(), pitch) != 0)
        out.clear();
    return out;
}

SDL_Texture* Painter::TextureOf(Entry& e) {
    if (e.texture || e.failed) return e.texture;
    const SpriteRef sprite = e.sprite.lock();
    if (!sprite) return nullptr;
    const std::vector<Uint8> pixels = Converted(*sprite);
    SDL_Texture* tex = pixels.empty() ? nullptr
                                      : SDL_CreateTexture(m_renderer, m_textureFormat, SDL_TEXTUREACCESS_STATIC,
                                                          sprite->width, sprite->height);
    if (tex && SDL_UpdateTexture(tex, nullptr, pixels.data(), sprite->width * 4) != 0) {
        SDL_DestroyTexture(tex);
        tex = nullptr;
    }
    if (!tex) {
        Log::Once("texture:" + sprite->name, LogLevel::Error,
                  "cannot make a texture for sprite '" + sprite->name + "': " + SDL_GetError());
        e.failed = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    e.blend = SDL_BLENDMODE_BLEND;
    e.texture = tex;
    return tex;
}

SDL_Surface* Painter::SurfaceOf(Entry& e) {
    if (e.surface) return e.surface;
    const SpriteRef sprite = e.sprite.lock();
    if (!sprite) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, sprite->width, sprite->height, 32, m_textureFormat);
    if (!s) return nullptr;  // the texture path still draws it
    const std::vector<Uint8> pixels = Converted(*sprite);
    if (pixels.empty() || SDL_LockSurface(s) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    for (int y = 0; y < sprite->height; ++y)
        std::memcpy(static_cast<Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                    pixels.data() + static_cast<std::size_t>(y) * sprite->width * 4,
                    static_cast<std::size_t>(sprite->width) * 4);
    SDL_UnlockSurface(s);
    SDL_SetSurfaceBlendMode(s, e.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (!e.opaque) SDL_SetSurfaceRLE(s, 1);
    e.surface = s;
    return s;
}

void Painter::DropUnused() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.sprite.expired()) {
            Release(it->second);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void Painter::SetClip(const std::optional<SDL_Rect>& clip) {
    const auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    if (clip.has_value() == m_clip.has_value() && (!clip || same(*clip, *m_clip))) return;
    m_clip = clip;
    SDL_RenderSetClipRect(m_renderer, m_clip ? &*m_clip : nullptr);
}

void Painter::Paint(const DrawList& list, float scale, Vec2 offset) {
    Begin(list, scale, offset);
    for (std::size_t i = 0; i < m_steps.size(); ++i) Draw(i);
    End();
}

void Painter::Begin(const DrawList& list, float scale, Vec2 offset) {
    const bool mapped = !Same(scale, 1) || !IsZero(offset.x) || !IsZero(offset.y);
    const auto toOutput = [&](const Rect& r) {
        return mapped ? Rect{r.x * scale + offset.x, r.y * scale + offset.y, r.width * scale, r.height * scale} : r;
    };
    m_list = &list;
    m_vertices = list.vertices.data();
    if (mapped) {
        m_scaled.assign(list.vertices.begin(), list.vertices.end());
        for (SDL_Vertex& v : m_scaled) {
            v.position.x = v.position.x * scale + offset.x;
            v.position.y = v.position.y * scale + offset.y;
        }
        m_vertices = m_scaled.data();
    }
    m_clips.assign(list.commands.size(), std::nullopt);
    m_entries.assign(list.commands.size(), nullptr);
    m_steps.clear();
    m_copies.clear();
    m_clip.reset();
    SDL_RenderSetClipRect(m_renderer, nullptr);

    const auto add = [&](PaintStep step, const std::optional<SDL_Rect>& clip, const Copy& copy) {
        if (!step.clipExact) {  // edges the renderer works out itself may stray a pixel
            step.bounds.x -= 1;
            step.bounds.y -= 1;
            step.bounds.w += 2;
            step.bounds.h += 2;
        }
        if (clip && !SDL_IntersectRect(&step.bounds, &*clip, &step.bounds)) step.bounds = {0, 0, 0, 0};
        m_steps.push_back(step);
        m_copies.push_back(copy);
    };
    for (std::size_t ci = 0; ci < list.commands.size(); ++ci) {
        const DrawCommand& cmd = list.commands[ci];
        PaintStep step;
        step.command = ci;
        if (cmd.kind == DrawCommand::Kind::Clear) {
            step.kind = PaintStep::Kind::Clear;
            step.bounds = ToSdlRect(toOutput(cmd.area));
            add(step, std::nullopt, {});
            continue;
        }
        // Masked down to nothing: SDL would take an empty clip as no clip at all.
        if (cmd.clip && (cmd.clip->width <= 0 || cmd.clip->height <= 0)) continue;
        if (cmd.clip) m_clips[ci] = ToSdlRect(toOutput(*cmd.clip));
        Entry* entry = EntryFor(cmd.sprite);
        if (cmd.sprite && !entry) continue;
        m_entries[ci] = entry;
        const int* idx = list.indices.data() + cmd.firstIndex;
        const std::size_t n = cmd.indexCount;
        std::size_t pendingFrom = 0, k = 0;
        const auto flush = [&](std::size_t upTo) {
            if (upTo <= pendingFrom) return;
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            for (std::size_t i = pendingFrom; i < upTo; ++i) {
                const SDL_FPoint& at = m_vertices[idx[i]].position;
                x0 = std::min(x0, at.x);
                y0 = std::min(y0, at.y);
                x1 = std::max(x1, at.x);
                y1 = std::max(y1, at.y);
            }
            PaintStep run = step;
            run.kind = PaintStep::Kind::Triangles;
            run.from = pendingFrom;
            run.to = upTo;
            run.clipExact = false;
            // Kept to a range whole pixels can hold; nothing that far out is drawn.
            constexpr float kFar = 1e6f;
            x0 = std::clamp(x0, -kFar, kFar);
            y0 = std::clamp(y0, -kFar, kFar);
            x1 = std::clamp(x1, -kFar, kFar);
            y1 = std::clamp(y1, -kFar, kFar);
            run.bounds = ToSdlRect({x0, y0, x1 - x0, y1 - y0});
            add(run, m_clips[ci], {});
        };
        while (k < n) {
            if (k + 6 <= n && IsQuadFan(idx + k)) {
                // A quad ends the run of triangles before it, copied or not: the
                // renderer's calls, and so its pixels, stay as they always were.
                flush(k);
                pendingFrom = k;
                if (const std::optional<Copy> copy = PlanCopy(entry, m_vertices + idx[k])) {
                    PaintStep one = step;
                    one.kind = PaintStep::Kind::Copy;
                    one.from = k;
                    one.to = k + 6;
                    one.bounds = copy->area;
                    // Scaled, turned or mirrored copies map their clip back onto the
                    // texture in ways of the renderer's own.
                    one.clipExact = copy->mode != Copy::Mode::Texture ||
                                    (copy->angle == 0 && copy->flip == SDL_FLIP_NONE && copy->src.w == copy->area.w &&
                                     copy->src.h == copy->area.h);
                    add(one, m_clips[ci], *copy);
                    k += 6;
                    pendingFrom = k;
                    continue;
                }
            }
            k += 3;
        }
        flush(n);
    }
}

void Painter::Draw(std::size_t at, const SDL_Rect* limit) {
    const PaintStep& step = m_steps[at];
    const DrawCommand& cmd = m_list->commands[step.command];
    if (step.kind == PaintStep::Kind::Clear) {
        SetClip(std::nullopt);
        SDL_Rect area = step.bounds;
        if (limit && !SDL_IntersectRect(&area, limit, &area)) return;
        const Rgba8 c = ToRgba8(cmd.color);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(m_renderer, &area);
        return;
    }
    std::optional<SDL_Rect> clip = m_clips[step.command];
    if (limit) {
        SDL_Rect both = *limit;
        if (clip && !SDL_IntersectRect(&*clip, limit, &both)) return;
        if (both.w <= 0 || both.h <= 0) return;
        clip = both;
    }
    SetClip(clip);
    Entry* entry = m_entries[step.command];
    if (step.kind == PaintStep::Kind::Copy)
        DrawCopy(entry, m_copies[at]);
    else
        DrawTriangles(entry, m_list->indices.data() + cmd.firstIndex + step.from, step.to - step.from);
}

void Painter::End() {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_clip.reset();
    m_list = nullptr;
    DropUnused();
}

}  // namespace engine
