// Frames in which the game uses no press, as on the title: a tenth of a
// second of them at 60 per second, after which the input sources have let
// through every release they held back (platform/input_sources.h). Inline,
// so that the support library still links no platform code.
#pragma once

#include "platform/input_sources.h"

inline void run_idle_frames(InputSources* sources, GameInput* input) {
    for (int frame = 0; frame < 6; ++frame) input_frame_ran(sources, input, 1.0 / 60.0);
}
