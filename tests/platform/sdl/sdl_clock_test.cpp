// The clock counts seconds from start_clock.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

TEST(Clock, CountsSecondsFromItsZeroPoint) {
    SDL_Delay(30);
    start_clock();
    double at_start = get_seconds();
    SDL_Delay(50);
    double later = get_seconds();
    // Seconds, not counter ticks or milliseconds, and from start_clock rather
    // than from some earlier epoch.
    EXPECT_GE(at_start, 0.0);
    EXPECT_LT(at_start, 0.03);
    EXPECT_GE(later - at_start, 0.049);
    EXPECT_LT(later - at_start, 5.0);
    EXPECT_GE(get_seconds(), later);
}

}  // namespace
