// Keyboard events to game buttons; see keyboard.h.
#include "platform/keyboard.h"

ButtonState* button_for_key_code(GameInput* input, SDL_Keycode key_code) {
    switch (key_code) {
        case SDLK_LEFT:
            return &input->key_left;
        case SDLK_RIGHT:
            return &input->key_right;
        case SDLK_UP:
            return &input->key_up;
        case SDLK_DOWN:
            return &input->key_down;
        case SDLK_z:
            return &input->key_z;
        case SDLK_x:
            return &input->key_x;
        case SDLK_s:
            return &input->key_s;
        case SDLK_a:
            return &input->key_a;
        case SDLK_ESCAPE:
            return &input->key_escape;
        default:
            break;
    }
    // SDL numbers F1..F12 consecutively.
    if (key_code >= SDLK_F1 && key_code <= SDLK_F12) return &input->function_keys[key_code - SDLK_F1];
    return nullptr;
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
