/*
 * Looks for the property a window manager sets on the X root window to announce itself. Without
 * X11 support built in, or on another video driver, the answer is yes.
 */
#include "engine/render/WindowManager.h"

#if defined(QUENLIT_HAS_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace engine {

bool FullScreenCanBeGranted(SDL_Window* window) {
#if defined(QUENLIT_HAS_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout of info the caller was built with, so it must
    // be set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // True means look up only: None says no client has ever named this atom, so no manager can
    // have announced itself.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                          &type, &format, &count, &after, &data);
    const bool announced = status == Success && type != None && count > 0;
    // Xlib allocates the returned property data, and the caller must free it.
    if (data) XFree(data);
    return announced;
#else
    (void)window;
    return true;
#endif
}

}  // namespace engine
