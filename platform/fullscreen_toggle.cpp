// The F11 window/desktop-fullscreen switch; see fullscreen_toggle.h.
#include "platform/fullscreen_toggle.h"

void act_on_fullscreen_key(ButtonState* f11, bool* fullscreen, SDL_Window* window,
                           SetFullscreenFunction* set_fullscreen) {
    if (!pressed(*f11)) return;
    if (!*fullscreen) {
        if (set_fullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) *fullscreen = true;
    } else {
        if (set_fullscreen(window, 0) == 0) *fullscreen = false;
    }
    f11->half_transitions = 0;
}
