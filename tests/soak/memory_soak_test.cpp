// Long runs of the real program that watch its resident memory: nothing is
// allocated per frame, so a minute of play must end where its tenth second
// stood, whether the frames reach an X window or SDL's offscreen driver
// (which the user may ask for by name). Slow, so they carry the "soak" label:
// `make soak` runs them, and CI does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/game_session.h"

namespace {

// Allowance for what a long run may settle into (the X client's queues,
// glibc's arenas); a leak of one buffer per frame is 60 a second.
constexpr long SETTLED_KIB = 4 * 1024;

long resident_kib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6));
    }
    return -1;
}

TEST(MemorySoak, AMinuteOfPlayEndsWhereItsTenthSecondStood) {
    GameSession session;
    if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_TRUE(session.start(QUILLET_EXECUTABLE, QUILLET_SOURCE_DIR)) << session.stderr_text();
    pid_t game = session.game;
    auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Play: start, then walk both ways and jump, so the world moves, sounds
    // play and walkers and pickups come and go on screen.
    const char* keys[] = {"z", "Right", "z", "Left", "x", "s"};
    int next = 0;
    long at_ten = -1;
    while (seconds() < 60.0) {
        session.tap(keys[next++ % 6], 300);
        pause_ms(200);
        if (at_ten < 0 && seconds() >= 10.0) at_ten = resident_kib(game);
        ASSERT_TRUE(session.running()) << session.stdout_text() << session.stderr_text();
    }
    long at_sixty = resident_kib(game);
    printf("resident memory at 10 s: %ld KiB, at 60 s: %ld KiB\n", at_ten, at_sixty);
    EXPECT_GT(at_ten, 0);
    EXPECT_LT(at_sixty - at_ten, SETTLED_KIB);
    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0);
}

TEST(MemorySoak, TheOffscreenDriverAskedForByNameKeepsMemoryFlat) {
    std::string err_path =
        ::testing::TempDir() + "quillet_soak_offscreen_" + std::to_string(getpid()) + ".err";
    pid_t game = fork();
    if (game == 0) {
        if (!freopen("/dev/null", "wb", stdout) || !freopen(err_path.c_str(), "wb", stderr)) _exit(127);
        if (chdir(QUILLET_SOURCE_DIR) != 0) _exit(127);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(QUILLET_EXECUTABLE, QUILLET_EXECUTABLE, (char*)nullptr);
        _exit(127);
    }
    ASSERT_GT(game, 0);
    pause_ms(10000);
    long at_ten = resident_kib(game);
    pause_ms(50000);
    long at_sixty = resident_kib(game);
    int status;
    bool still_running = waitpid(game, &status, WNOHANG) == 0;
    kill(game, SIGKILL);
    waitpid(game, &status, 0);
    std::ifstream err_file(err_path);
    std::string err((std::istreambuf_iterator<char>(err_file)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(still_running) << err;
    printf("offscreen: resident memory at 10 s: %ld KiB, at 60 s: %ld KiB\n", at_ten, at_sixty);
    EXPECT_GT(at_ten, 0);
    EXPECT_LT(at_sixty - at_ten, SETTLED_KIB);
}

}  // namespace
