// Headless replay of an input recording through the game library, and the
// hashes that tell two runs apart.
//
// The replay gives the game its own services: draw folds every command into a
// hash, play_sound folds in which clip was asked for, and the loaders hand out
// fixed stand-in images and sounds made from the path, so a replay does not
// depend on data/ and is the same on every run and machine. Hashes are 64-bit
// FNV-1a over deterministic content only: pointers become entity slots or
// offsets into the block, never addresses.
//
// Not a player: nothing is shown or heard, and the frame's real time is the
// recorded dt, not the clock.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game_state.h"
#include "tools/replay/input_recording.h"

struct ReplayResult {
    uint64_t frames_run;
    bool ended_by_game;  // the game returned false (Escape) on the last frame run
    uint64_t state_hash;
    uint64_t command_hash;
    uint64_t command_count;
    uint64_t sound_count;
};

// Runs the frames from a fresh zeroed block; stops early when the game
// returns false. The block is allocated and freed here.
ReplayResult replay_frames(const std::vector<RecordedFrame>& frames);

// The hash of everything in the state that a replay must reproduce.
uint64_t hash_game_state(const GameState* state);

// The replay's service table; its hash and counters restart with
// replay_services_reset. One replay at a time per process.
PlatformServices replay_services_reset(const void* block);
uint64_t replay_command_hash();
uint64_t replay_command_count();
uint64_t replay_sound_count();
