// Frame pacing, and the wait that lets input be read as late as the frame
// allows.
//
// A press can reach the screen no sooner than the first frame that polls
// after it, so the loop's spare time goes before the poll, never between the
// poll and the swap: each frame waits, then polls, then runs the game, then
// swaps.
//
// When the swap interval cannot be set (virtual displays, some drivers), or
// is set but the swaps still come back sooner than the display refreshes
// (wine, a driver that forces vertical sync off: measured over SWAP_SAMPLE
// swaps), the swap returns at once and the loop paces itself: it sleeps
// until one refresh period after the previous frame was due. When the swap waits for
// the vertical sync, the frame's spare time is measured instead: the wait is
// what is left of the period after the longest recent frame's work (poll to
// swap) with a margin, and only once the swaps have been seen to come one
// period apart. A swap that comes late stops the waiting for a second, and
// after a frame that waited (a vertical sync missed) widens the margin for
// good. Either way it only
// sleeps: it never changes the dt the game gets, which is still measured by
// the clock.
#pragma once

#include <SDL.h>

struct FramePacer {
    bool active;            // true when the swap does not wait by itself
    bool has_target;        // false until the first paced frame
    double target_seconds;  // when the previous paced frame was due

    // Where the swap waits for the vertical sync.
    bool has_swap;                // false until the first swap returned
    double swap_returned;         // when the last swap returned
    double work_started;          // when this frame's poll began
    double peak_work;             // longest recent poll-to-swap time, decaying
    double margin;                // spare time kept after the work
    int synced_swaps;             // swaps in a row that came about a period apart
    int calm_frames;              // frames left that do not wait (after a miss)
    bool waited;                  // this frame waited before polling
    unsigned long missed_vsyncs;  // swaps after a wait that came more than 1.5 periods apart
    int swaps_watched;            // swaps since sample_start, while inactive
    double sample_start;
};

constexpr double FALLBACK_REFRESH_HZ = 60.0;
constexpr int SWAP_SAMPLE = 30;

// Told of each swap's return while inactive: when SWAP_SAMPLE swaps took
// less than half their periods, the swap does not wait and the pacer
// becomes active for the rest of the run.
void note_swap(FramePacer* pacer, double now, double period);
// The margin a swap-paced frame starts with (the swap's own time before the
// vertical sync is not seen as work: a driver's flush, a read-back), and
// what each missed vertical sync adds to it.
constexpr double VSYNC_MARGIN_SECONDS = 0.004;
constexpr double VSYNC_MARGIN_STEP_SECONDS = 0.002;
// Swaps a period apart in a row before a frame waits at all.
constexpr int VSYNC_SWAPS_BEFORE_WAITING = 30;

// The refresh rate of the display the window is on, or 60 Hz when unknown.
double display_refresh_rate(SDL_Window* window);

// Seconds to sleep for a self-paced frame due one period after the previous
// one, for a loop that reads `now`. Keeps an even cadence when a frame is a
// little late and starts afresh from now when it is more than a period
// behind, rather than rushing frames to catch up.
double pacing_sleep_seconds(FramePacer* pacer, double now, double period);

// Seconds to wait before polling where the swap waits for the vertical sync:
// the time until the next one, less the peak work and the margin; 0 until
// the swaps have been seen to keep the period, and after a miss.
double vsync_wait_seconds(const FramePacer* pacer, double now, double period);

// The wait before this frame's poll, either way, for a loop that reads
// `now`; notes that the frame's work starts when the wait ends.
double frame_wait_seconds(FramePacer* pacer, double now, double period);

// What the pacer learns from a swap that waits: called with the time the
// swap was asked for and the time it returned. A late swap after a frame
// that waited is a miss; after one that did not (a pause, a stall, the first
// frames) it only stops the waiting for a while.
void note_vsync_swap(FramePacer* pacer, double swap_asked, double swap_returned, double period);

// Called first in a frame, before polling: sleeps as the pacer decides and
// notes when the frame's work starts.
void pace_before_polling(FramePacer* pacer, SDL_Window* window);

// The frame's swap (SDL_GL_SwapWindow), timed for the pacer.
void swap_paced(FramePacer* pacer, SDL_Window* window);
