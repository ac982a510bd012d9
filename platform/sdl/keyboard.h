// Keyboard events to game buttons.
//
// Twenty-one SDL key codes (arrows, z, x, s, a, Escape, F1..F12) map to the
// buttons of GameInput; every other key is ignored. A button's count grows
// only when its state really changes, so automatic repeats and stray key-ups
// change nothing. Modifiers and the repeat flag are never looked at, and no
// count is ever reset here: that is the game's job (and the F11 toggle's).
//
// Keys are sources of their buttons (input_sources.h), so that a key and a
// pad button that drive the same button combine.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/game_platform.h"
#include "platform/input_sources.h"

// Applies one SDL_KEYDOWN or SDL_KEYUP as the key's source of its button.
void key_event_to_sources(InputSources* sources, GameInput* input, uint32_t event_type, SDL_Keycode key_code);
