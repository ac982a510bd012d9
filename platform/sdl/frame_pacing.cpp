// Frame pacing and the wait before polling; see frame_pacing.h.
#include "platform/sdl/frame_pacing.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace {

double seconds_now() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void sleep_seconds(double seconds) {
    if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

double display_refresh_rate(SDL_Window* window) {
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0) return FALLBACK_REFRESH_HZ;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return FALLBACK_REFRESH_HZ;
    return static_cast<double>(mode.refresh_rate);
}

double pacing_sleep_seconds(FramePacer* pacer, double now, double period) {
    if (!pacer->has_target) {
        pacer->has_target = true;
        pacer->target_seconds = now;
        return 0.0;
    }
    double target = pacer->target_seconds + period;
    if (now < target) {
        pacer->target_seconds = target;
        return target - now;
    }
    // Late: keep the cadence when within a period, otherwise start from now.
    pacer->target_seconds = now - target < period ? target : now;
    return 0.0;
}

void note_swap(FramePacer* pacer, double now, double period) {
    if (pacer->active) return;
    if (pacer->swaps_watched == 0) pacer->sample_start = now;
    if (++pacer->swaps_watched <= SWAP_SAMPLE) return;
    pacer->active = now - pacer->sample_start < 0.5 * SWAP_SAMPLE * period;
    pacer->swaps_watched = 0;
}

double vsync_wait_seconds(const FramePacer* pacer, double now, double period) {
    if (!pacer->has_swap || pacer->calm_frames > 0 || pacer->synced_swaps < VSYNC_SWAPS_BEFORE_WAITING)
        return 0.0;
    double wait = pacer->swap_returned + period - now - pacer->peak_work - pacer->margin;
    return wait > 0.0 ? wait : 0.0;
}

void note_vsync_swap(FramePacer* pacer, double swap_asked, double swap_returned, double period) {
    if (pacer->margin <= 0.0) pacer->margin = VSYNC_MARGIN_SECONDS;
    if (pacer->calm_frames > 0) --pacer->calm_frames;
    // The work is the frame's own time, poll to swap; the swap's wait for
    // the vertical sync is not work. It is kept with some head room, and
    // forgotten slowly, so one quick frame does not shrink it.
    double work = 1.5 * (swap_asked - pacer->work_started);
    double decayed = pacer->peak_work * 0.99;
    pacer->peak_work = work > decayed ? work : decayed;
    if (pacer->has_swap) {
        double interval = swap_returned - pacer->swap_returned;
        if (interval > 1.5 * period) {
            // No waiting for a second; and when the wait is what made the
            // frame late, a wider margin from now on.
            pacer->calm_frames = static_cast<int>(lround(1.0 / period));
            if (pacer->waited) {
                ++pacer->missed_vsyncs;
                pacer->margin += VSYNC_MARGIN_STEP_SECONDS;
                if (pacer->margin > period) pacer->margin = period;
            }
        }
        // A swap that does not wait (some drivers accept the interval and
        // never block) is never waited for either.
        bool synced = interval > 0.75 * period && interval < 1.5 * period;
        pacer->synced_swaps = synced ? pacer->synced_swaps + 1 : 0;
    }
    pacer->has_swap = true;
    pacer->swap_returned = swap_returned;
}

double frame_wait_seconds(FramePacer* pacer, double now, double period) {
    double wait =
        pacer->active ? pacing_sleep_seconds(pacer, now, period) : vsync_wait_seconds(pacer, now, period);
    pacer->waited = wait > 0.0;
    pacer->work_started = now + wait;
    return wait;
}

void pace_before_polling(FramePacer* pacer, SDL_Window* window) {
    double wait = frame_wait_seconds(pacer, seconds_now(), 1.0 / display_refresh_rate(window));
    if (wait <= 0.0) return;
    sleep_seconds(wait);
    // A sleep ends when it ends, not when it was asked to.
    pacer->work_started = seconds_now();
}

void swap_paced(FramePacer* pacer, SDL_Window* window) {
    double asked = seconds_now();
    SDL_GL_SwapWindow(window);
    if (pacer->active) return;
    double returned = seconds_now();
    double period = 1.0 / display_refresh_rate(window);
    note_vsync_swap(pacer, asked, returned, period);
    note_swap(pacer, returned, period);
}
