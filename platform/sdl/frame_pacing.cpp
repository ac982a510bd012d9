// Frame pacing when the swap does not wait for the vertical sync; see
// frame_pacing.h.
#include "platform/sdl/frame_pacing.h"

#include <chrono>
#include <thread>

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

namespace {

double steady_seconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

}  // namespace

void watch_swap(FramePacer* pacer, SDL_Window* window) {
    if (!pacer->active) note_swap(pacer, steady_seconds(), 1.0 / display_refresh_rate(window));
}

void pace_before_swap(FramePacer* pacer, SDL_Window* window) {
    if (!pacer->active) return;
    double now = steady_seconds();
    double sleep = pacing_sleep_seconds(pacer, now, 1.0 / display_refresh_rate(window));
    if (sleep > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
}
