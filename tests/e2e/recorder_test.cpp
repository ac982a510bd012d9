// quillet_record plays the real game and writes a recording that the headless
// replay reproduces: the replayed game ends on exactly the frame on which the
// recorded player pressed Escape, after the same title, play and keys.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/input_recording.h"
#include "tests/e2e/game_session.h"
#include "tools/replay/replay_runner.h"

namespace {

TEST(Recorder, ARecordedSessionReplaysToTheSameEnd) {
    GameSession session;
    if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
    const std::string path = session.scratch + "/session.qrec";
    session.arguments = {path};
    ASSERT_TRUE(session.start(QUILLET_BINARY_DIR "/tools/recorder/quillet_record", QUILLET_SOURCE_DIR))
        << session.stderr_text();
    // Pauses long enough for many frames even when llvmpipe shares a busy
    // machine; the first frame loads every asset, so z waits it out and is
    // held across frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    session.tap("z", 300);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    session.key_down("Left");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    session.key_up("Left");
    session.tap("x");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session.tap("Escape");
    ASSERT_EQ(session.wait_exit(20.0), 0) << session.stderr_text();

    std::vector<InputRecordingFrame> frames;
    char error[256] = "";
    ASSERT_TRUE(read_recording(path.c_str(), &frames, error, sizeof error)) << error;
    ASSERT_GT(frames.size(), 20u);
    bool saw_z = false, saw_left = false;
    for (const InputRecordingFrame& f : frames) {
        saw_z |= f.input.key_z.ended_down;
        saw_left |= f.input.key_left.ended_down;
    }
    EXPECT_TRUE(saw_z);
    EXPECT_TRUE(saw_left);
    EXPECT_TRUE(frames.back().input.key_escape.ended_down);

    ReplayResult first = replay_frames(frames);
    EXPECT_TRUE(first.ended_by_game);
    EXPECT_EQ(first.frames_run, frames.size()) << "the replay ended on another frame than the session";
    ReplayResult second = replay_frames(frames);
    EXPECT_EQ(second.state_hash, first.state_hash);
    EXPECT_EQ(second.command_hash, first.command_hash);
}

}  // namespace
