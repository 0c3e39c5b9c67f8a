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

private:
    struct Entry {
        std::uint64_t id;
        PauseListener fn;
    };
    bool m_paused = false;
    bool m_fullScreen = false;
    std::vector<Entry> m_listeners;
    std::uint64_t m_next = 1;
};

}  // namespace engine
