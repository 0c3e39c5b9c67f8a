#pragma once
// A picture drawn without any display: the software renderer into a memory surface.
// Headless screenshots and tests of what is on screen use it. Each list is painted
// over the last one where it changed (see FrameCache), unless told to paint it whole.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/Result.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Painter.h"

namespace engine {

class OffscreenTarget {
public:
    // A picture `width` by `height` pixels; lists are drawn into it at `scale` (a
    // smaller picture of the logical screen shows what a window of that size shows).
    static Result<std::unique_ptr<OffscreenTarget>> Create(int width, int height, float scale = 1);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    void Paint(const DrawList& list);
    // Whether frames repaint only what changed (the default); the pixels are the same
    // either way.
    void SetReusesFrames(bool reuse);
    // How the last list was painted.
    const FrameCache::Report& lastPaint() const { return m_lastPaint; }
    int width() const { return m_surface->w; }
    int height() const { return m_surface->h; }
    // Black with zero alpha outside the picture.
    Rgba8 PixelAt(int x, int y) const;
    // For reading: the next frame is painted over what Paint left here.
    SDL_Surface* surface() const { return m_surface; }
    Status SavePng(const std::filesystem::path& file) const;

private:
    OffscreenTarget(SDL_Surface* surface, SDL_Renderer* renderer, float scale);
    SDL_Surface* m_surface;
    SDL_Renderer* m_renderer;
    float m_scale;
    std::unique_ptr<Painter> m_painter;
    std::unique_ptr<FrameCache> m_cache;  // none when painting whole
    FrameCache::Report m_lastPaint;
};

// Writes a surface as PNG, making the folder when it is missing.
Status SaveSurfacePng(SDL_Surface* surface, const std::filesystem::path& file);
// The same for pixels drawn in memory (a PixelCanvas's), rows from the top.
Status SavePixelsPng(int width, int height, const std::vector<Rgba8>& pixels, const std::filesystem::path& file);

}  // namespace engine
