// The keeping rule (platform/world_keeping.h) over a fake store and a fake
// game whose world is one byte: when it saves, what it skips, what it tells,
// and what it never does (write before the store answered).
#include "platform/world_keeping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The fake game: the world is the block's first byte (0: no world yet).
size_t fake_save(const GameMemory* memory, uint64_t, uint8_t* out, size_t capacity) {
    const uint8_t world = *reinterpret_cast<const uint8_t*>(memory);
    // Size 0 is how the fake game says there is nothing to save, so the keeping must not hand the
    // store an empty write.
    if (world == 0) return 0;
    // The size needed is returned even when the byte does not fit, so a zero capacity writes
    // nothing and still gets 1 back.
    if (capacity >= 1) out[0] = world;
    return 1;
}

// Refuses everything but one byte other than 0xff, loaded at the title. A refusal returns before
// the block is touched, which ARefusedSaveIsToldAndSetAsideAndAFreshWorldIsSaved relies on. A load
// that succeeds also shows that the keeping passed at_title as true.
bool fake_load(GameMemory* memory, uint64_t, const uint8_t* bytes, size_t size, PlatformServices*,
               bool at_title, char* reason, size_t reason_size) {
    if (size != 1 || bytes[0] == 0xff || !at_title) {
        snprintf(reason, reason_size, "not a saved world");
        return false;
    }
    *reinterpret_cast<uint8_t*>(memory) = bytes[0];
    return true;
}

// GameEntry takes a frame function as well; these tests run no game frames, so it does nothing.
bool no_frame(GameMemory*, uint64_t, double, GameInput*, PlatformServices*) {
    return true;
}

// A store scripted by its fields: a test sets what the next calls answer, then reads back what the
// keeping asked for and wrote. The keeping reaches it only through the context pointer and the
// functions below.
struct FakeStore {
    WorldRead answer = WorldRead_Waiting;
    std::vector<uint8_t> saved;  // the store's save
    std::string read_reason;
    int reads = 0;
    // Writes: each ends at once (Done or, while failing, Failed), or stays
    // Busy while hold_writes, until write_result is asked after it ends.
    std::vector<std::vector<uint8_t>> writes;
    std::string failing;  // non-empty: writes fail with this reason
    bool hold_writes = false;
    bool busy = false;
    // While set, a write is turned away before it is recorded, so it does not count in writes.
    bool not_now = false;
    // The reason is copied when a held write is handed over, so changing failing afterwards does
    // not change how that write ends.
    std::string busy_failure;
    std::vector<std::string> aside;
    WorldRead late = WorldRead_Waiting;
    // Once set, hold_writes no longer holds: a write in flight can report, and later writes end at
    // once.
    bool finished = false;
    int answered_calls = 0;
    bool answered_loaded = false;
};

FakeStore* of(void* context) {
    return static_cast<FakeStore*>(context);
}

WorldRead fake_read(void* context, std::vector<uint8_t>* bytes, char* reason, size_t reason_size) {
    FakeStore* s = of(context);
    // Counts every ask, Waiting ones included, so a test can tell whether the store is still being
    // polled after it answered.
    s->reads += 1;
    if (s->answer == WorldRead_Bytes) *bytes = s->saved;
    snprintf(reason, reason_size, "%s", s->read_reason.c_str());
    return s->answer;
}

WorldWrite fake_write(void* context, const uint8_t* bytes, size_t size, char* reason, size_t reason_size) {
    FakeStore* s = of(context);
    if (s->not_now) return WorldWrite_NotNow;
    // Recorded before the outcome is known: writes counts tries, failed and held ones included,
    // while saved changes only when a write ends in Done.
    s->writes.emplace_back(bytes, bytes + size);
    if (s->hold_writes && !s->finished) {
        s->busy = true;
        s->busy_failure = s->failing;
        return WorldWrite_Busy;
    }
    if (!s->failing.empty()) {
        snprintf(reason, reason_size, "%s", s->failing.c_str());
        return WorldWrite_Failed;
    }
    s->saved.assign(bytes, bytes + size);
    return WorldWrite_Done;
}

// Reports the end of a held write once: the first call after it is let go clears busy and gives
// Failed or Done, and later calls find nothing in flight and answer Done.
WorldWrite fake_write_result(void* context, char* reason, size_t reason_size) {
    FakeStore* s = of(context);
    if (s->busy && s->hold_writes && !s->finished) return WorldWrite_Busy;
    if (!s->busy) return WorldWrite_Done;
    s->busy = false;
    if (!s->busy_failure.empty()) {
        snprintf(reason, reason_size, "%s", s->busy_failure.c_str());
        return WorldWrite_Failed;
    }
    // The held write's bytes reach the store only here, not when they were handed over.
    s->saved = s->writes.back();
    return WorldWrite_Done;
}

bool fake_set_aside(void* context, char* moved_to, size_t size, char*, size_t) {
    FakeStore* s = of(context);
    // The number is one more than the saves already set aside, so the first is 1 and gives
    // "world.bad".
    world_aside_name("world", static_cast<int>(s->aside.size()) + 1, moved_to, size);
    s->aside.push_back(moved_to);
    s->saved.clear();
    return true;
}

WorldRead fake_late_read(void* context, char* reason, size_t reason_size) {
    // The reason is filled in whatever the late answer is; it shows up in a told line only when
    // the answer is a save.
    snprintf(reason, reason_size, "the store answered late");
    return of(context)->late;
}

void fake_answered(void* context, bool loaded) {
    of(context)->answered_calls += 1;
    of(context)->answered_loaded = loaded;
}

void fake_finish(void* context) {
    of(context)->finished = true;
}

// A global because tell gets only the line and no context to find a fixture by; SetUp empties it
// so that lines do not leak from one test into the next.
std::vector<std::string> told;
void tell(const char* line) {
    told.push_back(line);
}

class WorldKeepingRule : public ::testing::Test {
   protected:
    void SetUp() override {
        told.clear();
        // A first byte of 0 is the fake game's "no world yet", the state each test starts from.
        memset(block, 0, sizeof block);
    }

    // Call it after setting fake.answer and before answer() or play(): it wires the fake store and
    // fake game into keeping, which the other calls use.
    void start(bool answers_late = false) {
        WorldStore store = {};
        store.context = &fake;
        store.name = "world";
        store.read = fake_read;
        store.write = fake_write;
        store.write_result = fake_write_result;
        store.set_aside = fake_set_aside;
        store.late_read = fake_late_read;
        store.answered = fake_answered;
        store.finish = fake_finish;
        store.answers_late = answers_late;
        const GameEntry game{no_frame, fake_save, fake_load, {}};
        start_world_keeping(&keeping, game, store, memory(), sizeof block, tell);
    }

    // The block is only 64 bytes, not a real GameMemory. The cast holds up because the fake game
    // touches nothing beyond the first byte.
    GameMemory* memory() { return reinterpret_cast<GameMemory*>(block); }
    void set_world(uint8_t world) { block[0] = world; }
    bool answer(double now) { return world_keeping_answer(&keeping, &services, now); }

    // Frames of 1/60 s from start to end (both included), keeping after each.
    void play(double start, double end) {
        // Each time is worked out from the index instead of by adding 1/60 over and over, so
        // errors do not pile up; the 1e-9 lets the end frame in despite rounding. From 0 to 10
        // that is i = 0 to 600, the last at 10.0.
        for (int i = 0; start + i / 60.0 <= end + 1e-9; ++i) keep_world(&keeping, start + i / 60.0);
    }

    // The store's context points at this member, so it has to live as long as keeping is used.
    FakeStore fake;
    WorldKeeping keeping;
    PlatformServices services = {};
    alignas(16) uint8_t block[64];
};

TEST_F(WorldKeepingRule, SavesEveryTenSecondsFromTheAnswerOnAndSkipsUnchangedBytes) {
    fake.answer = WorldRead_None;
    start();
    ASSERT_TRUE(answer(100.0));
    EXPECT_EQ(fake.answered_calls, 1);
    EXPECT_FALSE(fake.answered_loaded);
    set_world(7);
    // The interval counts from the answer at 100, not from time 0: 109.999 is too early and 110 is
    // due.
    keep_world(&keeping, 100.0 + SAVE_INTERVAL_SECONDS - 0.001);
    EXPECT_TRUE(fake.writes.empty()) << "saved before the interval was up";
    keep_world(&keeping, 100.0 + SAVE_INTERVAL_SECONDS);
    ASSERT_EQ(fake.writes.size(), 1u);
    EXPECT_EQ(fake.writes[0], std::vector<uint8_t>{7});
    // The same world ten seconds later is not written again.
    play(110.0, 121.0);
    EXPECT_EQ(fake.writes.size(), 1u);
    set_world(8);
    // The next save after the skipped one at 120 falls due at 130, inside this run.
    play(121.0, 131.0);
    ASSERT_EQ(fake.writes.size(), 2u);
    EXPECT_EQ(fake.writes[1], std::vector<uint8_t>{8});
    EXPECT_TRUE(told.empty());
}

TEST_F(WorldKeepingRule, NoWorldYetIsNoSave) {
    fake.answer = WorldRead_None;
    start();
    ASSERT_TRUE(answer(0.0));
    // Two intervals pass, at 10 and 20, and an explicit save follows; each gets size 0 from
    // fake_save.
    play(0.0, 25.0);
    save_world_now(&keeping);
    EXPECT_TRUE(fake.writes.empty());
}

TEST_F(WorldKeepingRule, ALoadedSaveIsTheGamesAndCountsAsWritten) {
    fake.answer = WorldRead_Bytes;
    fake.saved = {5};
    start();
    ASSERT_TRUE(answer(0.0));
    EXPECT_EQ(block[0], 5);
    EXPECT_TRUE(fake.answered_loaded);
    // Long enough for two intervals, so a write would have shown up if the loaded bytes were not
    // remembered as the store's own.
    play(0.0, 21.0);
    EXPECT_TRUE(fake.writes.empty()) << "the loaded world, unchanged, was written again";
    EXPECT_TRUE(told.empty());
}

TEST_F(WorldKeepingRule, ARefusedSaveIsToldAndSetAsideAndAFreshWorldIsSaved) {
    fake.answer = WorldRead_Bytes;
    // 0xff is the one byte value fake_load refuses.
    fake.saved = {0xff};
    start();
    ASSERT_TRUE(answer(0.0));
    EXPECT_EQ(block[0], 0) << "a refused save changed the block";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Saved world not loaded: not a saved world; starting a new one");
    ASSERT_EQ(fake.aside.size(), 1u);
    EXPECT_EQ(fake.aside[0], "world.bad");
    set_world(3);
    play(0.0, 10.5);
    ASSERT_EQ(fake.writes.size(), 1u);
    EXPECT_EQ(fake.writes[0], std::vector<uint8_t>{3});
}

TEST_F(WorldKeepingRule, AnUnreadableSaveIsToldAndSetAsideToo) {
    // Here the read itself fails, so fake_load is never needed to refuse; the outcome is the same
    // as for a refused save.
    fake.answer = WorldRead_Failed;
    fake.read_reason = "not a regular file";
    start();
    ASSERT_TRUE(answer(0.0));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Saved world not loaded: not a regular file; starting a new one");
    EXPECT_EQ(fake.aside.size(), 1u);
}

TEST_F(WorldKeepingRule, AsideNamesCountUpFromBad) {
    char name[64];
    world_aside_name("world.qsav", 1, name, sizeof name);
    EXPECT_STREQ(name, "world.qsav.bad");
    // The first name has no number; from 2 on the number is added after ".bad".
    world_aside_name("world.qsav", 2, name, sizeof name);
    EXPECT_STREQ(name, "world.qsav.bad.2");
    world_aside_name("world", 17, name, sizeof name);
    EXPECT_STREQ(name, "world.bad.17");
}

TEST_F(WorldKeepingRule, NothingIsWrittenBeforeTheStoreHasAnswered) {
    fake.answer = WorldRead_Waiting;
    start(true);
    set_world(9);
    // About 1800 frames, each asking the store once, so the bound of 1000 below leaves plenty of
    // room.
    for (double t = 0.0; t < 30.0; t += 1.0 / 60.0) {
        EXPECT_FALSE(answer(t));
        keep_world(&keeping, t);
        // An explicit save must be held back too, not just the timed ones.
        if (t > 29.9) save_world_now(&keeping);
    }
    EXPECT_TRUE(fake.writes.empty());
    EXPECT_GT(fake.reads, 1000) << "the store is asked each frame until it answers";
    // The answer comes: the interval starts there.
    fake.answer = WorldRead_None;
    ASSERT_TRUE(answer(30.0));
    const int reads = fake.reads;
    ASSERT_TRUE(answer(30.1));
    EXPECT_EQ(fake.reads, reads) << "asked again after it answered";
    // The answer came at 30.0, so 39.9 is still early and 40.0 is due. The second answer() call at
    // 30.1 did not restart the interval.
    keep_world(&keeping, 39.9);
    EXPECT_TRUE(fake.writes.empty());
    keep_world(&keeping, 40.0);
    EXPECT_EQ(fake.writes.size(), 1u);
}

TEST_F(WorldKeepingRule, AStoreThatGaveUpWritesOnlyWhenItsLateAnswerSaysNone) {
    fake.answer = WorldRead_GaveUp;
    fake.read_reason = "the browser's storage did not answer";
    start(true);
    // Giving up counts as an answer, so the game can start, but the store may still hold a save
    // nobody has seen; writing has to wait for late_read.
    ASSERT_TRUE(answer(0.0));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Saved world not loaded: the browser's storage did not answer; starting a new one");
    set_world(4);
    play(0.0, 25.0);
    save_world_now(&keeping);
    EXPECT_TRUE(fake.writes.empty()) << "written before the late answer";
    fake.late = WorldRead_None;
    keep_world(&keeping, 25.5);
    save_world_now(&keeping);
    // The timed call and the explicit save together make one write, since the world did not change
    // between them.
    EXPECT_EQ(fake.writes.size(), 1u);
}

TEST_F(WorldKeepingRule, ALateSaveStaysAsItIsAndIsToldOnce) {
    fake.answer = WorldRead_GaveUp;
    fake.read_reason = "the browser's storage did not answer";
    start(true);
    ASSERT_TRUE(answer(0.0));
    set_world(4);
    // The store turns out to hold an older save, and writing the new world would destroy it, so
    // saving stays off for good, through the intervals and the explicit save.
    fake.late = WorldRead_Bytes;
    play(0.0, 45.0);
    save_world_now(&keeping);
    EXPECT_TRUE(fake.writes.empty());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], "Saved world not written: the store answered late; playing on without saving");
}

TEST_F(WorldKeepingRule, NoPlaceToKeepItIsToldOnceAndNothingIsWritten) {
    fake.answer = WorldRead_NoPlace;
    fake.read_reason = "neither XDG_DATA_HOME nor HOME is set";
    start();
    ASSERT_TRUE(answer(0.0));
    set_world(2);
    play(0.0, 30.0);
    // The quit save must neither write nor repeat the line already told.
    finish_world_keeping(&keeping);
    EXPECT_TRUE(fake.writes.empty());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0],
              "Saved world not written: neither XDG_DATA_HOME nor HOME is set; playing on without saving");
}

TEST_F(WorldKeepingRule, AFailedWriteIsTriedAgainAndEachReasonToldOnceThenTheRecovery) {
    fake.answer = WorldRead_None;
    start();
    ASSERT_TRUE(answer(0.0));
    set_world(1);
    fake.failing = "cannot write in /data: No space left on device";
    // One interval, due at 10.0: the first failed try.
    play(0.0, 10.0);
    ASSERT_EQ(fake.writes.size(), 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(
        told[0],
        "Saved world not written: cannot write in /data: No space left on device; playing on without saving");
    // The same world, unchanged, is tried again at the next interval; the
    // same reason is not told again.
    play(10.0, 30.1);
    // Tries at 10, 20 and 30. The extra 0.1 in the end times keeps each due save clear of the edge
    // of the run.
    EXPECT_EQ(fake.writes.size(), 3u);
    EXPECT_EQ(told.size(), 1u);
    // Another reason is told, once.
    fake.failing = "cannot sync /data/world.qsav.tmp: Input/output error";
    play(30.1, 50.1);
    // Two more tries, at 40 and 50, bring the failures to 5, the number the recovery line gives.
    EXPECT_EQ(fake.writes.size(), 5u);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(
        told[1],
        "Saved world not written: cannot sync /data/world.qsav.tmp: Input/output error; playing on without "
        "saving");
    // Saving works again: one line, and the world is the store's.
    fake.failing.clear();
    play(50.1, 60.1);
    EXPECT_EQ(fake.writes.size(), 6u);
    EXPECT_EQ(fake.saved, std::vector<uint8_t>{1});
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[2], "Saved world written again after 5 failed tries");
    // A failure after that is a new one: told again.
    set_world(2);
    fake.failing = "cannot write in /data: No space left on device";
    play(60.1, 70.1);
    ASSERT_EQ(told.size(), 4u);
    // The same words as the first line: the success in between made the keeping forget which
    // reasons it had told.
    EXPECT_EQ(told[3], told[0]);
}

TEST_F(WorldKeepingRule, AWriteThatFailsLaterIsToldWhenItReportsAndTriedAgain) {
    fake.answer = WorldRead_None;
    start();
    ASSERT_TRUE(answer(0.0));
    set_world(6);
    fake.hold_writes = true;
    fake.failing = "IndexedDB refused it";
    keep_world(&keeping, 10.0);
    ASSERT_EQ(fake.writes.size(), 1u);
    EXPECT_TRUE(told.empty()) << "told before the write reported";
    // Still going: a save now hands the next write over beside it.
    fake.hold_writes = false;
    // No save is due at 10.5, yet the failure is told: keep_world asks after a write in flight
    // between intervals as well.
    keep_world(&keeping, 10.5);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Saved world not written: IndexedDB refused it; playing on without saving");
    fake.failing.clear();
    save_world_now(&keeping);
    ASSERT_EQ(fake.writes.size(), 2u) << "the unchanged world was not tried again after the failure";
    ASSERT_EQ(told.size(), 2u);
    // One failure gives "try", where five gave "tries".
    EXPECT_EQ(told[1], "Saved world written again after 1 failed try");
}

TEST_F(WorldKeepingRule, AStoreStillBusyIsAskedAgainAtTheNextInterval) {
    fake.answer = WorldRead_None;
    start();
    ASSERT_TRUE(answer(0.0));
    set_world(6);
    fake.not_now = true;
    keep_world(&keeping, 10.0);
    EXPECT_TRUE(fake.writes.empty());
    fake.not_now = false;
    // Being turned away at 10 uses up that interval, so the next try comes at 20 and not as soon
    // as the store is free.
    keep_world(&keeping, 15.0);
    EXPECT_TRUE(fake.writes.empty()) << "tried again before the next interval";
    keep_world(&keeping, 20.0);
    EXPECT_EQ(fake.writes.size(), 1u);
}

TEST_F(WorldKeepingRule, TheQuitSaveFinishesTheStoreAndWritesEvenUnchanged) {
    fake.answer = WorldRead_None;
    start();
    ASSERT_TRUE(answer(0.0));
    set_world(5);
    play(0.0, 10.0);
    ASSERT_EQ(fake.writes.size(), 1u);
    finish_world_keeping(&keeping);
    EXPECT_TRUE(fake.finished);
    // The first write was the timed one at 10; the second repeats the same byte, which a timed
    // save would have skipped.
    ASSERT_EQ(fake.writes.size(), 2u);
    EXPECT_EQ(fake.writes[1], std::vector<uint8_t>{5});
    EXPECT_TRUE(told.empty());
}

TEST_F(WorldKeepingRule, TheQuitSaveTriesAgainAfterAFailureAndToldOnlyANewReason) {
    fake.answer = WorldRead_None;
    start();
    ASSERT_TRUE(answer(0.0));
    set_world(5);
    fake.failing = "cannot write in /data: No space left on device";
    play(0.0, 10.0);
    ASSERT_EQ(told.size(), 1u);
    // The world changes after the failed try, so the saved 6 below can only come from the quit
    // save.
    set_world(6);
    fake.failing.clear();
    finish_world_keeping(&keeping);
    ASSERT_EQ(fake.writes.size(), 2u);
    EXPECT_EQ(fake.saved, std::vector<uint8_t>{6}) << "the quit save was not tried after a failed one";
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], "Saved world written again after 1 failed try");
}

TEST_F(WorldKeepingRule, TheQuitSaveWaitsForTheWriteInFlight) {
    fake.answer = WorldRead_None;
    start();
    ASSERT_TRUE(answer(0.0));
    set_world(5);
    fake.hold_writes = true;
    fake.failing = "cannot replace /data/world.qsav: Read-only file system";
    keep_world(&keeping, 10.0);
    EXPECT_TRUE(told.empty());
    // Finishing sets finished, which lets the held write report Failed with its copied reason; the
    // quit save then fails at once with the same one.
    finish_world_keeping(&keeping);
    // The write in flight reported its failure once finished, and the quit
    // save (on the caller's thread now) failed the same way: one line.
    EXPECT_EQ(fake.writes.size(), 2u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(
        told[0],
        "Saved world not written: cannot replace /data/world.qsav: Read-only file system; playing on without "
        "saving");
}

}  // namespace
