// The real program played as a player plays it, each run on an X server of
// its own: the title picture and text are on screen, z starts play, the arrow
// keys move the player, Escape and the window's close request end the game
// with status 0, a tall or a wide window keeps a centred 16:9 picture between
// black bars, F11 toggles and toggles back, and damaged or missing data files
// are reported while the game plays on.
//
// Positions follow the drawing area: in a 1280 x 720 window a point (X, Y) of
// the game's drawing space is at pixel (640 + 640 X, 360 - 640 Y).
#include <gtest/gtest.h>

#include <chrono>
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

// Without a window manager the fullscreen request has nobody to act on it:
// the X window keeps its size, so what can be seen is that the game survives
// both toggles and keeps drawing. (SDL then believes the window is desktop
// sized, and no resize event brings it back, so the picture's scale after the
// toggles is not checked here.)
TEST_F(PlayerSession, F11TogglesAndTogglesBackWhileTheGameKeepsDrawing) {
    ASSERT_TRUE(session.start(QUILLET_EXECUTABLE, QUILLET_SOURCE_DIR)) << session.stderr_text();
    for (int toggle = 0; toggle < 2; ++toggle) {
        SCOPED_TRACE(toggle == 0 ? "to fullscreen" : "back to the window");
        session.tap("F11");
        pause_ms(1000);
        ASSERT_TRUE(session.running()) << session.stderr_text();
        int w = 0, h = 0;
        ASSERT_TRUE(session.window_size(&w, &h));
        printf("after F11 number %d the window is %d x %d\n", toggle + 1, w, h);
        Screenshot shot;
        ASSERT_TRUE(session.screenshot(&shot));
        EXPECT_GT(fraction_where(shot, 0, 0, shot.width, shot.height, not_black), 0.3) << "nothing is drawn";
        EXPECT_GT(fraction_where(shot, 0, 0, shot.width, shot.height, is_white), 0.001) << "no title text";
    }
    session.save_png("after_f11_twice");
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
