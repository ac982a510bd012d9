// Live code reload, headless: the development frame function runs stand-in
// game libraries built in variants while the test replaces the library file
// under it, as a build would.
#include <gtest/gtest.h>

#include "tests/platform/dev/dev_test_support.h"

namespace {

// Runs dev_frame against prebuilt library variants and judges each reload by what the block and
// the log hold afterwards. A ReloadRig puts a variant in its own folder and opens a session on it;
// a test then replaces the file, and the next frame() must swap the code before it steps.
// StandInState is a view over the start of the block, so its fields must match what the variants
// write there. The expected positions all follow from a fresh world at 100 that moves by the
// running variant's step once per frame.
struct StandInState {  // as tests/platform/dev/stand_in_game.cpp keeps it
    bool initialised;
    int32_t position;
    int32_t last_step;
    uint32_t first_calls;
};

std::string variant(const char* name) {
    return std::string(STAND_IN_GAMES_DIR "/") + name + ".so";
}

// A development frame on a stand-in library in a folder of its own.
struct ReloadRig {
    DevBench bench;
    DevSession session{};
    PlatformServices services{};

    // The body runs before the members are destroyed, so the session closes while the bench's log,
    // block and folder still exist.
    ~ReloadRig() { dev_session_close(&session); }
    bool open_with(const char* name) {
        // The file must be in place before the session opens, because opening loads it and fails
        // when it is missing.
        bench.install(variant(name));
        return dev_session_open(&session, bench.library.c_str(), (bench.folder + "/loop.qrec").c_str(),
                                bench.log);
    }
    bool frame() {
        return dev_frame(&session, bench.memory(), GAME_MEMORY_SIZE, 1.0 / 60, &bench.input, &services);
    }
    // This refers to the live block, so what it shows changes with the next frame.
    const StandInState& state() { return *reinterpret_cast<const StandInState*>(bench.block); }
};

TEST(Reload, TheNextFrameRunsTheNewCodeOnTheSameState) {
    ReloadRig rig;
    DevBench& bench = rig.bench;
    auto frame = [&rig] { return rig.frame(); };
    // The lambda's plain return type drops the reference, so each call yields a copy of the state
    // at that moment.
    auto state = [&rig] { return rig.state(); };
    ASSERT_TRUE(rig.open_with("step1"));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(frame());
    // Five frames of step 1 from 100.
    EXPECT_EQ(state().position, 105);

    bench.install(variant("step10"));
    ASSERT_TRUE(frame());
    EXPECT_EQ(state().last_step, 10) << bench.log_lines();
    // 105 kept from the old code plus one step of 10. A restarted world would have lost the 105.
    EXPECT_EQ(state().position, 115) << "the new code must carry on from the old state";
    EXPECT_EQ(state().first_calls, 1u);
    EXPECT_EQ(count_of(bench.log_lines(), "dev: reloaded " + bench.library + ": new game code"), 1u);

    // An unchanged file is not loaded again.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame());
    // Three more steps of 10 on 115 give 145, so the frames still ran while the reload count
    // stayed at one.
    EXPECT_EQ(state().position, 145);
    EXPECT_EQ(count_of(bench.log_lines(), "reloaded"), 1u);
}

TEST(Reload, AChangedLayoutRestartsTheWorldAndSaysWhy) {
    ReloadRig rig;
    DevBench& bench = rig.bench;
    auto frame = [&rig] { return rig.frame(); };
    auto state = [&rig] { return rig.state(); };
    ASSERT_TRUE(rig.open_with("step1"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(frame());
    ASSERT_EQ(state().position, 103);
    // This offset lies far beyond the 16 bytes of StandInState, so a restart that reset those
    // fields alone would leave the mark behind.
    bench.block[4096] = 0x5a;  // anything the old layout kept

    bench.install(variant("layout2"));
    ASSERT_TRUE(frame());
    // 101 is one step from a fresh start; a kept world would have moved on from 103.
    EXPECT_EQ(state().position, 101) << "the new code starts from a fresh block";
    EXPECT_EQ(bench.block[4096], 0) << "nothing of the old block may be read in the new layout";
    std::string log = bench.log_lines();
    EXPECT_EQ(count_of(log, "the state layout changed"), 1u) << log;
    EXPECT_NE(log.find("version 05ad0001 -> 16 bytes, version 05ad0002): the world restarts"),
              std::string::npos)
        << log;
}

// The two files fail at different stages. 8192 letters q are no ELF file, so the dynamic loader
// rejects them outright, while the second is a real library that lacks the symbol the session
// looks up.
TEST(Reload, ALibraryThatCannotLoadKeepsTheOldCodeRunning) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"not a library", std::string(8192, 'q'), "invalid ELF header"},
        {"no exports", read_file(variant("no_exports")), "undefined symbol: quillet_game_exports_v3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReloadRig rig;
        DevBench& bench = rig.bench;
        auto frame = [&rig] { return rig.frame(); };
        auto state = [&rig] { return rig.state(); };
        ASSERT_TRUE(rig.open_with("step1"));
        ASSERT_TRUE(frame());
        ASSERT_TRUE(frame());

        bench.install_bytes(c.bytes);
        // The bad file stays in place for all four frames. The first has to meet the failure, and
        // the other three must neither stop the game nor log it again.
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(frame());
        // Two frames before the bad file and four after it, each of step 1: 100 + 2 + 4 = 106.
        EXPECT_EQ(state().position, 106) << "the old code goes on, on the old state";
        EXPECT_EQ(state().last_step, 1);
        std::string log = bench.log_lines();
        EXPECT_EQ(count_of(log, "dev: cannot load " + bench.library + ", keeping the old game code: "), 1u)
            << "one line, not one per frame:\n"
            << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;

        // The next good build is taken as usual.
        bench.install(variant("step10"));
        // A refused file must not stop the session from watching for the next one: 106 plus one
        // step of 10 is 116.
        ASSERT_TRUE(frame());
        EXPECT_EQ(state().position, 116);
    }
}

TEST(Reload, AMissingLibraryStopsTheProgramBeforeItStarts) {
    ReloadRig rig;
    DevBench& bench = rig.bench;
    // The rig's destructor still closes this session, so dev_session_close has to accept one whose
    // open failed.
    EXPECT_FALSE(dev_session_open(&rig.session, (bench.folder + "/none.so").c_str(), "/dev/null", bench.log));
    EXPECT_NE(bench.log_lines().find("dev: cannot load the game from " + bench.folder + "/none.so"),
              std::string::npos)
        << bench.log_lines();
}

// The build publishes by rename, so a file is whole the moment it appears:
// one written just now is taken on the very next frame, with no waiting.
TEST(Reload, ALibraryPublishedJustNowIsTakenOnTheNextFrame) {
    ReloadRig rig;
    DevBench& bench = rig.bench;
    auto frame = [&rig] { return rig.frame(); };
    auto state = [&rig] { return rig.state(); };
    ASSERT_TRUE(rig.open_with("step1"));
    ASSERT_TRUE(frame());

    const std::pair<const char*, int32_t> builds[] = {{"step10", 10}, {"step1", 1}};
    for (const auto& [name, step] : builds) {
        SCOPED_TRACE(name);
        // Dating_Now leaves the file's real time stamp, where the default moves it back by nearly
        // 1000 seconds. A session that waited for a file to age before loading it would pass the
        // other tests and fail here.
        bench.install(variant(name), DevBench::Dating_Now);
        ASSERT_TRUE(frame());
        EXPECT_EQ(state().last_step, step);
    }
    std::string log = bench.log_lines();
    EXPECT_EQ(log.find("cannot load"), std::string::npos) << log;
    // Opening the session is not logged as a reload, so the two replacements alone are counted.
    EXPECT_EQ(count_of(log, "dev: reloaded"), 2u) << log;
}

// A layout change between libraries that save and load carries the world
// over; one whose load refuses the save (a changed field type) restarts it.
TEST(Reload, ALayoutChangeCarriesTheWorldOverUnlessTheSaveIsRefused) {
    ReloadRig rig;
    DevBench& bench = rig.bench;
    ASSERT_TRUE(rig.open_with("saving1"));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(rig.frame());
    EXPECT_EQ(rig.state().position, 105);

    bench.install(variant("saving2"));
    ASSERT_TRUE(rig.frame());
    // 105 carried over plus one step is 106, where a restart would give 101. A first call on a new
    // world would also have raised first_calls, as the plain reload test shows.
    EXPECT_EQ(rig.state().position, 106) << bench.log_lines();
    EXPECT_EQ(rig.state().first_calls, 0u) << "the loaded world is no first call";
    EXPECT_EQ(count_of(bench.log_lines(), "carrying the world over by field name"), 1u) << bench.log_lines();

    bench.install(variant("refusing"));
    ASSERT_TRUE(rig.frame());
    // The world stood at 106 before this swap, so 101 shows that nothing of the refused save was
    // kept.
    EXPECT_EQ(rig.state().position, 101) << "refused: the world restarts";
    EXPECT_EQ(
        count_of(bench.log_lines(),
                 "dev: the world does not fit the new layout (field StandInState.position changed type): the "
                 "world restarts"),
        1u)
        << bench.log_lines();
}

}  // namespace
