// The real program played as a player plays it, each run on an X server of
// its own: the title picture and text are on screen, z starts play, the arrow
// keys move the player, Escape and the window's close request end the game
// with status 0, a tall or a wide window keeps a centred 16:9 picture between
// black bars, F11 fills the screen and gives the window back, and damaged or missing data files
// are reported while the game plays on.
//
// Positions follow the drawing area: in a 1280 x 720 window a point (X, Y) of
// the game's drawing space is at pixel (640 + 640 X, 360 - 640 Y).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/e2e/game_session.h"

namespace {

class PlayerSession : public ::testing::Test {
   protected:
    void SetUp() override {
        if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
    }

    // z until the title text is gone (a key may be lost while the window
    // is still coming up).
    bool start_play() {
        for (int attempt = 0; attempt < 4; ++attempt) {
            session.tap("z");
            if (eventually(5.0, [&] {
                    Screenshot s;
                    return session.screenshot(&s) && title_text_white(s) < 0.005;
                }))
                return true;
        }
        return false;
    }

    GameSession session;
};

TEST_F(PlayerSession, TitleThenPlayArrowsMoveThePlayerAndEscapeQuitsWithZero) {
    ASSERT_TRUE(session.start(QUILLET_EXECUTABLE, QUILLET_SOURCE_DIR)) << session.stderr_text();
    // The first frame loads every asset; on a busy machine it can come late.
    Screenshot title;
    eventually(10.0, [&] { return session.screenshot(&title) && title_text_white(title) > 0.05; });
    session.save_png("title");
    ASSERT_EQ(title.width, 1280);
    ASSERT_EQ(title.height, 720);
    // The planet picture fills x -0.8..0.8, y -0.4..0.4; the title's strokes
    // are white, and so are the prompt's "z to start" below them.
    EXPECT_GT(fraction_where(title, 128, 104, 1152, 616, not_black), 0.8) << "no title picture";
    EXPECT_GT(title_text_white(title), 0.05) << "no title text";
    EXPECT_GT(fraction_where(title, 555, 405, 760, 430, is_white), 0.02) << "no prompt";
    // Outside the picture the world is drawn: walls of the shaft on both sides.
    EXPECT_GT(fraction_where(title, 36, 60, 114, 580, not_black), 0.5) << "no left wall";

    ASSERT_TRUE(start_play()) << "z did not leave the title";
    pause_ms(1500);  // the z that starts play also jumps; let the player land
    Screenshot before;
    ASSERT_TRUE(session.screenshot(&before));
    session.save_png("playing");
    // The player stands at x 8 in the middle: drawn at about x 610..670,
    // y 443..511.
    EXPECT_GT(fraction_where(before, 610, 445, 670, 510, not_black), 0.5) << "no player in the middle";

    session.key_down("Right");
    pause_ms(350);
    session.key_up("Right");
    pause_ms(1000);
    Screenshot after;
    ASSERT_TRUE(session.screenshot(&after));
    session.save_png("moved_right");
    EXPECT_GT(fraction_changed(before, after, 600, 435, 680, 520), 0.3) << "the player did not move";
    // It went right: more is drawn right of where it stood than before.
    EXPECT_GT(fraction_where(after, 680, 435, 1160, 520, not_black),
              fraction_where(before, 680, 435, 1160, 520, not_black));

    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0) << session.stderr_text();
}

TEST_F(PlayerSession, ACloseRequestDuringPlayExitsWithZero) {
    ASSERT_TRUE(session.start(QUILLET_EXECUTABLE, QUILLET_SOURCE_DIR)) << session.stderr_text();
    ASSERT_TRUE(start_play());
    ASSERT_TRUE(session.request_close());
    EXPECT_EQ(session.wait_exit(20.0), 0) << session.stderr_text();
}

TEST_F(PlayerSession, ATallOrWideWindowKeepsACentredPictureBetweenBlackBars) {
    ASSERT_TRUE(session.start(QUILLET_EXECUTABLE, QUILLET_SOURCE_DIR)) << session.stderr_text();
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"tall", 600, 900}, Case{"wide", 1600, 400}, Case{"back", 1280, 720}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(session.resize(c.width, c.height));
        // The largest 16:9 area, centred.
        int area_w = c.width, area_h = c.width * 9 / 16;
        if (area_h > c.height) area_h = c.height, area_w = c.height * 16 / 9;
        int ax = (c.width - area_w) / 2, ay = (c.height - area_h) / 2;
        // The game redraws at once; give the resize a moment to reach a
        // frame. Nothing is drawn outside the area, the hearts row starts at
        // its top-left corner and the title picture fills its middle.
        Screenshot shot;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool placed = eventually(10.0, [&] {
            return session.screenshot(&shot) && shot.width == c.width && shot.height == c.height &&
                   content_box(shot, &x0, &y0, &x1, &y1) && x0 >= ax - 1 && y0 >= ay - 1 &&
                   x1 <= ax + area_w && y1 <= ay + area_h && x0 <= ax + area_w / 40 && y0 <= ay + area_h / 20;
        });
        session.save_png(std::string("resized_") + c.name);
        ASSERT_TRUE(placed) << "content spans x " << x0 << ".." << x1 << ", y " << y0 << ".." << y1
                            << "; the area is x " << ax << ".." << ax + area_w << ", y " << ay << ".."
                            << ay + area_h;
        EXPECT_GT(fraction_where(shot, ax + area_w / 10, ay + area_h / 7, ax + area_w * 9 / 10,
                                 ay + area_h * 6 / 7, not_black),
                  0.8);
        // And the bars are black, both of them.
        if (ax > 2) {
            EXPECT_EQ(fraction_where(shot, 0, 0, ax - 1, c.height, is_black), 1.0);
            EXPECT_EQ(fraction_where(shot, ax + area_w + 1, 0, c.width, c.height, is_black), 1.0);
        }
        if (ay > 2) {
            EXPECT_EQ(fraction_where(shot, 0, 0, c.width, ay - 1, is_black), 1.0);
            EXPECT_EQ(fraction_where(shot, 0, ay + area_h + 1, c.width, c.height, is_black), 1.0);
        }
    }
    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0);
}

// Share of the small shot's pixels that the big one, scaled down to it by
// nearest samples, shows in about the same colour.
double fraction_alike_scaled(const Screenshot& small, const Screenshot& big) {
    if (small.width == 0 || small.height == 0) return 0.0;
    int alike = 0;
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            uint32_t a = small.at(x, y);
            uint32_t b = big.at(x * big.width / small.width, y * big.height / small.height);
            bool close = true;
            for (int shift : {0, 8, 16})
                close = close && std::abs(int(a >> shift & 255) - int(b >> shift & 255)) < 48;
            alike += close;
        }
    return static_cast<double>(alike) / (small.width * small.height);
}

// No window manager runs on the session's X server, so nobody acts on SDL's
// fullscreen request: the game makes the window desktop sized itself, draws
// the whole picture scaled to it (not a corner of a larger one), and the
// second F11 gives back the window and the picture it had before.
TEST_F(PlayerSession, F11FillsTheScreenAndTheSecondF11GivesTheWindowBackWithoutAWindowManager) {
    ASSERT_TRUE(session.start(QUILLET_EXECUTABLE, QUILLET_SOURCE_DIR)) << session.stderr_text();
    Screenshot before;
    ASSERT_TRUE(
        eventually(10.0, [&] { return session.screenshot(&before) && title_text_white(before) > 0.02; }));
    ASSERT_EQ(before.width, 1280);
    ASSERT_EQ(before.height, 720);

    session.tap("F11");
    // The same picture, scaled by 1.5 to the screen-sized window; a
    // 1920 x 1080 picture cropped to the old window would match nowhere.
    Screenshot full;
    double alike = 0.0;
    bool filled = eventually(15.0, [&] {
        if (!session.screenshot(&full) || full.width != 1920 || full.height != 1080) return false;
        alike = fraction_alike_scaled(before, full);
        return alike > 0.9;
    });
    session.save_png("f11_fullscreen");
    ASSERT_TRUE(filled) << "window " << full.width << " x " << full.height << ", " << alike
                        << " of the picture as before, scaled";

    session.tap("F11");
    Screenshot after;
    bool restored = eventually(15.0, [&] {
        return session.screenshot(&after) && after.width == 1280 && after.height == 720 &&
               fraction_changed(before, after, 0, 0, 1280, 720) < 0.05;
    });
    session.save_png("f11_back_to_window");
    EXPECT_TRUE(restored) << "window " << after.width << " x " << after.height << ", "
                          << fraction_changed(before, after, 0, 0, 1280, 720) << " of the picture changed";
    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0);
}

TEST_F(PlayerSession, DamagedAndMissingDataFilesAreReportedAndPlayGoesOn) {
    // A copy of data/ with one picture cut short, one missing and a sound
    // that is not a WAV file.
    std::string dir = session.scratch + "/game";
    session.run("mkdir -p '" + dir + "' && cp -r '" QUILLET_SOURCE_DIR "/data' '" + dir + "/'");
    session.run("head -c 40 '" QUILLET_SOURCE_DIR "/data/heart.png' > '" + dir + "/data/heart.png'");
    session.run("rm '" + dir + "/data/walker.png'");
    session.run("printf 'RIFX but no wave at all, just some bytes here to pass the size check.' > '" + dir +
                "/data/jump.wav'");
    ASSERT_TRUE(session.start(QUILLET_EXECUTABLE, dir)) << session.stderr_text();
    ASSERT_TRUE(start_play()) << "z did not leave the title";
    session.tap("z");  // a jump with the damaged sound
    pause_ms(1000);
    ASSERT_TRUE(session.running()) << session.stderr_text();
    Screenshot shot;
    ASSERT_TRUE(session.screenshot(&shot));
    session.save_png("damaged_data_playing");
    EXPECT_GT(fraction_where(shot, 36, 60, 114, 580, not_black), 0.5) << "the walls are not drawn";

    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0);
    std::string err = session.stderr_text();
    EXPECT_NE(err.find("Failed to load image: 'data/heart.png'\n   reason: "), std::string::npos) << err;
    EXPECT_NE(err.find("Failed to load image: 'data/walker.png'\n   reason: can't fopen\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Failed to load audio: 'data/jump.wav'\n"), std::string::npos) << err;
    EXPECT_NE(session.stdout_text().find("Invalid chunk descriptor 'RIFX'"), std::string::npos);
    EXPECT_NE(session.stdout_text().find("Not playing audio chunk: no samples"), std::string::npos);
}

}  // namespace
