// Looped playback for the development program: F1 records a stretch of play,
// F1 again plays it back in a loop, F2 returns to live play.
//
// Recording keeps a copy of the whole game block as it was before the first
// recorded frame, and writes each frame's dt and input record to a file in the
// input-recording format (platform/input_recording.h). Looping reads that
// file back, puts the copy back into the block at the start of every pass and
// hands the game the recorded dt and a copy of the recorded input, so each
// pass runs the same frames from the same state: with unchanged code the
// block ends every pass byte for byte the same, and with reloaded code the
// same moment replays under the new rules.
//
// While looping the live input reaches the game no more; Escape still ends
// the program, and F2 gives play back from wherever the loop is. The release
// program has none of this: there F1 and F2 are the game's (which reads
// neither). Not thread-safe.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/game_entry.h"
#include "platform/input_recording.h"

enum PlaybackMode {
    PlaybackMode_Live,
    PlaybackMode_Recording,
    PlaybackMode_Looping,
};

struct LoopedPlayback {
    PlaybackMode mode;
    char recording_path[1024];  // where the frames of the current recording go
    FILE* recording;            // open while recording
    uint8_t* block_copy;        // the block before the first recorded frame; allocated at the first F1
    uint64_t block_size;
    std::vector<InputRecordingFrame> frames;  // the loop, read back from the recording
    size_t next_frame;
    FILE* log;
};

// One frame through `game`: acts on a fresh F1 or F2 (and takes the press away
// from the game), then runs the frame live, recorded or from the loop.
// Returns what the game returned, or false for Escape while looping.
bool looped_playback_frame(LoopedPlayback* playback, GameFrameFunction* game, GameMemory* memory,
                           uint64_t memory_size, double dt, GameInput* input, PlatformServices* services);
// Drops a recording or loop and goes back to live play, saying why.
void looped_playback_stop(LoopedPlayback* playback, const char* why);
// Live play, with the copy of the block and the loop's frames released.
void looped_playback_release(LoopedPlayback* playback);
