// A whole game in-process, without a window or a sound card: the zeroed
// block, the input the next frame sees, the stand-in services, and the few
// ways of driving it that the tests, the benchmarks and the tools share.
//
// The block is calloc'd by headless_game_open and freed only by
// headless_game_close; a game whose commands or assets are kept past its
// frames (the benchmarks) simply never closes it. The services are the
// stand-in ones (stand_in_services.h), which are process-wide: opening a game
// starts a fresh capture, so one headless game captures at a time. A caller
// may switch halves of the capture off or put real loaders into `services`.
//
// Keys are set with key_script.h (set_key, hold_keys), as the platform sets
// them on key events. Nothing here draws or plays a sound.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/game_state.h"
#include "headless/key_script.h"
#include "platform/game_platform.h"

struct HeadlessGame {
    uint8_t* block;  // GAME_MEMORY_SIZE bytes, zero until the first frame
    GameMemory* memory;
    GameState* state;  // the block's start, where the game keeps its GameState
    GameInput input;
    PlatformServices services;
};

// A zeroed block and a fresh capture that names images and sounds by the
// state's fields; no frame run yet. block is null when calloc fails.
HeadlessGame headless_game_open();
void headless_game_close(HeadlessGame* game);

// One call of game_update_and_render with this dt; returns its result.
bool run_frame(HeadlessGame* game, double dt);
// count calls with the same dt; stops early and returns false when a call does.
bool run_frames(HeadlessGame* game, int count, double dt);
// Each segment's keys held for its frames, one frame each 1/60 s; false as
// soon as a frame ends the game.
bool play_segments(HeadlessGame* game, const Segment* segments, size_t count);

// The title left by z down for one frame at 1/60 s, set straight into the
// input (the platform's sources would hold it until a step had used it):
// playing starts without a jump, because z is up again by the first step.
void leave_title(HeadlessGame* game);
// The first frame (dt 0: world built, assets loaded), then leave_title.
void start_from_title(HeadlessGame* game);
// Straight into play with no key pending: the first frame, a fresh F3 press
// on the title for each generation after the first (each adds the level's
// pickups and walkers again), then the mode set to Playing.
void start_playing(HeadlessGame* game, int generations = 1);
