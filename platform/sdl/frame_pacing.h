// Frame pacing for when the buffer swap does not wait for the vertical sync.
//
// With a working swap interval of 1 the swap itself paces the loop and this
// module stays idle. When the interval cannot be set (virtual displays, some
// drivers) the loop would otherwise run thousands of frames per second and
// burn a core, so before each swap it sleeps until one refresh period after
// the previous swap's target. It only sleeps: it never changes the dt the game
// gets, which is still measured by the clock.
#pragma once

#include <SDL.h>

struct FramePacer {
    bool active;            // true when the swap does not wait by itself
    bool has_target;        // false until the first paced swap
    double target_seconds;  // when the previous paced swap was due
};

constexpr double FALLBACK_REFRESH_HZ = 60.0;

// The refresh rate of the display the window is on, or 60 Hz when unknown.
double display_refresh_rate(SDL_Window* window);

// Seconds to sleep before the swap due one period after the previous one, for
// a loop that reads `now`. Keeps an even cadence when a frame is a little late
// and starts afresh from now when it is more than a period behind, rather than
// rushing frames to catch up.
double pacing_sleep_seconds(FramePacer* pacer, double now, double period);

// Sleeps as needed before the swap; does nothing when the pacer is inactive.
void pace_before_swap(FramePacer* pacer, SDL_Window* window);
