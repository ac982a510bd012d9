// Keyboard events to game buttons; see keyboard.h.
#include "platform/sdl/keyboard.h"

namespace {

// The GameButton of a key code, or -1.
int button_index_for_key_code(SDL_Keycode key_code) {
    // Key codes follow the keyboard layout, so the letter keys are found by their letter and not
    // by their position. The function keys are worked out by offset after the switch: F5 gives
    // GameButton_F1 + 4.
    switch (key_code) {
        case SDLK_LEFT:
            return GameButton_Left;
        case SDLK_RIGHT:
            return GameButton_Right;
        case SDLK_UP:
            return GameButton_Up;
        case SDLK_DOWN:
            return GameButton_Down;
        case SDLK_z:
            return GameButton_Z;
        case SDLK_x:
            return GameButton_X;
        case SDLK_s:
            return GameButton_S;
        case SDLK_a:
            return GameButton_A;
        case SDLK_ESCAPE:
            return GameButton_Escape;
        default:
            break;
    }
    // SDL numbers F1..F12 consecutively.
    if (key_code >= SDLK_F1 && key_code <= SDLK_F12) return GameButton_F1 + (key_code - SDLK_F1);
    return -1;
}

}  // namespace

void key_event_to_sources(InputSources* sources, GameInput* input, uint32_t event_type,
                          SDL_Keycode key_code) {
    int index = button_index_for_key_code(key_code);
    if (index < 0) return;
    // The last argument below only tells a press from everything else, so without this check any
    // other event type would count as a release.
    if (event_type != SDL_KEYDOWN && event_type != SDL_KEYUP) return;
    set_key_source(sources, input, index, event_type == SDL_KEYDOWN);
}
