// Keyboard events to game buttons; see keyboard.h.
#include "platform/sdl/keyboard.h"

#include <cstring>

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

bool is_action_button(int button) {
    for (int action = 0; action < KeyAction_Count; ++action)
        if (key_action_button(action) == button) return true;
    return false;
}

// The US layout's key code of a scancode, for the letters, digits and signs
// a layout may put elsewhere; 0 for any other scancode.
SDL_Keycode us_key_code(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<SDL_Keycode>('a' + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<SDL_Keycode>('1' + (scancode - SDL_SCANCODE_1));
    switch (scancode) {
        case SDL_SCANCODE_0:
            return SDLK_0;
        case SDL_SCANCODE_MINUS:
            return SDLK_MINUS;
        case SDL_SCANCODE_EQUALS:
            return SDLK_EQUALS;
        case SDL_SCANCODE_LEFTBRACKET:
            return SDLK_LEFTBRACKET;
        case SDL_SCANCODE_RIGHTBRACKET:
            return SDLK_RIGHTBRACKET;
        case SDL_SCANCODE_SEMICOLON:
            return SDLK_SEMICOLON;
        case SDL_SCANCODE_APOSTROPHE:
            return SDLK_QUOTE;
        case SDL_SCANCODE_COMMA:
            return SDLK_COMMA;
        case SDL_SCANCODE_PERIOD:
            return SDLK_PERIOD;
        case SDL_SCANCODE_SLASH:
            return SDLK_SLASH;
        default:
            return 0;
    }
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

void set_default_keyboard(Keyboard* keyboard) {
    const uint32_t defaults[KeyAction_Count] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN,
                                                SDLK_z,    SDLK_x,     SDLK_s};
    memset(keyboard, 0, sizeof *keyboard);
    set_default_key_bindings(&keyboard->bindings, defaults);
}

uint32_t sdl_key_from_name(const char* name) {
    SDL_Keycode key_code = SDL_GetKeyFromName(name);
    if (key_code == SDLK_UNKNOWN) return 0;
    if (key_code == SDLK_ESCAPE || (key_code >= SDLK_F1 && key_code <= SDLK_F12)) return KEY_RESERVED;
    return static_cast<uint32_t>(key_code);
}

SDL_Keycode layout_key_code(SDL_Keycode key_code, SDL_Scancode scancode) {
    // Key codes below 128 are ASCII (letters, digits, signs, Space, Return);
    // those with the scancode bit are keys without a character. What is
    // left are the characters of other scripts (and accented letters).
    if (key_code < 128 || (key_code & SDLK_SCANCODE_MASK) != 0) return key_code;
    SDL_Keycode us = us_key_code(scancode);
    return us != 0 ? us : key_code;
}

void keyboard_event_to_sources(Keyboard* keyboard, InputSources* sources, GameInput* input,
                               uint32_t event_type, SDL_Keycode key_code, SDL_Scancode scancode) {
    if (event_type != SDL_KEYDOWN && event_type != SDL_KEYUP) return;
    bool down = event_type == SDL_KEYDOWN;
    SDL_Keycode key = layout_key_code(key_code, scancode);
    uint32_t physical = scancode != SDL_SCANCODE_UNKNOWN ? static_cast<uint32_t>(scancode) | 0x80000000u
                                                         : static_cast<uint32_t>(key);
    if (bound_key_event(&keyboard->bindings, &keyboard->held, sources, input, static_cast<uint32_t>(key),
                        physical, down))
        return;
    // The actions' own default keys are theirs only while bound (a key the
    // player moved elsewhere is free); Escape, a and F1..F12 stay as ever.
    int index = button_index_for_key_code(key);
    if (index < 0 || is_action_button(index)) return;
    set_key_source(sources, input, index, down);
}
