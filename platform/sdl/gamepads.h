// SDL game controllers as sources of the game's buttons.
//
// Brings up SDL's game controller subsystem, opens every pad that SDL can map
// as a game controller (those present at start-up and those plugged in
// later), gives each a slot of input_sources.h, and turns its button and
// axis events into that slot's sources. All pads drive the one player. A pad
// that goes away lets go of all it held, so nothing stays stuck down. Which
// pad button drives which game button is input_sources.h's business (and
// the player's pads.conf's, pad_bindings.h), not this file's. As with keys,
// SDL passes on a pad's presses only while the game's window has the focus
// (its default; releases always come through).
//
// Without the subsystem the game plays on with the keyboard: start-up prints
// one line that says so and every later call does nothing.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/game_platform.h"
#include "platform/input_sources.h"
#include "platform/key_bindings.h"

struct Gamepads {
    bool available;
    SDL_GameController* controllers[PAD_SLOT_COUNT];  // null: a free slot
    SDL_JoystickID instance_ids[PAD_SLOT_COUNT];
};

// SDL_InitSubSystem's shape: 0 on success.
typedef int InitSubSystemFunction(uint32_t flags);

// Initialises the game controller subsystem through `init` and opens the pads
// already there. False, after one line on standard error, when it failed.
bool start_gamepads(Gamepads* pads, InputSources* sources, GameInput* input, InitSubSystemFunction* init);

// Acts on a pad's arrival, departure, button or left-stick event; every other
// event is left alone.
void handle_gamepad_event(Gamepads* pads, InputSources* sources, GameInput* input, const SDL_Event* event);

// pads.conf's button names (SDL's, case ignored; pad_bindings.h) to
// PadButton + 1; 0 for none, KEY_RESERVED for back, start and guide.
uint32_t sdl_pad_button_from_name(const char* name);

// How many pads are open.
int open_gamepad_count(const Gamepads* pads);
