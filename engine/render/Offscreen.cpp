/*
 * Paints draw lists into a memory surface through SDL's software renderer and writes surfaces or
 * raw pixels out as PNG. Create makes the surface and renderer and hands both to the target, which
 * owns them from then on. Paint goes through the frame cache when there is one, else straight to
 * the painter, and flushes so that PixelAt and SavePng can read the surface directly. Both PNG
 * routes end in SaveSurfacePng.
 */
#include "engine/render/Offscreen.h"

#include <SDL_image.h>

#include <cstring>
#include <string>
#include <system_error>

namespace engine {

Result<std::unique_ptr<OffscreenTarget>> OffscreenTarget::Create(int width, int height, float scale) {
    using R = Result<std::unique_ptr<OffscreenTarget>>;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return R::Fail(std::string("cannot make an offscreen surface: ") + SDL_GetError());
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return R::Fail(std::string("cannot make the software renderer: ") + SDL_GetError());
    }
    // A scale of zero or less falls back to 1.
    return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(surface, renderer, scale > 0 ? scale : 1));
}

// The painter gets the surface as its direct target too, so plain unscaled copies can be blitted
// into it without the renderer.
OffscreenTarget::OffscreenTarget(SDL_Surface* surface, SDL_Renderer* renderer, float scale)
    : m_surface(surface), m_renderer(renderer), m_scale(scale), m_painter(std::make_unique<Painter>(renderer, surface->format->format, surface)) {
    SetReusesFrames(true);
}

OffscreenTarget::~OffscreenTarget() {
    // The order matters: the cache refers to the painter, the painter's textures belong to the
    // renderer, and the renderer draws into the surface.
    m_cache.reset();
    m_painter.reset();
    SDL_DestroyRenderer(m_renderer);
    SDL_FreeSurface(m_surface);
}

void OffscreenTarget::SetReusesFrames(bool reuse) {
    // Turning reuse off and on again starts with a new cache; asking for it twice keeps the one in
    // place.
    if (!reuse)
        m_cache.reset();
    else if (!m_cache)
        m_cache = std::make_unique<FrameCache>(*m_painter, m_renderer, m_surface);
}

void OffscreenTarget::Paint(const DrawList& list) {
    if (m_cache) {
        m_cache->Paint(list, m_scale);
        m_lastPaint = m_cache->last();
    } else {
        m_painter->Paint(list, m_scale);
        m_lastPaint = {};
    }
    // SDL may queue drawing commands; without the flush, the surface could still lack part of this
    // frame.
    SDL_RenderFlush(m_renderer);
}

Rgba8 OffscreenTarget::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) return {};
    // Pitch counts bytes: with a pitch of 2880, pixel (3, 2) starts at 2 * 2880 + 3 * 4 = 5772.
    const auto* row = static_cast<const std::uint8_t*>(m_surface->pixels) + static_cast<std::size_t>(y) * m_surface->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + static_cast<std::size_t>(x) * 4, 4);
    Rgba8 c;
    SDL_GetRGBA(value, m_surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

Status OffscreenTarget::SavePng(const std::filesystem::path& file) const { return SaveSurfacePng(m_surface, file); }

Status SaveSurfacePng(SDL_Surface* surface, const std::filesystem::path& file) {
    if (file.empty()) return Status::Fail("no file named for the picture");
    std::error_code ec;
    // A bare file name has no parent, and a folder that already exists is no error.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return Status::Fail("cannot make the folder " + file.parent_path().string() + ": " + ec.message());
    if (IMG_SavePNG(surface, file.c_str()) != 0)
        return Status::Fail("cannot write " + file.string() + ": " + IMG_GetError());
    return Status::Ok();
}

Status SavePixelsPng(int width, int height, const std::vector<Rgba8>& pixels, const std::filesystem::path& file) {
    // Widened before multiplying, so a large picture can't overflow int; 2 by 3 needs exactly 6
    // pixels.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return Status::Fail("the picture for " + file.string() + " is not " + std::to_string(width) + " by " +
                            std::to_string(height) + " pixels");
    // The surface only borrows the pixels; SDL does not write through it here.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba8*>(pixels.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return Status::Fail(std::string("cannot make a picture surface: ") + SDL_GetError());
    // The result is kept so the surface is freed whether or not the write succeeded.
    const Status saved = SaveSurfacePng(surface, file);
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace engine
