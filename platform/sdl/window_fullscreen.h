// Desktop-sized fullscreen for the game's window, with a window manager or
// without one.
//
// SDL asks the window manager to make the window fullscreen (the EWMH
// _NET_WM_STATE request). With no window manager on the X display nobody acts
// on it, yet SDL takes the window for desktop sized and says so, so the game
// would draw a 1920 x 1080 picture into the unchanged 1280 x 720 window,
// cropped, and leaving fullscreen would find nothing to restore. Without a
// window manager the window is therefore made fullscreen by hand: no border,
// moved to the display's corner and sized to it, and put back on leaving.
// Either way, leaving fullscreen gives back the window's size and position
// from before.
#pragma once

#include <SDL.h>

struct WindowPlacement {
    int x, y, width, height;
    bool by_hand;  // fullscreen made without a window manager
};

// Switches the window into or out of desktop-sized fullscreen; true when it
// did. `windowed` keeps the window's placement while fullscreen.
bool set_desktop_fullscreen(SDL_Window* window, WindowPlacement* windowed, bool fullscreen);

// True unless the window is on an X display that has no EWMH window manager.
bool has_window_manager(SDL_Window* window);
