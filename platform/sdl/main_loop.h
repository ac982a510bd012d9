// The platform's whole life: start-up, one loop iteration per displayed frame,
// and shutdown.
//
// Start-up brings up SDL (video and audio), the 1280 x 720 "Quillet" window
// with its OpenGL context, the renderer, the audio device, the gamepads (or
// one line saying there are none to be had), the two zeroed memory blocks and
// the service table. Each frame first waits out its spare time
// (frame_pacing.h), so that input is read as late as the frame allows, then
// drains the event queue (window close ends the
// process at once, a resize re-runs renderer_init, keys and pads update the
// input record), runs the shared frame step (platform/frame_step.h: F11, dt,
// the game's frame, the input's frame end, keeping the world) and swaps.
// While the window is away (unfocused or minimised) no frame step runs and
// the loop waits on the event queue (player_choices.h, which also takes the
// keys, the sound keys and the player's settings files). The
// game is a parameter, the face's record (platform/game_entry.h), so that
// tests can run the real loop with a scripted game and other builds can wrap
// the real one.
//
// Nothing is allocated inside the loop and nothing is released at the end but
// the GL context: the blocks, window and audio device go with the process.
#pragma once

#include <cstdint>

#include "platform/game_entry.h"

// Runs until the game's frame returns false, the window is closed or
// SIGTERM, SIGINT or SIGHUP arrives, then returns 0. With the game's
// save_world and load_world, the saved world is loaded before the first
// frame, saved every 10 s and once more on the way out
// (platform/world_keeping.h over world_file_store.h); the development
// program and the tests with stand-in games fill only frame. With them, a
// copy started while another holds the world's folder prints "Quillet could
// not start: already running: another copy is playing the world in
// <folder>" and returns 1 before any window opens. A lost display ends the
// process at once with status 1 and one line, "Quillet lost its display
// '<name>'; the world is saved" (or "the world could not be saved", or
// "quitting" when no world is kept). A failed start-up (SDL, window, context or either
// block) prints one line naming what failed and why to standard error and
// returns 1. The game's start-up files, if any, are read on a worker from
// just after SDL_Init (asset_read_ahead.h) and handed to the game's first
// loads.
// With player_choices (the game's own programs) the loop takes the player's
// keys.conf, pads.conf and sound.conf, the sound keys, and pauses while the
// window is away (player_choices.h); without (the stand-in games of tests)
// it plays on the default keys and buttons at full volume whatever the
// window's focus, as several test windows on one display without a window
// manager take the focus from each other.
int run_platform(const GameEntry& game, bool player_choices = false);
