// The F11 window/desktop-fullscreen switch; see fullscreen_toggle.h.
#include "platform/fullscreen_toggle.h"

void act_on_fullscreen_key(ButtonState* f11, bool* fullscreen, SetFullscreenFunction* set_fullscreen) {
    if (!pressed(*f11)) return;
    if (set_fullscreen(!*fullscreen)) *fullscreen = !*fullscreen;
    // Without this, F11 still held could pass the test again on the next call and switch back.
    f11->half_transitions = 0;
}
