// The window's icon; see window_icon.h.
#include "platform/sdl/window_icon.h"

#include "window_icon_pixels.h"

bool set_window_icon(SDL_Window* window) {
    // SDL copies the pixels; the surface only borrows the constant array.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(WINDOW_ICON_RGBA),
                                                           WINDOW_ICON_SIDE, WINDOW_ICON_SIDE, 32,
                                                           WINDOW_ICON_SIDE * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return false;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
    return true;
}
