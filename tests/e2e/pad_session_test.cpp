// The real game played with a gamepad alone: a virtual pad plugged in while
// the game runs (quillet_pad_game), A on the title starts play, the stick
// moves the player right, and Back with Start quits with status 0. No key is
// sent at all.
//
// Positions as in player_session_test: in a 1280 x 720 window the player
// stands at about x 610..670, y 443..511 once play starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/e2e/game_session.h"

namespace {

// One whole line per write, so the game never acts on half of one.
void send(const std::string& script, const std::string& line) {
    FILE* file = fopen(script.c_str(), "ab");
    ASSERT_NE(file, nullptr);
    std::string text = line + "\n";
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
}

TEST(PadSession, APadPluggedInMidRunStartsPlayMovesThePlayerAndQuits) {
    GameSession session;
    if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
    const std::string script = session.scratch + "/pad_script";
    fclose(fopen(script.c_str(), "wb"));
    session.arguments = {script};
    ASSERT_TRUE(session.start(QUILLET_PAD_GAME, QUILLET_SOURCE_DIR)) << session.stderr_text();
    ASSERT_TRUE(eventually(10.0, [&] {
        return session.stdout_text().find("virtual pad attached") != std::string::npos;
    })) << session.stderr_text();

    // The pad comes in on the first frame, before the game has drawn one.
    Screenshot title;
    bool title_shown =
        eventually(10.0, [&] { return session.screenshot(&title) && title_text_white(title) > 0.05; });
    session.save_png("pad_title");
    ASSERT_TRUE(title_shown) << "no title text";

    send(script, "press a");
    bool playing = eventually(10.0, [&] {
        Screenshot s;
        return session.screenshot(&s) && title_text_white(s) < 0.005;
    });
    send(script, "release a");
    ASSERT_TRUE(playing) << "A did not leave the title";
    pause_ms(1500);  // A also jumped; let the player land
    Screenshot before;
    ASSERT_TRUE(session.screenshot(&before));
    session.save_png("pad_playing");
    EXPECT_GT(fraction_where(before, 610, 445, 670, 510, not_black), 0.5) << "no player in the middle";

    send(script, "tilt leftx 32767");
    pause_ms(350);
    send(script, "tilt leftx 0");
    pause_ms(1000);
    Screenshot after;
    ASSERT_TRUE(session.screenshot(&after));
    session.save_png("pad_moved_right");
    EXPECT_GT(fraction_changed(before, after, 600, 435, 680, 520), 0.3) << "the player did not move";
    EXPECT_GT(fraction_where(after, 680, 435, 1160, 520, not_black),
              fraction_where(before, 680, 435, 1160, 520, not_black))
        << "it did not go right";

    send(script, "press back");
    send(script, "press start");
    EXPECT_EQ(session.wait_exit(20.0), 0) << session.stderr_text();
    std::string err = session.stderr_text();
    EXPECT_EQ(err.find("Gamepads are not available"), std::string::npos) << err;
    EXPECT_EQ(err.find("quillet_pad_game"), std::string::npos) << err;
}

}  // namespace
