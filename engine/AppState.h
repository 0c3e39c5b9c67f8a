#pragma once
// The program's standing with the desktop: whether it is paused (the window minimised
// or hidden) and whether its window fills the screen. The window front end reports
// the pause and carries out the full-screen wish; headless runs keep the wish only.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Engine;

class AppState {
public:
    using PauseListener = std::function<void(bool paused)>;

    explicit AppState(Engine&) {}
    static AppState& Of(Engine& engine);

    bool paused() const { return m_paused; }
    // Tells the listeners when the state changes.
    void SetPaused(bool paused);
    std::uint64_t AddPauseListener(PauseListener listener);
    void RemovePauseListener(std::uint64_t id);

    bool fullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool on);
    // Set by the window: applies the wish to it.
    std::function<void(bool on)> applyFullScreen;

    // The size of what the game is shown in (the window, in its points). The game draws
    // on its fixed portrait screen letterboxed into it, so only the orientation matters
    // to it: landscape while wider than high. The window reports each change; headless
    // runs keep the portrait screen's size unless told otherwise.
    int displayWidth() const { return m_displayWidth; }
    int displayHeight() const { return m_displayHeight; }
    bool landscape() const { return m_displayWidth > m_displayHeight; }
    void SetDisplaySize(int width, int height);

private:
    struct Entry {
        std::uint64_t id;
        PauseListener fn;
    };
    bool m_paused = false;
    bool m_fullScreen = false;
    int m_displayWidth = 720;
    int m_displayHeight = 1280;
    std::vector<Entry> m_listeners;
    std::uint64_t m_next = 1;
};

}  // namespace engine
