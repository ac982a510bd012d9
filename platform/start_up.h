// Start-up as every build does it, around the steps each build does its own
// way.
//
// In order: the clock's zero point (so start-up is timed by the frames'
// clock), the type-size lines on standard output, the display (the build's
// window or canvas and its GL context), the zeroed 8 MiB renderer block and
// the renderer fitted to the drawing area, the devices (audio, and on the
// desktop the pads), the zeroed 32 MiB game block, the four services, and the
// previous time one sixtieth of a second behind the clock, so the first frame
// gets an ordinary dt. A failure prints one line to standard error,
// "Quillet could not start: <what>: <reason>", passes <what> on to the build
// and stops start-up there.
#pragma once

#include "platform/game_platform.h"
#include "platform/input_sources.h"

// What every build keeps for the whole run. It lives in static storage: the
// blocks are never freed and go with the process (or the page).
struct PlatformCore {
    void* render_memory;
    GameMemory* game_memory;
    int width;
    int height;
    PlatformServices services;
    GameInput input;
    InputSources sources;
    bool fullscreen;
    double previous_time;
};

struct StartUpFailure {
    const char* what;
    const char* reason;
};

// The steps that differ, in the order start_up takes them.
struct StartUpSteps {
    // The window or canvas with a current GL context; false with *failure set.
    bool (*open_display)(StartUpFailure* failure);
    // Sets the core's width and height to the drawing area's and fits the
    // renderer to them.
    void (*fit_display)(PlatformCore* core);
    // Audio output and input devices; none of them can stop the game.
    void (*open_devices)(PlatformCore* core);
    // Told what failed after the line is printed (to show it where no
    // console is); may be null.
    void (*report_failure)(StartUpFailure failure);
    // Blocks of RENDER_MEMORY_SIZE and GAME_MEMORY_SIZE bytes that are zero
    // already and untouched, or null for calloc's. Zeroing 40 MiB is a
    // twentieth of a second of start-up in a browser, whose memory comes
    // zeroed anyway.
    void* render_block;
    void* game_block;
};

// Zeroes the core and starts the platform up; false when start-up failed.
bool start_up(PlatformCore* core, const StartUpSteps* steps);
