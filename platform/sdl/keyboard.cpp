// Keyboard events to game buttons; see keyboard.h.
#include "platform/sdl/keyboard.h"

namespace {

// The GameButton of a key code, or -1.
int button_index_for_key_code(SDL_Keycode key_code) {
    switch (key_code) {
        case SDLK_LEFT:
            return BUTTON_LEFT;
        case SDLK_RIGHT:
            return BUTTON_RIGHT;
        case SDLK_UP:
            return BUTTON_UP;
        case SDLK_DOWN:
            return BUTTON_DOWN;
        case SDLK_z:
            return BUTTON_Z;
        case SDLK_x:
            return BUTTON_X;
        case SDLK_s:
            return BUTTON_S;
        case SDLK_a:
            return BUTTON_A;
        case SDLK_ESCAPE:
            return BUTTON_ESCAPE;
        default:
            break;
    }
    // SDL numbers F1..F12 consecutively.
    if (key_code >= SDLK_F1 && key_code <= SDLK_F12) return BUTTON_F1 + (key_code - SDLK_F1);
    return -1;
}

}  // namespace

ButtonState* button_for_key_code(GameInput* input, SDL_Keycode key_code) {
    int index = button_index_for_key_code(key_code);
    return index < 0 ? nullptr : game_button(input, index);
}

void apply_key_event(GameInput* input, uint32_t event_type, SDL_Keycode key_code) {
    ButtonState* button = button_for_key_code(input, key_code);
    if (!button) return;
    bool down = event_type == SDL_KEYDOWN;
    if (!down && event_type != SDL_KEYUP) return;
    if (button->ended_down != down) {
        button->ended_down = down;
        button->half_transitions += 1;
    }
}

void key_event_to_sources(InputSources* sources, GameInput* input, uint32_t event_type,
                          SDL_Keycode key_code) {
    int index = button_index_for_key_code(key_code);
    if (index < 0) return;
    if (event_type != SDL_KEYDOWN && event_type != SDL_KEYUP) return;
    set_key_source(sources, input, index, event_type == SDL_KEYDOWN);
}
