// Looped playback on the real game: F1 records, F1 again loops from the copy
// of the block, F2 returns to live play.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/game_state.h"
#include "headless/stand_in_services.h"
#include "tests/platform/dev/dev_test_support.h"

namespace {

// Drives the real game library through dev_frame with scripted keys and checks how F1 and F2 move
// the session between live play, recording and looping. Tests press keys by editing the bench's
// input, which each frame() hands to the session together with the block. record_120_frames leaves
// the rig still recording with F1 held down, so a test must release F1 and press it again to start
// the loop. Results are read from copies of the block, the playback mode and the log.
struct LoopRig {
    DevBench bench;
    DevSession session{};
    PlatformServices services = stand_in_services_reset();

    LoopRig() {
        bench.install(REAL_GAME_LIBRARY);
        dev_session_open(&session, bench.library.c_str(), (bench.folder + "/loop.qrec").c_str(), bench.log);
    }
    ~LoopRig() { dev_session_close(&session); }
    bool frame(double dt = 1.0 / 60) {
        return dev_frame(&session, bench.memory(), GAME_MEMORY_SIZE, dt, &bench.input, &services);
    }
    const GameState* state() const { return reinterpret_cast<const GameState*>(bench.block); }
    std::vector<uint8_t> block() const {
        return std::vector<uint8_t>(bench.block, bench.block + GAME_MEMORY_SIZE);
    }
};

// Into play, then 120 recorded frames of walking, jumping and throwing with
// uneven dt.
std::vector<uint8_t> record_120_frames(LoopRig* rig) {
    GameInput& in = rig->bench.input;
    EXPECT_TRUE(rig->frame());
    set_key(&in.key_z, true);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(rig->frame());
    set_key(&in.key_z, false);
    // One frame with the key up makes the press at frame 30 below a new one for the game.
    EXPECT_TRUE(rig->frame());

    // F1 stays down for all 120 frames. Its press starts the recording with the first of them, and
    // holding it must not count as the second press that would begin the loop.
    set_key(&in.key_f1, true);
    for (int i = 0; i < 120; ++i) {
        if (i == 5) set_key(&in.key_right, true);
        if (i == 30) set_key(&in.key_z, true);
        if (i == 50) set_key(&in.key_z, false);
        if (i == 70) set_key(&in.key_x, true);
        if (i == 72) set_key(&in.key_x, false);
        if (i == 100) set_key(&in.key_right, false);
        // Frames 0, 3, 6 and so on last 0.021 s and the rest 1/60 s, so a replay that used one
        // fixed dt would not follow the recorded play.
        EXPECT_TRUE(rig->frame(i % 3 == 0 ? 0.021 : 1.0 / 60));
    }
    return rig->block();
}

TEST(LoopedPlayback, EveryPassOfTheLoopEndsOnTheSameBlock) {
    LoopRig rig;
    std::vector<uint8_t> live_end = record_120_frames(&rig);
    ASSERT_EQ(rig.session.playback.mode, PlaybackMode_Recording) << rig.bench.log_lines();

    // Live keys during the loop reach the game no more. F1 again: let go, then down.
    set_key(&rig.bench.input.key_f1, false);
    // F1 is down on the frames before and after this, so the new press can be told only from the
    // transitions counted in between.
    set_key(&rig.bench.input.key_f1, true);
    set_key(&rig.bench.input.key_left, true);
    std::vector<std::vector<uint8_t>> ends;
    for (int pass = 0; pass < 3; ++pass) {
        // 0.5 matches neither recorded dt. The passes can end on the recorded block only if
        // playback uses the recorded times in place of this one.
        for (int i = 0; i < 60; ++i) ASSERT_TRUE(rig.frame(0.5));
        std::vector<uint8_t> middle = rig.block();
        // This completes the 120 frames of the pass. The return to the loop's start has to wait
        // for the frame after, or the copy taken below would not show the end.
        for (int i = 60; i < 120; ++i) ASSERT_TRUE(rig.frame(0.5));
        ends.push_back(rig.block());
        ASSERT_NE(middle, ends.back()) << "the loop plays, it does not stand still";
    }
    ASSERT_EQ(rig.session.playback.mode, PlaybackMode_Looping);
    EXPECT_NE(rig.bench.log_lines().find("dev: looping 120 recorded frames"), std::string::npos)
        << rig.bench.log_lines();
    // The loop was kept in the input-recording format, beside the library.
    std::vector<InputRecordingFrame> frames;
    char error[256] = "";
    ASSERT_TRUE(read_recording((rig.bench.folder + "/loop.qrec").c_str(), &frames, error, sizeof error))
        << error;
    EXPECT_EQ(frames.size(), 120u);
    for (size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(ends[i] == live_end) << "a pass must end exactly where the recorded play ended";
    }
}

TEST(LoopedPlayback, F2ReturnsToLivePlayFromWhereTheLoopIs) {
    LoopRig rig;
    record_120_frames(&rig);
    GameInput& in = rig.bench.input;
    set_key(&in.key_left, false);
    set_key(&in.key_f1, false);  // F1 again: let go, then down
    set_key(&in.key_f1, true);
    // Stopping 40 frames into a loop of 120 leaves the player partway along the recorded walk, so
    // staying there can be told from a jump back to the start.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(rig.frame());
    const EntityBody at_f2 = rig.state()->entities[0].body;

    set_key(&in.key_f2, true);
    set_key(&in.key_left, true);
    // With no time passing, the switch to live play must not move the player, which lets the body
    // be compared byte for byte.
    ASSERT_TRUE(rig.frame(0.0));
    EXPECT_EQ(rig.session.playback.mode, PlaybackMode_Live);
    EXPECT_EQ(memcmp(&rig.state()->entities[0].body, &at_f2, sizeof at_f2), 0)
        << "no jump back to the loop's start";
    // Left went down before the zero-length frame and is still held, so these frames give it time
    // to move the player.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(rig.frame());
    EXPECT_LT(rig.state()->entities[0].body.x, at_f2.x) << "the live left key drives the player again";
    // And the game never saw F1 or F2 pressed.
    EXPECT_EQ(in.key_f1.half_transitions, 0);
    EXPECT_EQ(in.key_f2.half_transitions, 0);
}

TEST(LoopedPlayback, F2WhileRecordingDropsTheRecording) {
    LoopRig rig;
    ASSERT_TRUE(rig.frame());
    set_key(&rig.bench.input.key_f1, true);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(rig.frame());
    // Letting go of F1 is not a second press, so the recording is still running when F2 arrives in
    // the same frame.
    set_key(&rig.bench.input.key_f1, false);
    set_key(&rig.bench.input.key_f2, true);
    ASSERT_TRUE(rig.frame());
    EXPECT_EQ(rig.session.playback.mode, PlaybackMode_Live);
    EXPECT_NE(rig.bench.log_lines().find("dev: live play (F2 dropped the recording)"), std::string::npos);
}

}  // namespace
