// The real program against set-ups a player should never have but may: data
// files that are FIFOs, folders or unreadable, a 2 GiB sound, and debug keys
// held down on the title. Each run is on an X server of its own. What must
// hold: the game starts, says what it could not use, and plays on with
// memory that stays flat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/game_session.h"

namespace {

const char* const IMAGES[] = {"planet.png", "tile_01.png", "heart.png", "heart_container.png", "walker.png"};
const char* const SOUNDS[] = {"pickup_heart.wav", "jump.wav"};

// A field of /proc/<pid>/status in KiB ("VmRSS", "VmHWM"); -1 if unreadable.
long status_kib(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

class HostileData : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
        game_dir = session.scratch + "/game";
        session.run("mkdir -p '" + game_dir + "' && cp -r '" QUILLET_SOURCE_DIR "/data' '" + game_dir + "/'");
    }

    // Replaces one data file by what `make` (a shell command on "$f") leaves.
    void replace(const std::string& name, const std::string& make) {
        std::string f = game_dir + "/data/" + name;
        ASSERT_EQ(system(("f='" + f + "'; rm -f \"$f\" && " + make).c_str()), 0) << make;
    }

    bool start_play() {
        for (int attempt = 0; attempt < 4; ++attempt) {
            session.tap("z");
            pause_ms(700);
            Screenshot s;
            // The title's white strokes are gone once play starts.
            if (session.screenshot(&s) && fraction_where(s, 320, 200, 960, 360, is_white) < 0.005)
                return true;
        }
        return false;
    }

    // Starts the game on the changed data, plays a moment and quits with
    // Escape; every file must have been reported on the way.
    void expect_reported_and_played(const std::string& image_reason, const std::string& sound_message) {
        ASSERT_TRUE(session.start(executable, game_dir)) << "no window: " << session.stderr_text();
        ASSERT_TRUE(start_play()) << "z did not leave the title";
        session.tap("z");
        pause_ms(500);
        ASSERT_TRUE(session.running()) << session.stderr_text();
        Screenshot shot;
        ASSERT_TRUE(session.screenshot(&shot));
        // The tiles come from the fallback picture now, but the shaft's
        // walls are drawn.
        EXPECT_GT(fraction_where(shot, 36, 60, 114, 580, [](uint32_t c) { return !is_black(c); }), 0.5);
        session.tap("Escape");
        EXPECT_EQ(session.wait_exit(20.0), 0);

        std::string err = session.stderr_text();
        std::string out = session.stdout_text();
        for (const char* image : IMAGES) {
            EXPECT_NE(err.find("Failed to load image: 'data/" + std::string(image) +
                               "'\n   reason: " + image_reason + "\n"),
                      std::string::npos)
                << image << "\n"
                << err;
        }
        for (const char* sound : SOUNDS) {
            EXPECT_NE(err.find("Failed to load audio: 'data/" + std::string(sound) + "'\n"),
                      std::string::npos)
                << sound << "\n"
                << err;
        }
        if (!sound_message.empty()) {
            size_t first = out.find(sound_message);
            EXPECT_NE(first, std::string::npos) << out;
            EXPECT_NE(out.find(sound_message, first + 1), std::string::npos) << "both sounds: " << out;
        }
    }

    GameSession session;
    std::string executable = QUILLET_EXECUTABLE;  // or a program that starts it
    std::string game_dir;
};

TEST_F(HostileData, FifosInPlaceOfEveryDataFileAreRefusedWithoutBlocking) {
    for (const char* f : IMAGES) replace(f, "mkfifo \"$f\"");
    for (const char* f : SOUNDS) replace(f, "mkfifo \"$f\"");
    expect_reported_and_played("not a regular file", "Not a regular file!");
}

TEST_F(HostileData, FoldersInPlaceOfEveryDataFileAreRefused) {
    for (const char* f : IMAGES) replace(f, "mkdir \"$f\"");
    for (const char* f : SOUNDS) replace(f, "mkdir \"$f\"");
    expect_reported_and_played("not a regular file", "Not a regular file!");
}

TEST_F(HostileData, UnreadableDataFilesAreReported) {
    for (const char* f : IMAGES) replace(f, "echo picture > \"$f\" && chmod 000 \"$f\"");
    for (const char* f : SOUNDS) replace(f, "echo sound > \"$f\" && chmod 000 \"$f\"");
    // Permissions do not stop root: run the game as nobody then, on a copy it
    // may reach.
    if (geteuid() == 0) {
        ASSERT_EQ(
            system(
                ("chmod 755 '" + session.scratch + "' '" + game_dir + "' '" + game_dir + "/data'").c_str()),
            0);
        executable = "/usr/bin/setpriv";
        session.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", QUILLET_EXECUTABLE};
    }
    // fopen's own failure: the loader is never reached for these.
    expect_reported_and_played("can't fopen", "");
}

TEST_F(HostileData, ATwoGibSparseSoundIsRefusedWithoutBeingRead) {
    replace("jump.wav",
            "head -c 44 '" QUILLET_SOURCE_DIR "/data/jump.wav' > \"$f\" && truncate -s 2G \"$f\"");
    ASSERT_TRUE(session.start(executable, game_dir)) << "no window: " << session.stderr_text();
    pid_t game = session.game;
    ASSERT_TRUE(session.running());
    // The game's peak memory shows that the file was never read: a normal
    // start stays near 100 MiB (under 400 with AddressSanitizer), reading
    // the sound would take 2 GiB.
    long peak_kib = status_kib(game, "VmHWM");
    printf("peak resident memory with a 2 GiB jump.wav: %ld KiB\n", peak_kib);
    EXPECT_GT(peak_kib, 0);
    EXPECT_LT(peak_kib, 1024 * 1024);
    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0);
    EXPECT_NE(session.stdout_text().find(
                  "File of '2147483648' bytes is larger than the '67108864' bytes a sound may have!"),
              std::string::npos)
        << session.stdout_text();
    EXPECT_NE(session.stderr_text().find("Failed to load audio: 'data/jump.wav'\n"), std::string::npos);
}

// The start-up files are read while the window opens, yet a damaged one is
// reported where the game's load of it is: after the audio device's line of
// step 9, images before sounds, each once, in the loaders' own words.
TEST_F(HostileData, ADamagedFileReadEarlyIsReportedWhereTheGameLoadsIt) {
    replace("tile_01.png", "head -c -15 '" QUILLET_SOURCE_DIR "/data/tile_01.png' > \"$f\"");
    replace("jump.wav", "{ printf RIFX; tail -c +5 '" QUILLET_SOURCE_DIR "/data/jump.wav'; } > \"$f\"");
    const std::string no_device = session.scratch + "/no_such_folder/stream.raw";
    ASSERT_TRUE(
        session.start(executable, game_dir, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", no_device}}))
        << "no window: " << session.stderr_text();
    session.tap("Escape");
    ASSERT_EQ(session.wait_exit(20.0), 0);

    const std::string err = session.stderr_text();
    const std::string image = "Failed to load image: 'data/tile_01.png'\n   reason: file cut short\n";
    const std::string sound = "Failed to load audio: 'data/jump.wav'\n";
    size_t device_at = err.find("Failed to open audio: ");
    size_t image_at = err.find(image);
    size_t sound_at = err.find(sound);
    ASSERT_NE(device_at, std::string::npos) << err;
    ASSERT_NE(image_at, std::string::npos) << err;
    ASSERT_NE(sound_at, std::string::npos) << err;
    EXPECT_LT(device_at, image_at) << err;
    EXPECT_LT(image_at, sound_at) << err;
    EXPECT_EQ(err.find("Failed to load image", image_at + 1), std::string::npos) << err;
    EXPECT_EQ(err.find("Failed to load audio", sound_at + 1), std::string::npos) << err;
    const std::string out = session.stdout_text();
    size_t header_at = out.find("Invalid chunk descriptor 'RIFX' where 'RIFF' was expected!\n\n");
    EXPECT_NE(header_at, std::string::npos) << out;
    EXPECT_EQ(out.find("ERR:", header_at + 1), std::string::npos) << out;
    EXPECT_EQ(out.rfind("i64 :8\n", header_at), out.find("i64 :8\n")) << out;
}

// F3 and F5 held on the title act once each: no level is generated, and no
// set of pictures loaded, on every frame.
TEST_F(HostileData, F3AndF5HeldOnTheTitleLeaveMemoryFlatAndTheGameRunning) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps every freed block (the GL driver frees some each
    // frame) in its quarantine, so resident memory climbs whatever the game does.
    GTEST_SKIP() << "resident memory says nothing under AddressSanitizer";
#endif
    ASSERT_TRUE(session.start(QUILLET_EXECUTABLE, QUILLET_SOURCE_DIR)) << session.stderr_text();
    pid_t game = session.game;
    pause_ms(1000);
    long before_kib = status_kib(game, "VmRSS");
    session.key_down("F3");
    session.key_down("F5");
    pause_ms(5000);
    session.key_up("F5");
    session.key_up("F3");
    pause_ms(500);
    ASSERT_TRUE(session.running()) << session.stdout_text();
    long after_kib = status_kib(game, "VmRSS");
    printf("resident memory before the held keys %ld KiB, after 5 s %ld KiB\n", before_kib, after_kib);
    // One reload's pictures are about 2 MiB; a reload on every frame was
    // 75 MB a second.
    EXPECT_LT(after_kib - before_kib, 16 * 1024);
    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0);
    EXPECT_EQ(session.stdout_text().find("Out of objects"), std::string::npos);
}

}  // namespace
