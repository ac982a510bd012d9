// Desktop-sized fullscreen with or without a window manager; see
// window_fullscreen.h.
#include "platform/sdl/window_fullscreen.h"

#include <SDL_syswm.h>

bool has_window_manager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL fills info only when told which version of the struct the caller was built with.
    SDL_VERSION(&info.version);
    // A failed query or a driver other than X11 counts as managed, which leaves fullscreen to SDL.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // An EWMH window manager names its check window on the root window.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // True above looks up an existing atom without creating it, so None means no client has named
    // it on this server.
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property still returns Success, with type None and count 0, so all three tests are
    // needed.
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == Success &&
                 type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

bool set_desktop_fullscreen(SDL_Window* window, WindowPlacement* windowed, bool fullscreen) {
    if (fullscreen) {
        SDL_GetWindowPosition(window, &windowed->x, &windowed->y);
        SDL_GetWindowSize(window, &windowed->width, &windowed->height);
        // Remembered, so that leaving undoes the way that was entered, even if a window manager
        // has started or quit meanwhile.
        windowed->by_hand = !has_window_manager(window);
        if (!windowed->by_hand) return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return false;
        SDL_SetWindowBordered(window, SDL_FALSE);
        // The corner is in desktop coordinates: a second display to the right of a 1920-wide one
        // can start at x = 1920.
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        return true;
    }
    if (windowed->by_hand) {
        SDL_SetWindowBordered(window, SDL_TRUE);
    } else if (SDL_SetWindowFullscreen(window, 0) != 0) {
        return false;
    }
    SDL_SetWindowSize(window, windowed->width, windowed->height);
    SDL_SetWindowPosition(window, windowed->x, windowed->y);
    windowed->by_hand = false;
    return true;
}
