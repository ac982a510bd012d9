// Keyboard events to game buttons.
//
// Twenty-one SDL key codes (arrows, z, x, s, a, Escape, F1..F12) map to the
// buttons of GameInput; every other key is ignored. A button's count grows
// only when its state really changes, so automatic repeats and stray key-ups
// change nothing. Modifiers and the repeat flag are never looked at, and no
// count is ever reset here: that is the game's job (and the F11 toggle's).
//
// The player's keyboard (Keyboard) lets keys.conf give the seven actions of
// the controls table other keys (key_bindings.h; Escape, a and the function
// keys stay as they are). Keys are taken by the letter they type, as the
// controls table names them, so an AZERTY or QWERTZ player presses the keys
// labelled Z, X, S, as on QWERTY; a key whose letter is no Latin letter at
// all (a Cyrillic or Greek layout) counts as the key in its place on a US
// keyboard, so every layout plays. On a US layout every key is its own
// letter and nothing changes.
//
// Keys are sources of their buttons (input_sources.h), so that a key and a
// pad button that drive the same button combine.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/game_platform.h"
#include "platform/input_sources.h"
#include "platform/key_bindings.h"

// Applies one SDL_KEYDOWN or SDL_KEYUP as the key's source of its button,
// by the default table.
void key_event_to_sources(InputSources* sources, GameInput* input, uint32_t event_type, SDL_Keycode key_code);

// The default keys with the player's choices over them.
struct Keyboard {
    KeyBindings bindings;
    HeldKeys held;
};

// The defaults: the controls table's keys.
void set_default_keyboard(Keyboard* keyboard);
// keys.conf's key names (SDL's, case ignored) to key codes; Escape and the
// function keys are reserved.
uint32_t sdl_key_from_name(const char* name);
// The key code an event counts as: its own, or for a character that is no
// Latin letter, digit or sign, the US key of its scancode.
SDL_Keycode layout_key_code(SDL_Keycode key_code, SDL_Scancode scancode);
// One SDL_KEYDOWN or SDL_KEYUP through the player's keyboard.
void keyboard_event_to_sources(Keyboard* keyboard, InputSources* sources, GameInput* input,
                               uint32_t event_type, SDL_Keycode key_code, SDL_Scancode scancode);
