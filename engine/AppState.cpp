/*
 * Holds the pause flag, the full-screen wish and the display size, and passes on changes to the
 * first two through callbacks.
 */
#include "engine/AppState.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

AppState& AppState::Of(Engine& engine) { return engine.Service<AppState>(); }

void AppState::SetPaused(bool paused) {
    if (paused == m_paused) return;
    // Set before the calls, so a listener that asks paused() gets the new value.
    m_paused = paused;
    const auto listeners = m_listeners;  // a listener may remove itself
    for (const Entry& e : listeners) e.fn(paused);
}

std::uint64_t AppState::AddPauseListener(PauseListener listener) {
    const std::uint64_t id = m_next++;
    m_listeners.push_back({id, std::move(listener)});
    return id;
}

void AppState::RemovePauseListener(std::uint64_t id) {
    std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
}

void AppState::SetDisplaySize(int width, int height) {
    if (width <= 0 || height <= 0) return;  // a minimised window has no shape to report
    m_displayWidth = width;
    m_displayHeight = height;
}

void AppState::SetFullScreen(bool on) {
    // The wish is kept even when no window has set applyFullScreen.
    m_fullScreen = on;
    if (applyFullScreen) applyFullScreen(on);
}

}  // namespace engine
