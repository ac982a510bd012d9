// The pacer's schedule: when it sleeps and how long, for a loop whose frames
// come early, a little late or very late, and where the swap waits for the
// vertical sync, how late in the period it lets the frame poll. Pure
// arithmetic on given times; the display is a fake whose swap returns at the
// next vertical sync after the frame's work.
#include "platform/sdl/frame_pacing.h"

#include <gtest/gtest.h>

namespace {

const double PERIOD = 1.0 / 60.0;

FramePacer self_paced(bool has_target, double target) {
    FramePacer pacer = {};
    pacer.active = true;
    pacer.has_target = has_target;
    pacer.target_seconds = target;
    return pacer;
}

TEST(FramePacing, SleepsTheRestOfEachPeriodAndHoldsTheCadence) {
    FramePacer pacer = self_paced(false, 0.0);
    EXPECT_EQ(pacing_sleep_seconds(&pacer, 100.0, PERIOD), 0.0);  // the first swap is not held back
    // A frame that took 4 ms sleeps the remaining 12.67 ms...
    EXPECT_NEAR(pacing_sleep_seconds(&pacer, 100.004, PERIOD), PERIOD - 0.004, 1e-9);
    // ...and the next one is due a period after the previous due time, not
    // after the moment the sleep happened to end.
    EXPECT_NEAR(pacing_sleep_seconds(&pacer, 100.0 + PERIOD + 0.001, PERIOD), PERIOD - 0.001, 1e-9);
    EXPECT_NEAR(pacer.target_seconds, 100.0 + 2 * PERIOD, 1e-9);
}

TEST(FramePacing, ALittleLateKeepsTheScheduleAndVeryLateStartsAfresh) {
    FramePacer pacer = self_paced(true, 100.0);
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

// A display at 60 Hz whose swap waits: the loop waits as the pacer says,
// polls, works for the given time, and its swap returns at the first vertical
// sync after the work ends.
struct SyncedLoop {
    FramePacer pacer = {};
    double now = 100.0;
    double last_vsync = 100.0;
    int missed = 0;             // vertical syncs that passed with no new frame
    double poll_to_screen = 0;  // the last frame's, poll to its vertical sync

    void frame(double work) {
        now += frame_wait_seconds(&pacer, now, PERIOD);
        double polled = now;
        now += work;
        double vsync = last_vsync + PERIOD;
        while (vsync < now) {
            vsync += PERIOD;
            ++missed;
        }
        note_vsync_swap(&pacer, now, vsync, PERIOD);
        poll_to_screen = vsync - polled;
        last_vsync = vsync;
        now = vsync;
    }
};

TEST(FramePacing, WhereTheSwapWaitsTheFramePollsLateAndMissesNoVsync) {
    SyncedLoop loop;
    // Until the swaps have kept the period a while, nothing waits: the
    // frame polls right after the swap, a whole period before its picture.
    for (int i = 0; i < VSYNC_SWAPS_BEFORE_WAITING; ++i) loop.frame(0.003);
    EXPECT_NEAR(loop.poll_to_screen, PERIOD, 1e-9);
    // Then it polls within the work, its head room and the margin of the
    // vertical sync, frame after frame, including frames of uneven work.
    double worst = 0;
    for (int i = 0; i < 600; ++i) {
        loop.frame(i % 7 == 0 ? 0.004 : 0.003);
        if (i > 10 && loop.poll_to_screen > worst) worst = loop.poll_to_screen;
    }
    EXPECT_EQ(loop.missed, 0);
    EXPECT_LT(worst, 1.5 * 0.004 + VSYNC_MARGIN_SECONDS + 1e-6);
    EXPECT_EQ(loop.pacer.missed_vsyncs, 0u);
}

TEST(FramePacing, AMissedVsyncStopsTheWaitingForASecondAndWidensTheMargin) {
    SyncedLoop loop;
    for (int i = 0; i < 200; ++i) loop.frame(0.002);
    ASSERT_EQ(loop.missed, 0);
    // One frame far longer than any before it misses its vertical sync.
    loop.frame(0.015);
    EXPECT_EQ(loop.pacer.missed_vsyncs, 1u);
    EXPECT_NEAR(loop.pacer.margin, VSYNC_MARGIN_SECONDS + VSYNC_MARGIN_STEP_SECONDS, 1e-9);
    for (int i = 0; i < 59; ++i) {
        EXPECT_EQ(vsync_wait_seconds(&loop.pacer, loop.now, PERIOD), 0.0)
            << "frame " << i << " after the miss";
        loop.frame(0.002);
    }
    // Work as before: no more misses, and the wait comes back.
    for (int i = 0; i < 200; ++i) loop.frame(0.002);
    EXPECT_EQ(loop.pacer.missed_vsyncs, 1u);
    EXPECT_GT(vsync_wait_seconds(&loop.pacer, loop.now, PERIOD), 0.0);
}

TEST(FramePacing, AGapThatNoWaitCausedIsNoMiss) {
    // A pause, a minimised window, a stall: the swaps come a second apart,
    // but the frame before did not wait, so the margin stays as it was.
    SyncedLoop loop;
    for (int i = 0; i < 200; ++i) loop.frame(0.002);
    loop.now += 1.0;
    loop.last_vsync += 1.0;
    loop.frame(0.002);
    EXPECT_EQ(loop.pacer.missed_vsyncs, 0u);
    EXPECT_NEAR(loop.pacer.margin, VSYNC_MARGIN_SECONDS, 1e-9);
    EXPECT_EQ(vsync_wait_seconds(&loop.pacer, loop.now, PERIOD), 0.0);  // and the waiting starts over
}

TEST(FramePacing, ASwapThatAcceptsTheIntervalButNeverWaitsIsNeverWaitedFor) {
    // Some drivers take the swap interval and return at once: the loop must
    // not start sleeping on a vertical sync that is not there.
    FramePacer pacer = {};
    double now = 100.0;
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(frame_wait_seconds(&pacer, now, PERIOD), 0.0);
        now += 0.001;
        note_vsync_swap(&pacer, now, now + 0.0001, PERIOD);
        now += 0.0001;
    }
}

// An accepted swap interval that does not wait (wine, a driver forcing vertical
// sync off) is found by its swaps; one that waits, or a slow frame, is not.
TEST(FramePacing, SwapsThatComeBackTooSoonTurnThePacerOn) {
    struct Case {
        double swap_seconds;
        bool paces;
    } cases[] = {{0.001, true}, {0.4 * PERIOD, true}, {PERIOD, false}, {0.7 * PERIOD, false}, {0.1, false}};
    for (const Case& c : cases) {
        FramePacer pacer = {};
        double now = 50.0;
        for (int swap = 0; swap < SWAP_SAMPLE; ++swap, now += c.swap_seconds) note_swap(&pacer, now, PERIOD);
        EXPECT_FALSE(pacer.active) << "decided before a whole sample";
        for (int swap = 0; swap < 3 * SWAP_SAMPLE; ++swap, now += c.swap_seconds)
            note_swap(&pacer, now, PERIOD);
        EXPECT_EQ(pacer.active, c.paces) << c.swap_seconds;
    }
}

}  // namespace
