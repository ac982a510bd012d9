// The game's clock on SDL's performance counter; see platform/clock.h.
#include <SDL.h>

#include <cstdint>

#include "platform/clock.h"

namespace {
uint64_t last_counter;
double total_seconds;
}  // namespace

void start_clock() {
    last_counter = SDL_GetPerformanceCounter();
    total_seconds = 0.0;
}

double get_seconds() {
    uint64_t counter = SDL_GetPerformanceCounter();
    uint64_t difference = counter - last_counter;
    last_counter = counter;
    // Adds only the ticks since the previous reading, so every call moves the total on: at
    // 10,000,000 ticks a second, a difference of 166,667 adds about 0.0167 s.
    total_seconds += static_cast<double>(difference) / static_cast<double>(SDL_GetPerformanceFrequency());
    return total_seconds;
}
