// The window's own icon: the 64-pixel application icon, the same picture the
// desktop entry shows, compiled into the program at build time (the asset
// generator writes it as a header), so nothing is read from disk for it.
#pragma once

#include <SDL.h>

// Gives the window the icon; false (and the window keeps the default) when
// SDL cannot make the surface.
bool set_window_icon(SDL_Window* window);
