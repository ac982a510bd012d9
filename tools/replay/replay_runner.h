// Headless replay of an input recording through the game library, and the
// two hashes that tell two runs apart.
//
// The replay gives the game the stand-in services
// (headless/stand_in_services.h) with the command list off: draw
// and play_sound fold into the stream hash, and the loaders hand out stand-in
// assets, so a replay does not depend on data/. At the end the state hash
// (game/world_data/state_hash.h) is taken of the final state. Both hashes fold field
// values and roles, never addresses or padding, so a replay gives the same
// pair on every run, compiler and platform (gcc, clang, WebAssembly).
//
// Not a player: nothing is shown or heard, and the frame's real time is the
// recorded dt, not the clock.
#pragma once

#include <cstdint>
#include <string>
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

// A replay cut in two at a saved world (game/world_data/saved_world.h), as a player
// who quits and comes back: the first part stops after stop_after frames and
// saves, the second loads that save into a fresh block (exactly, not on the
// title) and plays on from the same frame, its stream hash going on from
// where the first part's stopped. The loading itself draws nothing into the
// stream, so the two parts hash as the whole replay does.
struct ReplaySplit {
    uint64_t stop_after;               // first part: frames to run, then save
    std::vector<uint8_t>* save_out;    // first part: the saved world
    const std::vector<uint8_t>* load;  // second part: the world to start from
    uint64_t first_frame;              // second part: where in frames to go on
    uint64_t stream_start;             // second part: the first part's stream hash
};
// On a save that does not load, ended_by_game is false, frames_run 0 and the
// reason goes into load_error.
ReplayResult replay_split(const std::vector<InputRecordingFrame>& frames, const ReplaySplit& split,
                          std::string* load_error);
