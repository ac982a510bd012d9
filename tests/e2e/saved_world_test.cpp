// The saved world through the real program: quitting (Escape, the close
// button, SIGTERM) saves it, the next start continues it after z, a kill
// loses at most the last ten seconds, a refused save is set aside for a
// fresh world, a folder that cannot be written costs one line, not play, and
// saving comes back by itself when the folder can be written again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/world_data/world_codec.h"
#include "tests/e2e/game_session.h"
#include "tests/support/text_count.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The world in a save, decoded as the game would; fails the test when refused.
std::vector<GameState> decoded(const std::string& path) {
    std::vector<GameState> world(2);  // [0] the scratch, [1] stands for the live block
    const std::vector<uint8_t> bytes = read_bytes(path);
    char reason[256] = "";
    EXPECT_TRUE(decode_world(bytes.data(), bytes.size(), &world[0], &world[1], GAME_MEMORY_SIZE, reason,
                             sizeof reason))
        << path << ": " << reason;
    return world;
}

struct SavedWorld : ::testing::Test {
    std::string data;  // XDG_DATA_HOME shared by the sessions of one test
    std::string save;  // the save file in it

    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "quillet_saved_world_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        data = pattern;
        save = data + "/quillet/world.qsav";
    }
    void TearDown() override { command_output("rm -rf '" + data + "'"); }

    bool start(GameSession* session) {
        if (!session->has_display()) return false;
        return session->start(QUILLET_EXECUTABLE, QUILLET_SOURCE_DIR, {{"XDG_DATA_HOME", data}});
    }
    // The title once the first frame is up (it loads every asset, which a
    // busy machine makes slow).
    static bool title_shown(GameSession* session) {
        return eventually(15.0, [&] {
            Screenshot shot;
            return session->screenshot(&shot) && title_text_white(shot) > 0.05;
        });
    }
    // z until the title is gone: a key may be lost while the window comes up.
    static bool start_play(GameSession* session) {
        if (!title_shown(session)) return false;
        for (int attempt = 0; attempt < 4; ++attempt) {
            session->tap("z");
            if (eventually(5.0, [&] {
                    Screenshot shot;
                    return session->screenshot(&shot) && title_text_white(shot) < 0.005;
                }))
                return true;
        }
        return false;
    }
    static void walk_right(GameSession* session) {
        pause_ms(300);
        session->key_down("Right");
        pause_ms(700);
        session->key_up("Right");
        pause_ms(300);
    }
    // Play, then walking right for a while.
    static void play_a_little(GameSession* session) {
        ASSERT_TRUE(start_play(session));
        walk_right(session);
    }
};

TEST_F(SavedWorld, EscapeSavesAndTheNextStartContinuesAfterZ) {
    float x_played = 0;
    {
        GameSession session;
        if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
        ASSERT_TRUE(start(&session)) << session.stderr_text();
        play_a_little(&session);
        session.save_png("saved_world_played");
        session.tap("Escape");
        ASSERT_EQ(session.wait_exit(20.0), 0) << session.stderr_text();
        ASSERT_TRUE(exists(save)) << session.stderr_text();
        const std::vector<GameState> world = decoded(save);
        x_played = world[0].entities[0].body.x;
        EXPECT_GT(x_played, 9.0f) << "the player walked right before Escape";
        EXPECT_EQ(world[0].mode, GameMode_Playing);
    }
    GameSession session;
    ASSERT_TRUE(start(&session)) << session.stderr_text();
    EXPECT_TRUE(title_shown(&session)) << "the title shows first, as ever";
    session.save_png("saved_world_title");
    ASSERT_TRUE(start_play(&session));
    pause_ms(1000);
    session.save_png("saved_world_continued");
    session.tap("Escape");
    ASSERT_EQ(session.wait_exit(20.0), 0);
    EXPECT_EQ(count_of(session.stderr_text(), "Saved world not"), 0u) << session.stderr_text();
    const std::vector<GameState> world = decoded(save);
    EXPECT_NEAR(world[0].entities[0].body.x, x_played, 1.0f) << "z went on where the player was";
}

TEST_F(SavedWorld, TheCloseButtonAndSigtermSaveToo) {
    for (int how = 0; how < 2; ++how) {
        command_output("rm -rf '" + data + "/quillet'");
        GameSession session;
        if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
        ASSERT_TRUE(start(&session)) << session.stderr_text();
        play_a_little(&session);
        if (how == 0)
            ASSERT_TRUE(session.request_close());
        else
            kill(session.game, SIGTERM);
        EXPECT_EQ(session.wait_exit(20.0), 0) << (how == 0 ? "close" : "SIGTERM");
        EXPECT_TRUE(exists(save)) << (how == 0 ? "close" : "SIGTERM") << ": " << session.stderr_text();
    }
}

TEST_F(SavedWorld, AKilledGameComesBackWithTheWorldOfAtMostTenSecondsBefore) {
    {
        GameSession session;
        if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
        ASSERT_TRUE(start(&session)) << session.stderr_text();
        play_a_little(&session);
        ASSERT_TRUE(eventually(20.0, [&] { return exists(save); })) << "no save within ten seconds of play";
        walk_right(&session);
        kill(session.game, SIGKILL);
        session.wait_exit(10.0);
    }
    const std::vector<GameState> world = decoded(save);
    EXPECT_EQ(world[0].mode, GameMode_Playing);
    EXPECT_GT(world[0].sim_time, 1.0f);
    // No temporary file left to mistake for a save, and the save loads.
    EXPECT_EQ(command_output("ls '" + data + "/quillet'"), "world.qsav\n");
    GameSession session;
    ASSERT_TRUE(start(&session)) << session.stderr_text();
    ASSERT_TRUE(title_shown(&session));
    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0);
    EXPECT_EQ(count_of(session.stderr_text(), "Saved world not"), 0u) << session.stderr_text();
}

TEST_F(SavedWorld, ARefusedSaveIsSetAsideAndAFreshWorldStarts) {
    command_output("mkdir -p '" + data + "/quillet' && printf 'QSAV\\002\\000\\000\\000' > '" + save + "'");
    GameSession session;
    if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_TRUE(start(&session)) << session.stderr_text();
    ASSERT_TRUE(title_shown(&session));
    session.tap("Escape");
    ASSERT_EQ(session.wait_exit(20.0), 0);
    EXPECT_EQ(count_of(session.stderr_text(),
                       "Saved world not loaded: format version 2, this game reads 1; starting a new one\n"),
              1u)
        << session.stderr_text();
    EXPECT_EQ(read_bytes(save + ".bad").size(), 8u) << "set aside, not deleted";
    const std::vector<GameState> world = decoded(save);  // the fresh world, saved at quit
    EXPECT_FLOAT_EQ(world[0].entities[0].body.y, 1.01f);
}

TEST_F(SavedWorld, AFolderThatCannotBeWrittenCostsOneLineAndPlayGoesOn) {
    // A file where the folder should be: nothing can be made in it, even
    // by root.
    command_output("printf x > '" + data + "/quillet'");
    GameSession session;
    if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_TRUE(start(&session)) << session.stderr_text();
    ASSERT_TRUE(start_play(&session));
    ASSERT_TRUE(eventually(25.0, [&] {
        return count_of(session.stderr_text(), "Saved world not written") > 0;
    })) << "no line within ten seconds of play";
    Screenshot before, after;
    session.key_down("Right");
    session.screenshot(&before);
    pause_ms(600);
    session.screenshot(&after);
    session.key_up("Right");
    EXPECT_TRUE(session.running());
    EXPECT_GT(fraction_changed(before, after, 0, 0, after.width, after.height), 0.001) << "play went on";
    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0);
    const std::string err = session.stderr_text();
    EXPECT_EQ(count_of(err, "Saved world not written: "), 1u) << err;
    EXPECT_NE(err.find("; playing on without saving\n"), std::string::npos) << err;
}

TEST_F(SavedWorld, AFailedWriteIsTriedAgainAndTheQuitSaveLandsOnceTheFolderIsBack) {
    // A file where the folder should be, until the first failure is told.
    command_output("printf x > '" + data + "/quillet'");
    GameSession session;
    if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_TRUE(start(&session)) << session.stderr_text();
    ASSERT_TRUE(start_play(&session));
    ASSERT_TRUE(eventually(25.0, [&] {
        return count_of(session.stderr_text(), "Saved world not written") > 0;
    })) << "no line within ten seconds of play";
    command_output("rm -f '" + data + "/quillet'");
    // The next interval writes the world, and says so once.
    ASSERT_TRUE(eventually(25.0, [&] { return exists(save); })) << session.stderr_text();
    ASSERT_TRUE(eventually(5.0, [&] {
        return count_of(session.stderr_text(), "Saved world written again after 1 failed try\n") == 1;
    })) << session.stderr_text();
    walk_right(&session);
    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0);
    const std::string err = session.stderr_text();
    EXPECT_EQ(count_of(err, "Saved world not written: "), 1u) << err;
    EXPECT_EQ(count_of(err, "Saved world written again"), 1u) << err;
    const std::vector<GameState> world = decoded(save);
    EXPECT_EQ(world[0].mode, GameMode_Playing);
}

}  // namespace
