// make dev's program as a developer uses it, on an X server of its own:
// scripts/dev_loop.sh starts quillet_dev, a game file is saved again as an
// editor saves it (unchanged, under a new time stamp), the watcher rebuilds the game library, the program
// swaps it in mid-play, and the game goes on from the same picture and obeys the keys.
//
// The saved file gets its old time stamp back afterwards, so the next
// build of the static game library sees nothing to do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/e2e/game_session.h"

namespace {

// Puts a file's time stamps back without writing it, which the watcher does
// not count as a change.
struct KeepTimes {
    std::string path;
    struct timespec times[2];
    explicit KeepTimes(std::string p) : path(std::move(p)) {
        struct stat st;
        stat(path.c_str(), &st);
        times[0] = st.st_atim;
        times[1] = st.st_mtim;
    }
    ~KeepTimes() { utimensat(AT_FDCWD, path.c_str(), times, 0); }
};

TEST(DevProgram, ASavedGameFileIsRebuiltAndSwappedInWhileTheGameRuns) {
    GameSession session;
    if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
    session.arguments = {QUILLET_BINARY_DIR};
    ASSERT_TRUE(session.start(QUILLET_SOURCE_DIR "/scripts/dev_loop.sh", QUILLET_SOURCE_DIR))
        << session.stderr_text() << session.stdout_text();
    EXPECT_NE(session.stdout_text().find("dev: game code from " QUILLET_BINARY_DIR "/libquillet_game.so"),
              std::string::npos)
        << session.stdout_text();

    // Into play (a key may be lost while the window comes up) and a few
    // steps to the right.
    for (int attempt = 0; attempt < 4; ++attempt) {
        session.tap("z");
        pause_ms(1500);
        Screenshot s;
        // The title's white text spans x 320..960, y 200..360.
        if (session.screenshot(&s) && fraction_where(s, 320, 200, 960, 360, is_white) < 0.005) break;
    }
    session.key_down("Right");
    pause_ms(300);
    session.key_up("Right");
    pause_ms(1500);
    Screenshot before;
    ASSERT_TRUE(session.screenshot(&before));
    session.save_png("dev_before_reload");
    ASSERT_LT(fraction_where(before, 320, 200, 960, 360, is_white), 0.005) << "still on the title";

    const std::string saved = QUILLET_SOURCE_DIR "/game/camera.cpp";
    {
        KeepTimes keep(saved);
        auto saved_at = std::chrono::steady_clock::now();
        // Saved as many editors save: a new file beside it, renamed over it.
        const std::string saving = QUILLET_SOURCE_DIR "/game/.camera.cpp.saving";
        ASSERT_EQ(
            system(("cp '" + saved + "' '" + saving + "' && mv '" + saving + "' '" + saved + "'").c_str()),
            0);
        // A rebuild of one file; generous for a machine shared with other builds.
        ASSERT_TRUE(eventually(300.0, [&] {
            return session.stdout_text().find("dev: reloaded") != std::string::npos;
        })) << session.stdout_text();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - saved_at).count();
        printf("save to reload line: %.2f s\n", seconds);
    }
    // The build tool's own bookkeeping ends after the link that the program saw.
    EXPECT_TRUE(
        eventually(60.0, [&] { return session.stdout_text().find("dev: rebuilt") != std::string::npos; }));
    std::string out = session.stdout_text();
    EXPECT_NE(out.find("dev: game/camera.cpp changed, rebuilding"), std::string::npos) << out;
    EXPECT_EQ(out.find("cannot load"), std::string::npos) << out;
    EXPECT_EQ(out.find("layout changed"), std::string::npos) << out;
    ASSERT_TRUE(session.running()) << session.stderr_text();

    // The world is where it was: the same picture, player included.
    pause_ms(500);
    Screenshot after;
    ASSERT_TRUE(session.screenshot(&after));
    session.save_png("dev_after_reload");
    EXPECT_GT(fraction_where(after, 0, 0, 1280, 720, not_black), 0.2) << "nothing drawn after the reload";
    EXPECT_LT(fraction_changed(before, after, 0, 0, 1280, 720), 0.02) << "the reload moved the world";

    // And the new code plays: the arrow keys still move the player.
    session.key_down("Left");
    pause_ms(400);
    session.key_up("Left");
    pause_ms(1000);
    Screenshot moved;
    ASSERT_TRUE(session.screenshot(&moved));
    session.save_png("dev_moved_after_reload");
    EXPECT_GT(fraction_changed(after, moved, 0, 0, 1280, 720), 0.005)
        << "the keys do nothing after the reload";

    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0) << session.stderr_text();
}

}  // namespace
