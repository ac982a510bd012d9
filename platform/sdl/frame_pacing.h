// Frame pacing for when the buffer swap does not wait for the vertical sync.
//
// With a working swap interval of 1 the swap itself paces the loop and this
// module stays idle. When the interval cannot be set (virtual displays, some
// drivers), or is set but the swaps still come back sooner than the display
// refreshes (wine, a driver that forces vertical sync off), the loop would
// otherwise run thousands of frames per second and burn a core, so before
// each swap it sleeps until one refresh period after the previous swap's
// target. What the swaps do decides, measured over SWAP_SAMPLE of them. It only sleeps: it never changes the
// dt the game gets, which is still measured by the clock.
#pragma once

#include <SDL.h>

struct FramePacer {
    bool active;            // true when the swap does not wait by itself
    bool has_target;        // false until the first paced swap
    double target_seconds;  // when the previous paced swap was due
    int swaps_watched;      // swaps since sample_start, while inactive
    double sample_start;
};

constexpr double FALLBACK_REFRESH_HZ = 60.0;
constexpr int SWAP_SAMPLE = 30;

// Told of each swap's return while inactive: when SWAP_SAMPLE swaps took
// less than half their periods, the swap does not wait and the pacer
// becomes active for the rest of the run.
void note_swap(FramePacer* pacer, double now, double period);

// note_swap with the clock and the window's display period.
void watch_swap(FramePacer* pacer, SDL_Window* window);

// The refresh rate of the display the window is on, or 60 Hz when unknown.
double display_refresh_rate(SDL_Window* window);

// Seconds to sleep before the swap due one period after the previous one, for
// a loop that reads `now`. Keeps an even cadence when a frame is a little late
// and starts afresh from now when it is more than a period behind, rather than
// rushing frames to catch up.
double pacing_sleep_seconds(FramePacer* pacer, double now, double period);

// Sleeps as needed before the swap; does nothing when the pacer is inactive.
void pace_before_swap(FramePacer* pacer, SDL_Window* window);
