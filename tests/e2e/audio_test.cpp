// The real program's sound, captured through SDL's disk audio driver: a jump
// on the title is heard and F5 reloads while play goes on; without a data
// folder the game runs on fallback pictures in silence; without a sound
// device it runs silently after saying so.
//
// Each run has an X server of its own, its window is found by the child's
// process id, and every wait is bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/captured_stream.h"
#include "tests/e2e/game_session.h"
#include "tests/support/test_files.h"

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// The game on an X server of its own: keys sent to it can never land in
// another test's window, nor another test's keys in this one.
class GameRun : public ::testing::Test {
   protected:
    // A path in this test's own folder, for captured streams and as an empty
    // working directory.
    std::string scratch_path(const std::string& name) { return session.scratch + "/" + name; }

    // Starts the game in `directory` with its output in files and waits for
    // its window; false when no window appears.
    bool start(const std::string& directory, const Environment& environment) {
        session.window.clear();
        return session.start(QUILLET_EXECUTABLE, directory, environment);
    }

    // A press the game sees as fresh: down for a few frames, then up.
    void tap(const char* key) { session.tap(key, 120); }

    // Taps `key` until `heard` holds, giving the game a few seconds each time.
    bool tap_until(const char* key, const std::function<bool()>& heard) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            tap(key);
            if (eventually(3.0, heard)) return true;
        }
        return false;
    }

    // Escape ends the game; returns its exit status, or -1.
    int quit() {
        for (int attempt = 0; attempt < 10; ++attempt) {
            tap("Escape");
            int status = session.wait_exit(3.0);
            if (!session.running()) return status;
        }
        return -1;
    }

    GameSession session;
    const std::string& out_path = session.out_path;
    const std::string& err_path = session.err_path;
};

TEST_F(GameRun, AJumpOnTheTitleIsHeardAndF5ReloadsWhilePlayGoesOn) {
    std::vector<int16_t> jump = read_samples(std::string(QUILLET_SOURCE_DIR) + "/data/jump.wav", 44);
    ASSERT_GT(jump.size(), 0u);
    std::string capture = scratch_path("stream.raw");
    ASSERT_TRUE(start(QUILLET_SOURCE_DIR, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture}}));

    // z leaves the title and jumps at once.
    long first = -1;
    ASSERT_TRUE(tap_until("z", [&] {
        first = find_clip(read_samples(capture, 0), jump, 0);
        return first >= 0;
    })) << "the jump sound never reached the stream";

    // Reload, then jump again: the reloaded clip is heard after the first.
    tap("F5");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long second = -1;
    ASSERT_TRUE(tap_until("z", [&] {
        second = find_clip(read_samples(capture, 0), jump, static_cast<size_t>(first) + jump.size());
        return second >= 0;
    })) << "no jump heard after the reload";

    EXPECT_EQ(quit(), 0);
    std::string err = read_file(err_path);
    EXPECT_EQ(err.find("Failed to"), std::string::npos) << err;
}

TEST_F(GameRun, WithoutADataFolderTheGameRunsOnFallbacksInSilence) {
    std::string empty = scratch_path("empty");
    ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
    std::string capture = scratch_path("stream.raw");

    // The jump still happens; its empty clip is refused. The game's standard
    // output is a file, flushed only when it ends, so the press can only be
    // confirmed afterwards: a run whose presses all fell on frames before the
    // title was up is run again.
    bool refused = false;
    for (int run = 0; run < 3 && !refused; ++run) {
        ASSERT_TRUE(start(empty, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture}}));
        for (int i = 0; i < 4; ++i) {
            tap("z");
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
        }
        ASSERT_EQ(quit(), 0) << read_file(err_path);
        refused = read_file(out_path).find("Not playing audio chunk: no samples\n") != std::string::npos;
    }
    EXPECT_TRUE(refused) << read_file(out_path);

    std::string err = read_file(err_path);
    for (const char* name : {"planet.png", "tile_01.png", "heart.png", "heart_container.png", "walker.png"}) {
        std::string lines =
            std::string("Failed to load image: 'data/") + name + "'\n   reason: can't fopen\n";
        EXPECT_NE(err.find(lines), std::string::npos) << name << "\n" << err;
    }
    EXPECT_NE(err.find("Failed to load audio: 'data/pickup_heart.wav'\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Failed to load audio: 'data/jump.wav'\n"), std::string::npos) << err;

    std::vector<int16_t> stream = read_samples(capture, 0);
    EXPECT_GT(stream.size(), 0u);
    size_t loud = 0;
    for (int16_t s : stream) loud += s != 0;
    EXPECT_EQ(loud, 0u);
}

TEST_F(GameRun, WithoutASoundDeviceTheGameRunsSilently) {
    // The disk driver starts, but its output file cannot be created, so
    // opening the device fails as it does on a machine without a sound card.
    std::string unwritable = scratch_path("no_such_folder/stream.raw");
    ASSERT_TRUE(start(QUILLET_SOURCE_DIR, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", unwritable}}));
    EXPECT_TRUE(eventually(10.0, [&] {
        return read_file(err_path).find("Failed to open audio: ") != std::string::npos;
    })) << read_file(err_path);

    // More jumps than there are voices: never mixed, so never freed, and the
    // rest are dropped without a word.
    for (int i = 0; i < 20; ++i) {
        tap("z");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_TRUE(session.running()) << "the game ended without sound\n" << read_file(err_path);
    EXPECT_EQ(quit(), 0);
    EXPECT_EQ(read_file(out_path).find("Not playing"), std::string::npos);
}

}  // namespace
