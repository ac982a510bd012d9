// F5 pressed fifty times in the real program: each reload returns what the
// one before it held (pictures, sounds no voice plays), so resident memory
// does not grow with the presses. Before, every press kept about 2.3 MiB for
// good (115 MiB over fifty); what is allowed here is the odd step of the heap
// or the driver's pools, a few MiB at most, never a share of every press.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/game_session.h"

namespace {

long resident_kib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 6, "VmRSS:") == 0) return std::stol(line.substr(6));
    return -1;
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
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
    // The first ten presses settle the heap's and the driver's own pools.
    for (int press = 0; press < 10; ++press) press_f5();
    pause_ms(300);
    long after_ten = resident_kib(session.game);
    for (int press = 10; press < 50; ++press) {
        press_f5();
        if (press % 10 == 0)
            printf("resident memory after %d presses of F5: %ld KiB\n", press + 1,
                   resident_kib(session.game));
    }
    pause_ms(300);
    ASSERT_TRUE(session.running()) << session.stdout_text();
    long after_fifty = resident_kib(session.game);
    printf("resident memory after 10 presses of F5: %ld KiB, after 50: %ld KiB\n", after_ten, after_fifty);
    // Forty presses: under 100 KiB each, a twentieth of the old leak.
    EXPECT_LT(after_fifty - after_ten, 4000);
    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0);
    // One load at the start and one per press (standard output goes to a
    // file, so it is read whole once the game has ended).
    EXPECT_EQ(count_of(session.stdout_text(), "File is too small to contain a valid WAVE header!"), 51);
}

}  // namespace
