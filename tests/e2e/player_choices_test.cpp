// What the player chooses around the game, in the real program: the window
// losing the keyboard pauses it (the picture says so and stands still) and
// getting it back goes on; keys.conf gives an action another key and names
// its bad lines, as pads.conf does; M mutes the captured stream and minus
// turns it down, and sound.conf keeps that for the next run.
//
// Each run has an X server of its own and settings of its own
// (game_session.h); in a 1280 x 720 window the drawing area is the window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/captured_stream.h"
#include "tests/e2e/game_session.h"
#include "tests/support/test_files.h"

namespace {

// "PAUSED" across the middle: x 434..846, y 315..405.
double paused_text_white(const Screenshot& shot) {
    return fraction_where(shot, 434, 315, 846, 405, is_white);
}

double mean_brightness(const Screenshot& shot, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint32_t c = shot.at(x, y);
            sum += ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
            ++count;
        }
    return count ? sum / count : 0;
}

bool all_silent(const std::vector<int16_t>& stream) {
    for (int16_t s : stream)
        if (s != 0) return false;
    return true;
}

class PlayerChoices : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
        settings = session.scratch + "/config/quillet";
    }

    void write_settings(const std::string& name, const std::string& text) {
        ASSERT_EQ(system(("mkdir -p '" + settings + "'").c_str()), 0);
        std::ofstream(settings + "/" + name) << text;
    }

    bool start(const std::vector<std::pair<std::string, std::string>>& env = {}) {
        session.window.clear();
        return session.start(QUILLET_EXECUTABLE, QUILLET_SOURCE_DIR, env);
    }

    // `key` until the title text is gone.
    bool start_play(const char* key = "z") {
        for (int attempt = 0; attempt < 4; ++attempt) {
            session.tap(key);
            if (eventually(5.0, [&] {
                    Screenshot s;
                    return session.screenshot(&s) && title_text_white(s) < 0.005;
                }))
                return true;
        }
        return false;
    }

    // Holds key for a moment: whether the player's place changed.
    bool walks(const char* key) {
        Screenshot before, after;
        if (!session.screenshot(&before)) return false;
        session.key_down(key);
        pause_ms(350);
        session.key_up(key);
        pause_ms(800);
        return session.screenshot(&after) && fraction_changed(before, after, 600, 435, 680, 520) > 0.3;
    }

    // The root window takes the keyboard, as another window would.
    void focus_elsewhere() {
        std::string root = session.run("xdotool search --maxdepth 0 --name ''");
        while (!root.empty() && (root.back() == '\n' || root.back() == ' ')) root.pop_back();
        session.run("xdotool windowfocus --sync " + root);
    }
    void focus_game() { session.run("xdotool windowfocus --sync " + session.window); }

    int quit() {
        for (int attempt = 0; attempt < 10; ++attempt) {
            session.tap("Escape");
            int status = session.wait_exit(3.0);
            if (!session.running()) return status;
        }
        return -1;
    }

    GameSession session;
    std::string settings;
};

TEST_F(PlayerChoices, AwayTheWorldStandsStillUnderPausedAndFocusBackGoesOn) {
    ASSERT_TRUE(start()) << session.stderr_text();
    ASSERT_TRUE(start_play());
    pause_ms(1500);
    Screenshot playing;
    ASSERT_TRUE(session.screenshot(&playing));
    EXPECT_LT(paused_text_white(playing), 0.01);

    focus_elsewhere();
    Screenshot paused;
    ASSERT_TRUE(eventually(5.0, [&] {
        return session.screenshot(&paused) && paused_text_white(paused) > 0.05;
    })) << "no PAUSED on the screen";
    session.save_png("paused");
    // The world behind it, dimmed: the shaft's left wall.
    EXPECT_LT(mean_brightness(paused, 36, 60, 114, 300), 0.5 * mean_brightness(playing, 36, 60, 114, 300));
    // No game frame runs: any would draw over the overlay.
    pause_ms(1500);
    Screenshot later;
    ASSERT_TRUE(session.screenshot(&later));
    EXPECT_EQ(fraction_changed(paused, later, 0, 0, 1280, 720), 0.0);

    // Unmapped (as minimised) and shown again without the focus: still paused.
    session.run("xdotool windowunmap --sync " + session.window);
    pause_ms(500);
    session.run("xdotool windowmap --sync " + session.window);
    pause_ms(800);
    Screenshot shown;
    ASSERT_TRUE(session.screenshot(&shown));
    EXPECT_GT(paused_text_white(shown), 0.05) << "shown again, unfocused: still paused";

    focus_game();
    Screenshot back;
    ASSERT_TRUE(eventually(5.0, [&] { return session.screenshot(&back) && paused_text_white(back) < 0.01; }))
        << "focus back did not go on";
    EXPECT_TRUE(walks("Right")) << "play did not go on";
    EXPECT_EQ(quit(), 0) << session.stderr_text();
}

TEST_F(PlayerChoices, ARemappedKeyWalksAndBadLinesOfKeysAndPadsConfAreNamed) {
    write_settings("keys.conf", "# mine\nright = d\njump = spcae\n");
    write_settings("pads.conf", "jump = b\nanchor = lefttrigger\n");
    ASSERT_TRUE(start()) << session.stderr_text();
    ASSERT_TRUE(start_play("z")) << "jump kept z";
    pause_ms(1500);
    EXPECT_TRUE(walks("d")) << "d did not walk right";
    EXPECT_EQ(quit(), 0);
    std::string err = session.stderr_text();
    EXPECT_NE(err.find("Quillet: " + settings +
                       "/keys.conf:3: no key is called \"spcae\"; jump keeps its default key\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("keys.conf:2"), std::string::npos) << err;
    EXPECT_NE(
        err.find("Quillet: " + settings +
                 "/pads.conf:2: no button is called \"lefttrigger\"; anchor keeps its default buttons\n"),
        std::string::npos)
        << err;
    EXPECT_EQ(err.find("pads.conf:1"), std::string::npos) << err;
    // Nothing was written behind the player's back.
    struct stat st;
    EXPECT_NE(stat((settings + "/sound.conf").c_str(), &st), 0);
    EXPECT_EQ(read_file(settings + "/keys.conf"), "# mine\nright = d\njump = spcae\n");
}

TEST_F(PlayerChoices, MMutesTheStreamMinusTurnsItDownAndTheNextRunRemembers) {
    std::vector<int16_t> jump = read_samples(std::string(QUILLET_SOURCE_DIR) + "/data/jump.wav", 44);
    ASSERT_GT(jump.size(), 0u);
    std::string capture = session.scratch + "/muted.raw";
    ASSERT_TRUE(start({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture}}));
    session.tap("m");
    ASSERT_TRUE(start_play("z"));  // z leaves the title and jumps
    pause_ms(1000);
    session.tap("z");
    pause_ms(1000);
    EXPECT_EQ(quit(), 0);
    std::vector<int16_t> muted = read_samples(capture);
    EXPECT_GT(muted.size(), 48000u);
    EXPECT_TRUE(all_silent(muted)) << "sound came through the mute";
    EXPECT_EQ(read_file(settings + "/sound.conf"),
              "# Quillet's sound, written when you change it with M, minus or equals.\nvolume = 100\nmuted = "
              "yes\n");

    // The next run starts muted; minus unmutes one step down, 90 %: the
    // jump is heard at 0.81 of its samples.
    capture = session.scratch + "/quieter.raw";
    ASSERT_TRUE(start({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture}}));
    ASSERT_TRUE(start_play("z"));
    pause_ms(1000);
    EXPECT_TRUE(all_silent(read_samples(capture))) << "the mute was not remembered";
    session.tap("minus");
    std::vector<int16_t> quieter = jump;
    for (int16_t& s : quieter) s = static_cast<int16_t>((static_cast<int32_t>(s) * 53084) / 65536);
    bool heard = false;
    for (int attempt = 0; attempt < 6 && !heard; ++attempt) {
        session.tap("z");
        heard = eventually(3.0, [&] { return find_clip(read_samples(capture), quieter) >= 0; });
    }
    EXPECT_TRUE(heard) << "no jump at 90 %";
    EXPECT_EQ(quit(), 0);
    EXPECT_EQ(
        read_file(settings + "/sound.conf"),
        "# Quillet's sound, written when you change it with M, minus or equals.\nvolume = 90\nmuted = no\n");
}

}  // namespace
