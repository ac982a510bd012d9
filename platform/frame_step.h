// One displayed frame as every platform runs it, between the platform's own
// event handling and its presenting of the picture: F11 (act_on_fullscreen_key),
// the saved world's answer while the store has not given it, dt, the game's
// frame, input_frame_ran, and keeping the world (world_keeping.h).
//
// dt is the difference of two readings of the platform's clock
// (platform/clock.h): now minus the previous frame's now, which start-up (and
// a platform's resume after a pause) sets FIRST_FRAME_DT_SECONDS behind the
// clock. Until a store that answers late has answered, the game gets an
// input record with no button held and the presses wait in the core's input
// (input_frame_ran is not called), so a press made before the answer reaches
// the game in the frame the saved world is in.
//
// A platform adds its own work at fixed points through hooks (the browser
// reads its pads after F11, re-bases its clock after a pause, runs the game
// inside its catch of exit(), and reads GL errors and feeds its audio after
// the game); the desktop needs none. No SDL, no browser.
#pragma once

#include "platform/fullscreen_toggle.h"
#include "platform/game_entry.h"
#include "platform/start_up.h"
#include "platform/world_keeping.h"

// The first frame's dt (and the first after a pause): one sixtieth of a
// second, as a display at 60 Hz would give.
constexpr double FIRST_FRAME_DT_SECONDS = 0.016666666666666666;

struct FrameStepHooks {
    void* context;
    // After F11, before the store is asked and the clock read.
    void (*after_fullscreen_key)(void* context);
    // After the store was asked, before the clock is read for dt.
    void (*before_clock)(void* context);
    // Runs the game's frame in place of a plain call; null: the plain call.
    bool (*run_game)(void* context, const GameEntry* game, PlatformCore* core, double dt, GameInput* input);
    // After the game's frame and input_frame_ran, whether the game goes on or not.
    void (*after_game)(void* context, double dt, bool going_on);
};

// One frame; false when the game ended (nothing is kept then: the caller
// ends its loop and, on the desktop, finishes keeping). keeping may be null
// (no world kept), hooks too.
bool run_frame_step(PlatformCore* core, const GameEntry* game, WorldKeeping* keeping,
                    SetFullscreenFunction* set_fullscreen, const FrameStepHooks* hooks = nullptr);
