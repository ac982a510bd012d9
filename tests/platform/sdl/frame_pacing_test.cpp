// The pacer's schedule: when it sleeps and how long, for a loop whose frames
// come early, a little late or very late. Pure arithmetic on given times.
#include "platform/sdl/frame_pacing.h"

#include <gtest/gtest.h>

namespace {

const double PERIOD = 1.0 / 60.0;

TEST(FramePacing, SleepsTheRestOfEachPeriodAndHoldsTheCadence) {
    FramePacer pacer = {true, false, 0.0, 0, 0.0};
    EXPECT_EQ(pacing_sleep_seconds(&pacer, 100.0, PERIOD), 0.0);  // the first swap is not held back
    // A frame that took 4 ms sleeps the remaining 12.67 ms...
    EXPECT_NEAR(pacing_sleep_seconds(&pacer, 100.004, PERIOD), PERIOD - 0.004, 1e-9);
    // ...and the next one is due a period after the previous due time, not
    // after the moment the sleep happened to end.
    EXPECT_NEAR(pacing_sleep_seconds(&pacer, 100.0 + PERIOD + 0.001, PERIOD), PERIOD - 0.001, 1e-9);
    EXPECT_NEAR(pacer.target_seconds, 100.0 + 2 * PERIOD, 1e-9);
}

TEST(FramePacing, ALittleLateKeepsTheScheduleAndVeryLateStartsAfresh) {
    FramePacer pacer = {true, true, 100.0, 0, 0.0};
    // 5 ms late: no sleep, but the next frame is still due on the old grid,
    // so the loop gets back in step.
    EXPECT_EQ(pacing_sleep_seconds(&pacer, 100.0 + PERIOD + 0.005, PERIOD), 0.0);
    EXPECT_NEAR(pacer.target_seconds, 100.0 + PERIOD, 1e-9);
    EXPECT_NEAR(pacing_sleep_seconds(&pacer, 100.0 + PERIOD + 0.006, PERIOD), PERIOD - 0.006, 1e-9);

    // Half a second late (a stall): no burst of unpaced frames afterwards.
    EXPECT_EQ(pacing_sleep_seconds(&pacer, 101.0, PERIOD), 0.0);
    EXPECT_NEAR(pacer.target_seconds, 101.0, 1e-9);
    EXPECT_NEAR(pacing_sleep_seconds(&pacer, 101.002, PERIOD), PERIOD - 0.002, 1e-9);
}

// An accepted swap interval that does not wait (wine, a driver forcing vertical
// sync off) is found by its swaps; one that waits, or a slow frame, is not.
TEST(FramePacing, SwapsThatComeBackTooSoonTurnThePacerOn) {
    struct Case {
        double swap_seconds;
        bool paces;
    } cases[] = {{0.001, true}, {0.4 * PERIOD, true}, {PERIOD, false}, {0.7 * PERIOD, false}, {0.1, false}};
    for (const Case& c : cases) {
        FramePacer pacer = {false, false, 0.0, 0, 0.0};
        double now = 50.0;
        for (int swap = 0; swap < SWAP_SAMPLE; ++swap, now += c.swap_seconds) note_swap(&pacer, now, PERIOD);
        EXPECT_FALSE(pacer.active) << "decided before a whole sample";
        for (int swap = 0; swap < 3 * SWAP_SAMPLE; ++swap, now += c.swap_seconds)
            note_swap(&pacer, now, PERIOD);
        EXPECT_EQ(pacer.active, c.paces) << c.swap_seconds;
    }
}

}  // namespace
