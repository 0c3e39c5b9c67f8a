#pragma once
// The drawing side of an engine: the logical screen, the sprite table, the fonts, and
// the pass that turns the scene into a frame. Reached with Graphics::Of(engine). None
// of it needs a display: only the window does.
//
// A frame: the screen is cleared black (the letterbox) unless a camera clears all of it,
// then each camera in rising depth clears its viewport and draws the sprites it sees and
// the canvases bound to it, by sorting layer and order; then overlay canvases by their
// sorting order.
#include <filesystem>
#include <memory>

#include "engine/Math.h"
#include "engine/Result.h"
#include "engine/render/DrawList.h"
#include "engine/render/Fonts.h"
#include "engine/render/SpriteTable.h"

namespace engine {

class Engine;
class OffscreenTarget;

class Graphics {
public:
    static constexpr int kScreenWidth = 720;
    static constexpr int kScreenHeight = 1280;

    explicit Graphics(Engine& engine);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    static Graphics& Of(Engine& engine);

    Vec2 screenSize() const { return {static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight)}; }
    SpriteTable& sprites() { return m_sprites; }
    FontLibrary& fonts() { return m_fonts; }
    // Plain white, for untinted shapes.
    const SpriteRef& white() const { return m_white; }

    // Lays out the widgets and describes the current scene as one frame.
    void BuildFrame(DrawList& out);

    // Draws the current scene offscreen and writes it as PNG: the game's screenshot,
    // the same picture in windowed and headless runs.
    Status CaptureFrame(const std::filesystem::path& file);
    // Draws the current scene into the offscreen picture and returns it.
    Result<OffscreenTarget*> RenderOffscreen();

private:
    Engine& m_engine;
    SpriteTable m_sprites;
    FontLibrary m_fonts;
    SpriteRef m_white;
    DrawList m_frame;
    std::unique_ptr<OffscreenTarget> m_offscreen;
};

}  // namespace engine
