// Keyboard events to game buttons.
//
// Twenty-one SDL key codes (arrows, z, x, s, a, Escape, F1..F12) map to the
// buttons of GameInput; every other key is ignored. A button's count grows
// only when its state really changes, so automatic repeats and stray key-ups
// change nothing. Modifiers and the repeat flag are never looked at, and no
// count is ever reset here: that is the game's job (and the F11 toggle's).
//
// The loop goes through key_event_to_sources, so that a key and a pad button
// that drive the same button combine (input_sources.h); apply_key_event is the
// same rule for a keyboard alone.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/game_platform.h"
#include "platform/input_sources.h"

// The button a key code drives, or nullptr for an unmapped key.
ButtonState* button_for_key_code(GameInput* input, SDL_Keycode key_code);
// Applies one SDL_KEYDOWN or SDL_KEYUP to the button of key_code.
void apply_key_event(GameInput* input, uint32_t event_type, SDL_Keycode key_code);
// Applies one SDL_KEYDOWN or SDL_KEYUP as the key's source of its button.
void key_event_to_sources(InputSources* sources, GameInput* input, uint32_t event_type, SDL_Keycode key_code);
