#pragma once
// The windowed front end: an SDL window showing the portrait logical screen scaled to
// fit with letterboxing, resizable and high-DPI aware; the mouse as the pointer,
// Escape as the back key, the close button as quit; and the frame loop at 60 fixed
// steps a second.
//
// The letterbox follows the size the window's drawing area really has, read again at
// every change. Full screen where no window manager can grant it (a bare X display)
// becomes a window over the whole display instead. Either waits until the first frame
// has been shown.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Result.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameClock.h"

namespace engine {

class Engine;
class Painter;

struct WindowOptions {
    std::string title = "quenlit";
    // The window's first size in screen points, at most: a display whose usable area
    // is smaller gets a window that fits it, in the same proportions.
    int width = 540;
    int height = 960;
    bool vsync = true;
};

class Window {
public:
    // Fails with a message naming the cause when there is no display.
    static Result<std::unique_ptr<Window>> Open(Engine& engine, const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands the window's events to the engine's input; the close button requests quit.
    void PumpEvents();
    // Draws the current scene and shows it.
    void Present();
    // Shows the frame built in the last step's drawing phase, if there is one.
    void PresentBuiltFrame();

    struct RunOptions {
        int maxFrames = -1;  // below 0: until quit
        // After each fixed step, e.g. to take a screenshot or script input.
        std::function<void()> afterStep;
        // Once, right after the first frame is shown: start-up work the player need
        // not wait for before seeing the game (opening the sound device).
        std::function<void()> afterFirstFrame;
        // After every frame shown (start-up figures).
        std::function<void()> afterPresent;
    };
    // The frame loop: events, fixed steps to catch up with real time, one drawing.
    // Returns when the engine is asked to quit or maxFrames steps have run.
    void Run(const RunOptions& options);

    // Window coordinates (points) of a logical screen point, for events pushed into
    // the window as if the mouse made them, and the way back.
    Vec2 LogicalToWindow(Vec2 logical) const;
    Vec2 WindowToLogical(Vec2 window) const;
    // What the logical screen is drawn at: output pixels per logical pixel.
    float scale() const { return m_scale; }
    // Writes the next frame the window shows as PNG, as it is shown (at the window's
    // scale, letterbox included); the frame is drawn even when it would be skipped, as
    // the scene stands when this is called (a step's drawing phase).
    void CaptureNextFrame(const std::filesystem::path& file);
    // Whether a capture is still to come, and how the last one went.
    bool capturePending() const { return !m_capture.empty(); }
    const Status& captureStatus() const { return m_captureStatus; }
    SDL_Window* handle() const { return m_window; }
    SDL_Renderer* renderer() const { return m_renderer; }
    std::string rendererName() const;

private:
    Window(Engine& engine, SDL_Window* window, SDL_Renderer* renderer);
    void HandleEvent(const SDL_Event& e);
    // Reads the drawing area's size and fits the logical screen into it.
    void FitToOutput();
    void ApplyFullScreen(bool on);

    Engine& m_engine;
    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
    std::unique_ptr<Painter> m_painter;
    DrawList m_frame;
    FrameClock m_clock;
    std::uint64_t m_hook = 0;
    // Set for the last step of a catch-up run: only that one is drawn.
    bool m_drawThisStep = false;
    bool m_frameBuilt = false;
    // The letterbox: logical pixels to output pixels, and output pixels per point.
    float m_scale = 1;
    Vec2 m_offset;
    float m_pixelsPerPoint = 1;
    // Set while the window stands in for a refused full screen, with the place and
    // size to go back to.
    bool m_fillsDisplay = false;
    // Whether a frame has been shown yet, and the full-screen wish kept until then.
    bool m_shown = false;
    bool m_fullScreenWish = false;
    SDL_Rect m_windowed{};
    std::filesystem::path m_capture;
    Status m_captureStatus = Status::Fail("no frame captured yet");
};

}  // namespace engine
