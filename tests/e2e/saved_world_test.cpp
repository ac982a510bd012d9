// The saved world through the real program: quitting (Escape, the close
// button, SIGTERM, SIGHUP) saves it, the next start continues it after z, a
// kill loses at most the last ten seconds and its write's leftovers go at
// the next start, a lost display saves and ends the game, a second copy
// does not start, a refused save is set aside for a fresh world, a folder
// that cannot be written or a full disk costs one line, not play, and
// saving comes back by itself when the folder can be written again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/world_data/world_codec.h"
#include "tests/e2e/game_session.h"
#include "tests/support/test_files.h"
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

TEST_F(SavedWorld, TheCloseButtonAndTheQuitSignalsSaveToo) {
    const char* ways[] = {"close", "SIGTERM", "SIGHUP"};
    for (const char* how : ways) {
        command_output("rm -rf '" + data + "/quillet'");
        GameSession session;
        if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
        ASSERT_TRUE(start(&session)) << session.stderr_text();
        play_a_little(&session);
        if (how == ways[0])
            ASSERT_TRUE(session.request_close());
        else
            kill(session.game, how == ways[1] ? SIGTERM : SIGHUP);
        EXPECT_EQ(session.wait_exit(20.0), 0) << how;
        EXPECT_TRUE(exists(save)) << how << ": " << session.stderr_text();
    }
}

// Killed by the user (xdotool windowkill) or with its server: the world as
// it was a moment before is on disk, and the game is gone with one line.
TEST_F(SavedWorld, ALostDisplaySavesTheLatestWorldAndEndsTheGame) {
    const char* ways[] = {"window killed", "server killed"};
    for (const char* how : ways) {
        SCOPED_TRACE(how);
        command_output("rm -rf '" + data + "/quillet'");
        GameSession session;
        if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
        ASSERT_TRUE(start(&session)) << session.stderr_text();
        play_a_little(&session);
        struct timespec lost;
        // The coarse clock is the one file times are taken from.
        clock_gettime(CLOCK_REALTIME_COARSE, &lost);
        if (how == ways[0])
            session.run("xdotool windowkill " + session.window);
        else
            kill(session.server, SIGKILL);
        EXPECT_EQ(session.wait_exit(20.0), 1) << "the game hangs or ends otherwise";
        const std::string err = session.stderr_text();
        EXPECT_EQ(count_of(err, "Quillet lost its display '" + session.display + "'; the world is saved\n"),
                  1u)
            << err;
        struct stat st;
        ASSERT_EQ(stat(save.c_str(), &st), 0) << err;
        EXPECT_TRUE(st.st_mtim.tv_sec > lost.tv_sec ||
                    (st.st_mtim.tv_sec == lost.tv_sec && st.st_mtim.tv_nsec >= lost.tv_nsec))
            << "saved before the display went, not as it went";
        const std::vector<GameState> world = decoded(save);
        EXPECT_GT(world[0].entities[0].body.x, 9.0f) << "the walk right is in the save";
    }
}

// One world, one writer: the second copy says why it does not start and the
// first plays on, its world kept.
TEST_F(SavedWorld, ASecondCopyDoesNotStartAndTheFirstKeepsItsWorld) {
    GameSession first;
    if (!first.has_display()) GTEST_SKIP() << "Xvfb could not be started";
    ASSERT_TRUE(start(&first)) << first.stderr_text();
    play_a_little(&first);
    {
        GameSession second;
        EXPECT_FALSE(start(&second)) << "a second window opened";
        EXPECT_EQ(second.wait_exit(20.0), 1);
        EXPECT_EQ(second.stderr_text(),
                  "Quillet could not start: already running: another copy is playing the world in " + data +
                      "/quillet\n");
        EXPECT_EQ(second.stdout_text(), "") << "not a line of start-up before the lock";
    }
    walk_right(&first);
    first.tap("Escape");
    ASSERT_EQ(first.wait_exit(20.0), 0) << first.stderr_text();
    EXPECT_EQ(first.stderr_text().find("Saved world not"), std::string::npos) << first.stderr_text();
    EXPECT_GT(decoded(save)[0].entities[0].body.x, 12.0f) << "both walks are in the first's save";
    // Once the first is gone, the next start is the one writer.
    GameSession third;
    ASSERT_TRUE(start(&third)) << third.stderr_text();
    third.tap("Escape");
    EXPECT_EQ(third.wait_exit(20.0), 0) << third.stderr_text();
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
    // Kills in the middle of a write leave its file, named as this build
    // or an earlier one names them: the next start removes them, and the
    // save loads.
    command_output("cd '" + data +
                   "/quillet' && cp world.qsav world.qsav.4242.tmp && "
                   "head -c 100 world.qsav > world.qsav.Zk3u9QwE1bXa.tmp");
    GameSession session;
    ASSERT_TRUE(start(&session)) << session.stderr_text();
    ASSERT_TRUE(title_shown(&session));
    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0);
    EXPECT_EQ(count_of(session.stderr_text(), "Saved world not"), 0u) << session.stderr_text();
    EXPECT_EQ(command_output("ls '" + data + "/quillet'"), "world.lock\nworld.qsav\n");
}

TEST_F(SavedWorld, ARefusedSaveIsSetAsideAndAFreshWorldStarts) {
    struct Case {
        const char* make;  // shell, in the data folder
        const char* reason;
        off_t size;
    };
    // The gigabyte is sparse: refused by its size, never read.
    const Case cases[] = {
        {"printf 'QSAV\\002\\000\\000\\000' > world.qsav", "format version 2, this game reads 1", 8},
        {"truncate -s 1G world.qsav", "1073741824 bytes, more than a saved world can be", off_t{1} << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        command_output("rm -rf '" + data + "/quillet' && mkdir -p '" + data + "/quillet' && cd '" + data +
                       "/quillet' && " + c.make);
        GameSession session;
        if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
        ASSERT_TRUE(start(&session)) << session.stderr_text();
        ASSERT_TRUE(title_shown(&session));
        session.tap("Escape");
        ASSERT_EQ(session.wait_exit(20.0), 0);
        EXPECT_EQ(count_of(session.stderr_text(),
                           std::string("Saved world not loaded: ") + c.reason + "; starting a new one\n"),
                  1u)
            << session.stderr_text();
        struct stat st;
        ASSERT_EQ(stat((save + ".bad").c_str(), &st), 0) << "set aside, not deleted";
        EXPECT_EQ(st.st_size, c.size);
        const std::vector<GameState> world = decoded(save);  // the fresh world, saved at quit
        EXPECT_FLOAT_EQ(world[0].entities[0].body.y, 1.01f);
    }
}

// The data folder on a small tmpfs of its own, mounted in a mount namespace
// the game runs in (unshare: no privileges needed where user namespaces are
// allowed). A process left in the namespace keeps the files there for the
// test once the game is gone; the test reaches them through its root.
struct TmpfsHolder {
    pid_t pid = 0;
    ~TmpfsHolder() {
        if (pid > 0) kill(pid, SIGKILL);
    }
};

TEST_F(SavedWorld, AFullDiskCostsNoPlayAndTheWorldIsSavedOnceThereIsRoom) {
    const std::string folder = data + "/quillet";
    command_output("mkdir -p '" + folder + "'");
    if (command_output("unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs \"$0\" && echo ok' '" + folder +
                       "' 2>/dev/null") != "ok\n")
        GTEST_SKIP() << "no tmpfs can be mounted here (unshare -rm)";
    GameSession session;
    if (!session.has_display()) GTEST_SKIP() << "Xvfb could not be started";
    const std::string holder_file = data + "/holder.pid";
    session.arguments = {
        "-rm",
        "sh",
        "-c",
        "mount -t tmpfs -o size=256k tmpfs \"$0\" && { sleep 600 & echo $! > \"$1\"; exec \"$2\"; }",
        folder,
        holder_file,
        QUILLET_EXECUTABLE};
    TmpfsHolder holder;
    const bool started = session.start("/usr/bin/unshare", QUILLET_SOURCE_DIR, {{"XDG_DATA_HOME", data}});
    holder.pid = atoi(read_file(holder_file).c_str());
    ASSERT_TRUE(started) << session.stderr_text();
    ASSERT_GT(holder.pid, 0);
    const std::string inside = "/proc/" + std::to_string(holder.pid) + "/root" + folder;
    command_output("head -c 1M /dev/zero > '" + inside + "/filler' 2>/dev/null");
    ASSERT_EQ(command_output("stat -f -c %a '" + inside + "'"), "0\n") << "blocks still free";
    ASSERT_TRUE(start_play(&session));
    ASSERT_TRUE(eventually(25.0, [&] {
        return count_of(session.stderr_text(), "Saved world not written: ") > 0;
    })) << "no line within ten seconds of play";
    EXPECT_NE(session.stderr_text().find("No space left on device; playing on without saving\n"),
              std::string::npos)
        << session.stderr_text();
    command_output("rm '" + inside + "/filler'");
    walk_right(&session);
    ASSERT_TRUE(eventually(25.0, [&] {
        return count_of(session.stderr_text(), "Saved world written again after ") > 0;
    })) << session.stderr_text();
    walk_right(&session);
    session.tap("Escape");
    EXPECT_EQ(session.wait_exit(20.0), 0);
    const std::string err = session.stderr_text();
    EXPECT_EQ(count_of(err, "Saved world not written: "), 1u) << err;
    EXPECT_EQ(count_of(err, "Saved world written again after "), 1u) << err;
    const std::vector<GameState> world = decoded(inside + "/world.qsav");
    EXPECT_EQ(world[0].mode, GameMode_Playing);
    EXPECT_GT(world[0].entities[0].body.x, 12.0f) << "the walks after the disk was full are in the quit save";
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
