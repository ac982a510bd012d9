// Headless replay of an input recording through the game library, and the
// two hashes that tell two runs apart.
//
// The replay gives the game the stand-in services
// (tools/scripted_play/stand_in_services.h) with the command list off: draw
// and play_sound fold into the stream hash, and the loaders hand out stand-in
// assets, so a replay does not depend on data/. At the end the state hash
// (game/state_hash.h) is taken of the final state. Both hashes fold field
// values and roles, never addresses or padding, so a replay gives the same
// pair on every run, compiler and platform (gcc, clang, WebAssembly).
//
// Not a player: nothing is shown or heard, and the frame's real time is the
// recorded dt, not the clock.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input_recording.h"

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
ReplayResult replay_frames(const std::vector<InputRecordingFrame>& frames);
