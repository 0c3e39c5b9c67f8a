#include "engine/render/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/AppState.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Painter.h"
#include "engine/render/WindowManager.h"

namespace engine {

namespace {

std::optional<Key> KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN: return Key::Return;
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_TAB: return Key::Tab;
        case SDLK_SPACE: return Key::Space;
        default: return std::nullopt;
    }
}

// The first window: as asked, or smaller in the same proportions so it fits the usable
// part of the display (without panels, and with room for the title bar).
std::pair<int, int> FirstSize(int width, int height) {
    SDL_Rect usable{};
    if (width <= 0 || height <= 0 || SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return {width, height};
    const double room = 0.92;  // the title bar and frame lie outside the size asked for
    const double k = std::min({1.0, usable.w * room / width, usable.h * room / height});
    return {std::max(1, static_cast<int>(width * k)), std::max(1, static_cast<int>(height * k))};
}

// Whether the machine has a graphics device an OpenGL driver could use. Without one
// the driver can only draw on the processor, which costs far more memory and start-up
// time than the software renderer for the same picture.
bool HasGpuDevice() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("render", 0) == 0 || entry.path().filename().string().rfind("card", 0) == 0)
            return true;
    return fs::exists("/dev/nvidia0", ec);
}

// An accelerated renderer that is in fact a software rasteriser behind OpenGL.
bool IsSoftwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::string(info.name).rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get) return false;
    const unsigned char* name = get(0x1F01);  // GL_RENDERER
    if (!name) return false;
    const std::string text(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (text.find(soft) != std::string::npos) return true;
    return false;
}

Status SaveRenderedPicture(SDL_Renderer* renderer, const std::filesystem::path& file) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return Status::Fail(std::string("cannot read the window's size: ") + SDL_GetError());
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return Status::Fail(std::string("cannot make a picture: ") + SDL_GetError());
    Status status = Status::Ok();
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels, picture->pitch) != 0)
        status = Status::Fail(std::string("cannot read the window's picture: ") + SDL_GetError());
    else
        status = SaveSurfacePng(picture, file);
    SDL_FreeSurface(picture);
    return status;
}

}  // namespace

Result<std::unique_ptr<Window>> Window::Open(Engine& engine, const WindowOptions& options) {
    using R = Result<std::unique_ptr<Window>>;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return R::Fail(std::string("no display to open a window on (") + SDL_GetError() + ")");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const auto [width, height] = FirstSize(options.width, options.height);
    const bool softwareOnly = !HasGpuDevice();
    // Drawn by the software renderer, frames go to the window as they are: copying
    // them through the display's own acceleration only adds a step.
    if (softwareOnly) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return R::Fail("cannot open a window: " + why);
    }
    SDL_Renderer* renderer =
        softwareOnly ? nullptr : SDL_CreateRenderer(window, -1, options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (renderer && IsSoftwareRasteriser(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return R::Fail("cannot draw in the window: " + why);
    }
    // Art is drawn the first time it shows, not here: the first frame needs little of it.
    return std::unique_ptr<Window>(new Window(engine, window, renderer));
}

Window::Window(Engine& engine, SDL_Window* window, SDL_Renderer* renderer)
    : m_engine(engine), m_window(window), m_renderer(renderer),
      m_painter(std::make_unique<Painter>(renderer, SDL_GetWindowPixelFormat(window))),
      m_clock(engine.options().fixedDeltaTime) {
    // The frame is described in the drawing phase of the step, as the scene stands
    // after LateUpdate and before end-of-frame work, and shown once the steps are done.
    AppState& app = AppState::Of(m_engine);
    // Full screen waits for the first frame: going there first keeps the player
    // looking at nothing while the display (or its window manager) answers.
    app.applyFullScreen = [this](bool on) {
        if (m_shown)
            ApplyFullScreen(on);
        else
            m_fullScreenWish = on;
    };
    if (app.fullScreen()) app.applyFullScreen(true);
    FitToOutput();
    m_hook = m_engine.AddHook(Engine::Phase::Render, [this] {
        if (!m_drawThisStep && m_capture.empty()) return;
        Graphics::Of(m_engine).BuildFrame(m_frame);
        m_frameBuilt = true;
    });
}

Window::~Window() {
    AppState::Of(m_engine).applyFullScreen = nullptr;
    m_engine.RemoveHook(m_hook);
    m_painter.reset();
    SDL_DestroyRenderer(m_renderer);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::rendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) != 0) return "?";
    return info.name;
}

void Window::ApplyFullScreen(bool on) {
    if (on && !m_fillsDisplay && !FullScreenCanBeGranted(m_window)) {
        // The nearest thing to full screen that needs no one's leave: a plain window
        // over the whole display.
        const int index = std::max(0, SDL_GetWindowDisplayIndex(m_window));
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(index, &display) != 0 || display.w <= 0 || display.h <= 0) return;
        SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
        SDL_GetWindowSize(m_window, &m_windowed.w, &m_windowed.h);
        m_fillsDisplay = true;
        SDL_SetWindowPosition(m_window, display.x, display.y);
        SDL_SetWindowSize(m_window, display.w, display.h);
        FitToOutput();
        return;
    }
    if (!on && m_fillsDisplay) {
        m_fillsDisplay = false;
        SDL_SetWindowSize(m_window, m_windowed.w, m_windowed.h);
        SDL_SetWindowPosition(m_window, m_windowed.x, m_windowed.y);
        FitToOutput();
        return;
    }
    if (m_fillsDisplay) return;
    SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    FitToOutput();
}

void Window::FitToOutput() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    if (SDL_GetRendererOutputSize(m_renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) {
        ow = ww;
        oh = wh;
    }
    AppState::Of(m_engine).SetDisplaySize(ww, wh);
    if (ow <= 0 || oh <= 0) return;
    const Vec2 screen = Graphics::Of(m_engine).screenSize();
    m_scale = std::min(static_cast<float>(ow) / screen.x, static_cast<float>(oh) / screen.y);
    // Bars on the long side, the picture on whole pixels so its edges stay sharp.
    m_offset = {std::round((static_cast<float>(ow) - screen.x * m_scale) / 2),
                std::round((static_cast<float>(oh) - screen.y * m_scale) / 2)};
    m_pixelsPerPoint = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1;
}

Vec2 Window::LogicalToWindow(Vec2 logical) const {
    return {(logical.x * m_scale + m_offset.x) / m_pixelsPerPoint, (logical.y * m_scale + m_offset.y) / m_pixelsPerPoint};
}

Vec2 Window::WindowToLogical(Vec2 window) const {
    const float k = m_scale > 0 ? m_scale : 1;
    return {(window.x * m_pixelsPerPoint - m_offset.x) / k, (window.y * m_pixelsPerPoint - m_offset.y) / k};
}

void Window::CaptureNextFrame(const std::filesystem::path& file) {
    m_capture = file;
    m_captureStatus = Status::Fail("the window closed before the frame was shown");
    // Asked for in a step's drawing phase after the window's own turn, or in a step
    // that a catch-up run would not draw, the frame would otherwise never be built.
    Graphics::Of(m_engine).BuildFrame(m_frame);
    m_frameBuilt = true;
}

void Window::HandleEvent(const SDL_Event& e) {
    InputSystem& input = InputSystem::Of(m_engine);
    switch (e.type) {
        case SDL_QUIT: m_engine.RequestQuit(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) m_engine.RequestQuit();
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) AppState::Of(m_engine).SetPaused(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) AppState::Of(m_engine).SetPaused(false);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FitToOutput();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                input.PointerDown(WindowToLogical({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                input.PointerUp(WindowToLogical({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            break;
        case SDL_MOUSEMOTION:
            input.PointerMove(WindowToLogical({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
            break;
        case SDL_MOUSEWHEEL: {
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            input.Wheel(WindowToLogical({static_cast<float>(mx), static_cast<float>(my)}),
                        {e.wheel.preciseX, e.wheel.preciseY});
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (auto k = KeyOf(e.key.keysym.sym)) input.KeyDown(*k);
            break;
        case SDL_KEYUP:
            if (auto k = KeyOf(e.key.keysym.sym)) input.KeyUp(*k);
            break;
        case SDL_TEXTINPUT: input.TypeText(e.text.text); break;
        default: break;
    }
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void Window::Present() {
    Graphics::Of(m_engine).BuildFrame(m_frame);
    m_frameBuilt = true;
    PresentBuiltFrame();
}

void Window::PresentBuiltFrame() {
    if (!m_frameBuilt) return;
    m_frameBuilt = false;
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    m_painter->Paint(m_frame, m_scale, m_offset);
    if (!m_capture.empty()) {
        // Read before it is shown: after that the picture may be gone from the renderer.
        m_captureStatus = SaveRenderedPicture(m_renderer, m_capture);
        m_capture.clear();
    }
    SDL_RenderPresent(m_renderer);
    if (!m_shown) {
        m_shown = true;
        if (m_fullScreenWish) ApplyFullScreen(true);
    }
}

void Window::Run(const RunOptions& options) {
    int frames = 0;
    bool firstShown = false;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!m_engine.quitRequested() && (options.maxFrames < 0 || frames < options.maxFrames)) {
        PumpEvents();
        const Uint64 now = SDL_GetPerformanceCounter();
        int steps = m_clock.Advance(static_cast<double>(now - last) / frequency);
        last = now;
        if (steps == 0) {
            // Sleep out most of the wait; vsync, when on, paces the rest.
            const double wait = m_clock.untilNextStep();
            if (wait > 0.002) SDL_Delay(static_cast<Uint32>((wait - 0.001) * 1000));
            continue;
        }
        if (options.maxFrames >= 0) steps = std::min(steps, options.maxFrames - frames);
        for (int i = 0; i < steps && !m_engine.quitRequested(); ++i) {
            m_drawThisStep = i == steps - 1;
            m_engine.Step(static_cast<float>(m_clock.step()));
            ++frames;
            if (options.afterStep) options.afterStep();
        }
        m_drawThisStep = false;
        PresentBuiltFrame();
        if (options.afterPresent) options.afterPresent();
        if (options.afterFirstFrame && !firstShown) {
            firstShown = true;
            options.afterFirstFrame();
        }
    }
}

}  // namespace engine
