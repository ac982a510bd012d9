// F5 pressed fifty times in the real program: each reload returns what the
// one before it held (pictures, sounds no voice plays), so resident memory
// does not grow with the presses. Before, every press kept about 2.3 MiB for
// good. The floor still drifts by up to about 1 MiB over forty presses as the
// heap fragments (0.03 to 1.0 MiB in five runs), so the bound is 2 MiB: a
// fiftieth of the old leak.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <string>

#include "tests/e2e/game_session.h"
#include "tests/support/text_count.h"

namespace {

long resident_kib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6));
    return -1;
}

TEST(ReloadMemory, FiftyPressesOfF5DoNotGrowResidentMemory) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's quarantine keeps every freed block for a while.
    GTEST_SKIP() << "resident memory says nothing under AddressSanitizer";
#endif
    GameSession session;
    if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
    // A damaged sound makes each reload say so on standard output, which
    // counts the reloads; the pictures and the other sound are the real ones.
    std::string game_dir = session.scratch + "/game";
    session.run("mkdir -p '" + game_dir + "' && cp -r '" QUILLET_SOURCE_DIR "/data' '" + game_dir +
                "/' && printf 'RIFF' > '" + game_dir + "/data/jump.wav'");
    ASSERT_TRUE(session.start(QUILLET_EXECUTABLE, game_dir)) << session.stderr_text();
    pause_ms(1000);
    // Two presses within one frame are one press to the game: the presses
    // are a quarter of a second apart, a frame even on a loaded machine.
    auto press_f5 = [&]() {
        session.tap("F5", 60);
        pause_ms(250);
    };
    // The heap keeps up to its trim threshold of freed memory at its top, so
    // resident memory swings by a load's large blocks from one press to the
    // next (2 MiB here, every other press). A leak raises the floor of that
    // swing: the least of ten presses early on is held against the least of
    // the last ten.
    long early = LONG_MAX, late = LONG_MAX;
    for (int press = 1; press <= 50; ++press) {
        press_f5();
        const long now = resident_kib(session.game);
        if (press > 5 && press <= 15) early = std::min(early, now);
        if (press > 40) late = std::min(late, now);
        if (press % 10 == 0) printf("resident memory after %d presses of F5: %ld KiB\n", press, now);
    }
    ASSERT_TRUE(session.running()) << session.stdout_text();
    printf("least resident memory, presses 6-15: %ld KiB, presses 41-50: %ld KiB\n", early, late);
    EXPECT_LT(late - early, 2048);
    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0);
    // One load at the start and one per press (standard output goes to a
    // file, so it is read whole once the game has ended).
    EXPECT_EQ(count_of(session.stdout_text(), "File is too small to contain a valid WAVE header!"), 51u);
}

}  // namespace
