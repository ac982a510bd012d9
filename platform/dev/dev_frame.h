// The development program's frame function: the game's code from a shared
// library that is swapped when the build rewrites it, and looped playback on
// F1/F2, around the unchanged platform loop (run_platform).
//
// Per frame: one look at the library (game_library.h); when its state layout
// changed, the block is zeroed, which the game takes as its first call (assets
// loaded again, the world rebuilt), and a recording or loop in progress ends,
// since its copy of the block is in the old layout. Then the frame runs live,
// recorded or looped (looped_playback.h) on whichever code is current. The
// memory block, renderer, audio, window and input belong to the platform and
// are never touched by a reload.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/dev/game_library.h"
#include "platform/dev/looped_playback.h"

struct DevSession {
    GameLibrary library;
    LoopedPlayback playback;
    std::vector<uint8_t> carried;  // the world across a layout change
};

// Opens the library and readies looped playback (recording into
// recording_path). False, with the reason printed, when the library cannot be
// loaded.
bool dev_session_open(DevSession* session, const char* library_path, const char* recording_path, FILE* log);
// Closes the library and releases looped playback's memory.
void dev_session_close(DevSession* session);
bool dev_frame(DevSession* session, GameMemory* memory, uint64_t memory_size, double dt, GameInput* input,
               PlatformServices* services);
