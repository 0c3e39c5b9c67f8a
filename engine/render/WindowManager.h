#pragma once
// What the desktop's window manager can do for a window, asked of the display itself
// where SDL does not say. Kept apart: the display's own headers define names (Status,
// None) that clash with the engine's.
#include <SDL.h>

namespace engine {

// Whether anyone can grant the window full screen. SDL asks the window manager for it
// and takes the display's size for granted at once; on an X display with no window
// manager nothing answers, the window keeps its size, and a frame of the display's
// size would be drawn into it. Such a manager announces itself on the root window.
// True wherever it cannot be told.
bool FullScreenCanBeGranted(SDL_Window* window);

}  // namespace engine
