// What the desktop does around the game for the player: the keys and pad
// buttons the player chose, the sound keys (M mutes, minus and equals step
// the volume; the game never sees them), and the pause while the window is
// away (away_pause.h).
//
// The main loop hands every event here first. Paused, it runs no game frame
// and waits on SDL's queue, so a minimised game uses next to no CPU; the
// picture is the last frame under the pause overlay (pause_overlay.h),
// drawn once as the pause begins and again, over black, when the window is
// exposed or resized meanwhile. The sound device is paused with it.
#pragma once

#include <SDL.h>

#include "platform/away_pause.h"
#include "platform/input_sources.h"
#include "platform/sdl/keyboard.h"
#include "platform/sound_settings.h"

struct PlayerChoices {
    Keyboard keyboard;
    PadBindings pads;  // the sources' pad_bindings
    SoundSettings sound;
    AwayPause away;
    bool pause_drawn;  // the overlay is on the screen
    bool resumed;      // the next frame is the first after a pause
};

// Reads keys.conf, pads.conf and sound.conf, gives the pads their buttons
// and sets the device's gain.
void start_player_choices(PlayerChoices* choices, InputSources* sources, GameInput* input);

// Handles what is the platform's in event (keys, focus, sound keys) and
// returns true; false for an event the loop handles itself (quit, resize,
// pads). Key events go to the game's buttons from here.
bool player_choices_event(PlayerChoices* choices, const SDL_Event* event, InputSources* sources,
                          GameInput* input);

// Paused: waits up to a quarter of a second for events and hands each to
// handle (the loop's own), redrawing the overlay over black when the window
// showed or changed meanwhile. Returns false when not paused (a frame is due).
typedef void HandleEvent(const SDL_Event* event);
bool wait_while_paused(PlayerChoices* choices, SDL_Window* window, HandleEvent* handle);

// After the game's frame: the overlay, on the frame that begins a pause.
void draw_pause_if_due(PlayerChoices* choices);

// True once, on the first frame after a pause: its dt is to be 1/60 s.
bool take_resume(PlayerChoices* choices);
