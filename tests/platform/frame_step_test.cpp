// The frame step every platform runs (platform/frame_step.h), on a scripted
// clock: dt, F11, the input held back until a late store answers, the hooks
// in their order, and no keeping after the game ended.
#include "platform/frame_step.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace {

// The shared log of call order: the clock, the game, the fullscreen call, the store's read and the
// hooks append to it, and tests compare it whole or by its start. Store writes are not logged,
// only counted in writes.
std::vector<std::string> events;
std::vector<double> readings;  // what get_seconds returns, in order
size_t next_reading;

}  // namespace

// Defined outside the unnamed namespace, so that the frame step links to this scripted clock; its
// readings show up as "clock" events.
void start_clock() {
    next_reading = 0;
}

double get_seconds() {
    events.push_back("clock");
    // Past the end the last reading repeats, so time stands still. readings must not be empty
    // here: SetUp clears it, and a test that runs frames fills it first.
    return next_reading < readings.size() ? readings[next_reading++] : readings.back();
}

namespace {

struct SeenFrame {
    double dt;
    bool z_held;
};
std::vector<SeenFrame> frames;
bool game_goes_on = true;

// Copies dt and z during the call, so a test can check what the game saw in each frame even after
// the input has moved on.
bool scripted_game(GameMemory*, uint64_t, double dt, GameInput* input, PlatformServices*) {
    events.push_back("game");
    frames.push_back({dt, input->key_z.ended_down});
    return game_goes_on;
}

bool fullscreen_asked = false;
bool set_fullscreen(bool fullscreen) {
    events.push_back("fullscreen");
    fullscreen_asked = fullscreen;
    return true;
}

// A store that answers on the third ask and counts its writes.
int asks = 0;
int writes = 0;
// With asks at 0 the answers are Waiting, Waiting, None. No bytes are ever handed over, so there
// is no saved world to load.
WorldRead late_read(void*, std::vector<uint8_t>*, char*, size_t) {
    events.push_back("store");
    return ++asks >= 3 ? WorldRead_None : WorldRead_Waiting;
}
WorldWrite count_write(void*, const uint8_t*, size_t, char*, size_t) {
    writes += 1;
    return WorldWrite_Done;
}
// Returns the size needed even when capacity is too small, and writes only if the byte fits.
size_t one_byte_world(const GameMemory*, uint64_t, uint8_t* out, size_t capacity) {
    if (capacity >= 1) out[0] = 1;
    return 1;
}
bool no_load(GameMemory*, uint64_t, const uint8_t*, size_t, PlatformServices*, bool, char*, size_t) {
    return false;
}
void no_tell(const char*) {}

// The doubles above keep their state in globals, so SetUp must reset it all or one test's events
// and counts would leak into the next.
class FrameStep : public ::testing::Test {
   protected:
    void SetUp() override {
        events.clear();
        frames.clear();
        readings.clear();
        start_clock();
        game_goes_on = true;
        fullscreen_asked = false;
        asks = writes = 0;
        memset(&core, 0, sizeof core);
        core.game_memory = reinterpret_cast<GameMemory*>(block);
        game = GameEntry{scripted_game, one_byte_world, no_load, {}};
    }

    void press_z() { set_key_source(&core.sources, &core.input, GameButton_Z, true); }

    alignas(16) uint8_t block[64];
    PlatformCore core;
    GameEntry game;
};

TEST_F(FrameStep, DtIsTheClockSinceThePreviousFrameAndF11IsActedOnFirst) {
    // Puts the previous frame one first-frame dt before the first reading, 1.0.
    core.previous_time = 1.0 - FIRST_FRAME_DT_SECONDS;
    // Two frames use 1.0 and 1.02; a second reading within a frame would take 1.05 and spoil the
    // dt.
    readings = {1.0, 1.02, 1.05};
    // F1 + 10 is F11. It stays down for both frames, yet "fullscreen" is expected once.
    set_key_source(&core.sources, &core.input, GameButton_F1 + 10, true);
    ASSERT_TRUE(run_frame_step(&core, &game, nullptr, set_fullscreen));
    ASSERT_TRUE(run_frame_step(&core, &game, nullptr, set_fullscreen));
    ASSERT_EQ(frames.size(), 2u);
    // Repeats the same subtraction, because rounding may make the result differ from the constant
    // and the comparison is exact.
    EXPECT_EQ(frames[0].dt, 1.0 - (1.0 - FIRST_FRAME_DT_SECONDS));
    EXPECT_EQ(frames[1].dt, 1.02 - 1.0);
    EXPECT_TRUE(fullscreen_asked);
    // F11, one clock reading, the game; no store asked without keeping.
    EXPECT_EQ(events, (std::vector<std::string>{"fullscreen", "clock", "game", "clock", "game"}));
}

TEST_F(FrameStep, FirstFrameDtIsOneSixtieth) {
    EXPECT_EQ(FIRST_FRAME_DT_SECONDS, 0.016666666666666666);
}

TEST_F(FrameStep, UntilALateStoreAnswersTheGameSeesNoKeyAndThePressWaits) {
    WorldKeeping keeping;
    WorldStore store = {};
    store.name = "world";
    store.read = late_read;
    store.write = count_write;
    store.answers_late = true;
    start_world_keeping(&keeping, game, store, core.game_memory, sizeof block, no_tell);
    // While the store is waiting a frame takes two readings, one for the ask and one for dt, so
    // three frames use 0.0 to 0.5.
    readings = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
    press_z();
    // The third frame's ask gets the answer, and that same frame already passes z on.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(run_frame_step(&core, &game, &keeping, set_fullscreen));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_FALSE(frames[0].z_held) << "a key reached the game before the store answered";
    EXPECT_FALSE(frames[1].z_held);
    EXPECT_TRUE(frames[2].z_held) << "the press made before the answer was lost";
    // The store is asked with a clock reading of its own, before dt's.
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 4),
              (std::vector<std::string>{"clock", "store", "clock", "game"}));
    EXPECT_EQ(writes, 0);
}

TEST_F(FrameStep, HooksRunInTheirPlacesAndAnEndedGameKeepsNothing) {
    WorldKeeping keeping;
    WorldStore store = {};
    store.name = "world";
    store.read = late_read;
    store.write = count_write;
    store.answers_late = true;
    asks = 2;  // answers at the first ask
    start_world_keeping(&keeping, game, store, core.game_memory, sizeof block, no_tell);
    // The first frame asks at 0.0 and takes its dt at 20.0; the second starts from 40.0.
    readings = {0.0, 20.0, 40.0, 60.0};
    FrameStepHooks hooks = {};
    hooks.after_fullscreen_key = [](void*) { events.push_back("after F11"); };
    hooks.before_clock = [](void*) { events.push_back("before clock"); };
    hooks.after_game = [](void*, double, bool going_on) {
        events.push_back(going_on ? "after game" : "after ended game");
    };
    game_goes_on = false;
    EXPECT_FALSE(run_frame_step(&core, &game, &keeping, set_fullscreen, &hooks));
    // F11 is not pressed, so "fullscreen" is absent, but the hook after it runs all the same.
    EXPECT_EQ(events, (std::vector<std::string>{"after F11", "clock", "store", "before clock", "clock",
                                                "game", "after ended game"}));
    EXPECT_EQ(writes, 0) << "kept after the game ended";
    // Going on with the same core and keeping shows that this setup can write, so the zero above
    // came from the game's end.
    game_goes_on = true;
    EXPECT_TRUE(run_frame_step(&core, &game, &keeping, set_fullscreen, &hooks));
    EXPECT_EQ(writes, 1) << "not kept once the interval was up";
}

}  // namespace
