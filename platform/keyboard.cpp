// Keyboard events to game buttons; see keyboard.h.
#include "platform/keyboard.h"

namespace {

// The button number (input_sources.h) of a key code, or -1.
int button_index_for_key_code(SDL_Keycode key_code) {
    // These numbers must match the order of game_button's table, or a key would drive another
    // button.
    switch (key_code) {
        case SDLK_LEFT:
            return 0;
        case SDLK_RIGHT:
            return 1;
        case SDLK_UP:
            return 2;
        case SDLK_DOWN:
            return 3;
        case SDLK_z:
            return 4;
        case SDLK_x:
            return 5;
        case SDLK_s:
            return 6;
        case SDLK_a:
            return 7;
        case SDLK_ESCAPE:
            return 8;
        default:
            break;
    }
    // SDL numbers F1..F12 consecutively.
    if (key_code >= SDLK_F1 && key_code <= SDLK_F12) return NAMED_BUTTON_COUNT + (key_code - SDLK_F1);
    // Callers take -1 as a key the game doesn't use and ignore it. F3 has already left above as 9
    // + 2 = 11.
    return -1;
}

}  // namespace

ButtonState* button_for_key_code(GameInput* input, SDL_Keycode key_code) {
    int index = button_index_for_key_code(key_code);
    return index < 0 ? nullptr : game_button(input, index);
}

// Changes the button directly, without recording the key in any InputSources.
void apply_key_event(GameInput* input, uint32_t event_type, SDL_Keycode key_code) {
    ButtonState* button = button_for_key_code(input, key_code);
    if (!button) return;
    bool down = event_type == SDL_KEYDOWN;
    if (!down && event_type != SDL_KEYUP) return;
    // Key repeat sends further SDL_KEYDOWN events while a key is held. They match the state and
    // count nothing, so press, repeat, release adds 2.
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
    // Goes through the combined state, so letting go of z leaves the button down while a pad still
    // holds it.
    set_key_source(sources, input, index, event_type == SDL_KEYDOWN);
}
