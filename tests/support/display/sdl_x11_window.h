// Acting on a window from outside, the way the X server and a window manager
// would: reading back what the window shows, resizing it, delivering keys to
// it and asking it to close.
//
// For tests under Xvfb, where there is no window manager. The SDL_Window
// forms go through SDL's own X connection, so their requests are ordered
// after everything SDL and GL have sent on it (a swap's image, for one).
#pragma once

#include <SDL.h>

#include <cstdint>

// The pixel at (x, y) from the window's top-left as 0xRRGGBB; false when the
// server cannot give it (window unmapped or off screen).
bool read_window_pixel(SDL_Window* window, int x, int y, uint32_t* rgb);
// Moves the window to (x, y), sizes it and puts it on top of its siblings, so
// that a small window in a corner can be read back while other programs
// share the display.
void place_window_on_top(SDL_Window* window, int x, int y, int width, int height);
// Resizes or moves the window behind SDL's back, as a window manager does
// when the player drags an edge or the title bar; SDL learns of it from the
// server's notification, as it would then.
void resize_window_externally(SDL_Window* window, int width, int height);
void move_window_externally(SDL_Window* window, int x, int y);
// Delivers a key press or release for an X keysym straight to one window,
// with Shift held or not, whichever window has the focus. Unlike XTEST (and
// `xdotool key --window`, which switches to XTEST when its target has the
// focus), the event cannot land in another program's window on a shared
// display. The input focus is left alone: SDL lets go of every key it thinks
// is down when its window loses the focus, so taking it would disturb others.
void send_key_to_window(SDL_Window* window, unsigned long keysym, bool shift, bool press);
// The same for the X window `xid` of another process, through a connection
// of our own. False when the display cannot be opened.
bool send_key_to_x_window(unsigned long xid, unsigned long keysym, bool shift, bool press);
// Asks the X window `xid` to close as a window manager does (WM_DELETE_WINDOW),
// through a connection of our own. False when the display cannot be opened.
bool request_window_close(unsigned long xid);
