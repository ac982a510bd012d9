// The saved world's file store on a real disk: links planted where the
// temporary file goes are never followed, the leftovers of killed writes go,
// a file too large for a save is refused unread, a save that is a link is
// written through, and the folder has one writer at a time.
#include "platform/sdl/saved_world_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/world_data/world_codec.h"
#include "tests/support/test_files.h"

namespace {

// Each test gets a fresh scratch root with a 0700 data folder inside it, so a link can lead out of
// the folder the store writes in and still be cleared away at the end. A test plants files, links
// or directories with plain system calls, runs the store's functions over them, then looks at the
// disk itself as well as at the returned status. The write helper names the save by
// SAVED_WORLD_NAME while the checks spell out world.qsav, so the two must stay the same name.
struct SavedWorldFile : ::testing::Test {
    std::string root;    // scratch for the test
    std::string folder;  // the data folder in it

    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer; afterwards
        // pattern holds the real directory name.
        std::string pattern = ::testing::TempDir() + "quillet_store_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        folder = root + "/quillet";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    }
    void TearDown() override { ASSERT_EQ(system(("rm -rf '" + root + "'").c_str()), 0); }

    // The reason buffer starts as an empty string, so *error gets a valid string even when nothing
    // was written into it.
    bool write(const std::string& text, std::string* error = nullptr) {
        char reason[512] = "";
        const bool ok = write_file_atomically(folder.c_str(), SAVED_WORLD_NAME,
                                              reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                              reason, sizeof reason);
        if (error) *error = reason;
        return ok;
    }
    // ls -A shows dot files but not . and .., one name per line in sorted order, so an empty
    // folder gives an empty string and a stray temporary cannot hide behind a leading dot.
    std::string listing(const std::string& where) const {
        std::string out;
        FILE* ls = popen(("ls -A '" + where + "'").c_str(), "r");
        char line[512];
        while (fgets(line, sizeof line, ls)) out += line;
        pclose(ls);
        return out;
    }
};

// A failed ASSERT here returns from put only; the calling test carries on with its failure
// recorded. An existing file is emptied first.
void put(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// lstat describes the link itself. stat would follow it and report the target, so S_ISLNK could
// never be true.
bool is_link(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A dangling link counts as existing, so a false result means that there is no entry of any kind
// at the path.
bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

TEST_F(SavedWorldFile, ALinkPlantedAtATemporaryNameIsNeverFollowed) {
    // At the name an earlier build would have used: one link to a file the
    // player keeps, one dangling.
    put(root + "/notes.txt", "the player's notes");
    // The store runs in this process, so getpid() is also the writer's pid. The name has the same
    // shape as world.qsav.4242.tmp, which the clean-up does remove, so below only its being a link
    // can spare it.
    const std::string planted = folder + "/world.qsav." + std::to_string(getpid()) + ".tmp";
    const struct {
        std::string target;
        const char* holds;  // null: must not come to exist
    } cases[] = {{root + "/notes.txt", "the player's notes"}, {root + "/made.txt", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // symlink fails if the name is taken, so the link of the previous round has to go first.
        // In the first round there is nothing to remove and the result is ignored.
        unlink(planted.c_str());
        ASSERT_EQ(symlink(c.target.c_str(), planted.c_str()), 0);
        ASSERT_TRUE(write("the world"));
        if (c.holds)
            EXPECT_EQ(read_file(c.target), c.holds);
        else
            EXPECT_FALSE(exists(c.target)) << "a dangling link made its target";
        EXPECT_EQ(read_file(folder + "/world.qsav"), "the world");
        // Reading the content back is not enough: if the planted link had been renamed into place,
        // read_file would follow it and still find the right text.
        EXPECT_FALSE(is_link(folder + "/world.qsav"));
        struct stat st;
        ASSERT_EQ(stat((folder + "/world.qsav").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Links are not the store's to remove, at a write or at clean-up.
        EXPECT_EQ(remove_leftover_temporaries(folder.c_str(), SAVED_WORLD_NAME), 0);
        EXPECT_TRUE(is_link(planted));
        // The next round then starts with no save, so its content and mode can come only from its
        // own write.
        unlink((folder + "/world.qsav").c_str());
    }
}

TEST_F(SavedWorldFile, LeftoversOfKilledWritesAreRemovedAndNothingElse) {
    put(folder + "/world.qsav", "the save");
    // Both have one run of letters and digits between "world.qsav." and ".tmp".
    const char* leftovers[] = {"world.qsav.4242.tmp", "world.qsav.Xq7b2LmN0pZa.tmp"};
    // Near misses: world.qsav.tmp has no middle part, a-b has a hyphen in it, 1.tmp.old does not
    // end in .tmp, and other.qsav belongs to another save. world.lock is the file the folder claim
    // locks.
    const char* kept[] = {"world.qsav.bad",     "world.qsav.bad.2",     "world.qsav.tmp",
                          "world.qsav.a-b.tmp", "world.qsav.1.tmp.old", "other.qsav.4242.tmp",
                          "world.lock"};
    for (const char* name : leftovers) put(folder + "/" + name, "a complete save");
    for (const char* name : kept) put(folder + "/" + name, "not a leftover");
    // The name fits the pattern, so a clean-up that went by name alone would try to remove it; the
    // expected count of 2 covers just the two files.
    ASSERT_EQ(mkdir((folder + "/world.qsav.77.tmp").c_str(), 0700), 0);  // not a file: kept
    EXPECT_EQ(remove_leftover_temporaries(folder.c_str(), SAVED_WORLD_NAME), 2);
    for (const char* name : leftovers) EXPECT_FALSE(exists(folder + "/" + name)) << name;
    for (const char* name : kept) EXPECT_TRUE(exists(folder + "/" + name)) << name;
    EXPECT_EQ(read_file(folder + "/world.qsav"), "the save");
    // Many writes leave only the save.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(write("save " + std::to_string(i)));
    // A write that left a temporary of the usual shape behind would make this count more than 0.
    EXPECT_EQ(remove_leftover_temporaries(folder.c_str(), SAVED_WORLD_NAME), 0);
}

TEST_F(SavedWorldFile, AFileLargerThanAnySaveIsRefusedUnread) {
    const std::string path = folder + "/world.qsav";
    // truncate does not create a file, so an empty one is put there to be stretched.
    put(path, "");
    ASSERT_EQ(truncate(path.c_str(), off_t{1} << 30), 0);  // sparse: no disk used
    std::vector<uint8_t> bytes;
    char error[256] = "";
    EXPECT_EQ(read_saved_world(path.c_str(), &bytes, error, sizeof error), SavedWorldRead_Failed);
    EXPECT_STREQ(error, "1073741824 bytes, more than a saved world can be");
    EXPECT_TRUE(bytes.empty());
    // Clearing a vector keeps its capacity, so this catches a buffer that was allocated for the
    // file and then emptied, which the check for empty bytes would miss.
    EXPECT_LT(bytes.capacity(), size_t{1} << 20) << "nothing was read";
    // The largest a save may be is still read.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(MAX_SAVED_WORLD_BYTES)), 0);
    // The limit is inclusive: a file of exactly MAX_SAVED_WORLD_BYTES passes.
    EXPECT_EQ(read_saved_world(path.c_str(), &bytes, error, sizeof error), SavedWorldRead_Bytes);
    EXPECT_EQ(bytes.size(), MAX_SAVED_WORLD_BYTES);
}

TEST_F(SavedWorldFile, AFullStoreSavesWellWithinTheBound) {
    // The rules allow one player and one anchor; every other slot is of the
    // kind that saves the most.
    std::unique_ptr<GameState> state(new GameState());
    state->entity_count = MAX_ENTITIES;
    for (uint32_t i = 0; i < MAX_ENTITIES; ++i) state->entities[i].kind = EntityKind_Walker;
    // These two must come after the loop, which makes every slot a walker.
    state->entities[0].kind = EntityKind_Player;
    state->entities[1].kind = EntityKind_Anchor;
    // Called with no buffer and no room, the encoder is used only for the size it returns.
    const size_t size = encode_world(state.get(), nullptr, 0);
    // Guards the next check: a nearly empty encoding would pass any upper bound without proving
    // anything.
    EXPECT_GT(size, size_t{1} << 20);
    // Asks for threefold room: a full store of 2 MiB would need a bound above 6 MiB.
    EXPECT_LT(size * 3, MAX_SAVED_WORLD_BYTES) << size << " bytes leave too little room for later fields";
}

TEST_F(SavedWorldFile, ASaveThatIsALinkIsWrittenThrough) {
    // Relative and absolute links, a chain of two, and one whose file is
    // not there yet.
    const std::string synced = root + "/synced";
    ASSERT_EQ(mkdir(synced.c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
        std::string target;
        bool target_exists;
    };
    // A relative link is resolved from the folder that holds it, so ../synced in root/quillet
    // means root/synced, whatever the working directory.
    const Case cases[] = {
        {"relative", {{"world.qsav", "../synced/world.qsav"}}, synced + "/world.qsav", true},
        {"absolute", {{"world.qsav", synced + "/mine.qsav"}}, synced + "/mine.qsav", true},
        {"chain", {{"world.qsav", "step"}, {"step", "../synced/chained"}}, synced + "/chained", true},
        {"new file", {{"world.qsav", synced + "/fresh.qsav"}}, synced + "/fresh.qsav", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& link : c.links) {
            unlink((folder + "/" + link.first).c_str());
            ASSERT_EQ(symlink(link.second.c_str(), (folder + "/" + link.first).c_str()), 0);
        }
        if (c.target_exists) {
            put(c.target, "old");
            // 0640 differs from the 0600 that a new save gets, so a target that was replaced
            // without copying its mode would show.
            ASSERT_EQ(chmod(c.target.c_str(), 0640), 0);
        }
        ASSERT_TRUE(write(std::string("new ") + c.name));
        // The second write would go astray if the first had put a plain file where the link was.
        ASSERT_TRUE(write(std::string("newer ") + c.name));
        EXPECT_TRUE(is_link(folder + "/world.qsav"));
        EXPECT_EQ(read_file(c.target), std::string("newer ") + c.name);
        struct stat st;
        ASSERT_EQ(stat(c.target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.target_exists ? 0640u : 0600u) << "the player's file keeps its mode";
        std::vector<uint8_t> bytes;
        char error[256];
        ASSERT_EQ(read_saved_world((folder + "/world.qsav").c_str(), &bytes, error, sizeof error),
                  SavedWorldRead_Bytes);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("newer ") + c.name);
        unlink(c.target.c_str());
    }
    // Each round removed its target, so anything still here would be a temporary left beside it.
    EXPECT_EQ(listing(synced), "");
    // step remains from the chain case and world.qsav is the last case's link; a temporary in the
    // data folder would add a line.
    EXPECT_EQ(listing(folder), "step\nworld.qsav\n");
}

TEST_F(SavedWorldFile, ALinkToNoFileOrALoopIsAnErrorNotAWriteElsewhere) {
    // world.qsav leads to loop and loop back to world.qsav, so following them never reaches a
    // file.
    ASSERT_EQ(symlink("loop", (folder + "/world.qsav").c_str()), 0);
    ASSERT_EQ(symlink("world.qsav", (folder + "/loop").c_str()), 0);
    std::string error;
    EXPECT_FALSE(write("the world", &error));
    EXPECT_NE(error.find("Too many levels of symbolic links"), std::string::npos) << error;
    unlink((folder + "/world.qsav").c_str());
    // Here the link's target lies in a directory that does not exist; the write must fail, naming
    // that directory, and not create it.
    ASSERT_EQ(symlink((root + "/gone/world.qsav").c_str(), (folder + "/world.qsav").c_str()), 0);
    EXPECT_FALSE(write("the world", &error));
    EXPECT_NE(error.find(root + "/gone"), std::string::npos) << error;
    EXPECT_FALSE(exists(root + "/gone"));
}

TEST_F(SavedWorldFile, OneCopyHoldsTheFolderUntilItLetsGo) {
    // Neither new nor new/quillet exists yet, so the claim has to make both levels.
    const std::string fresh = root + "/new/quillet";
    SavedWorldLock first, second, third;
    char error[512] = "";
    ASSERT_EQ(claim_saved_world_folder(fresh.c_str(), &first, error, sizeof error), SavedWorldClaim_Held)
        << error;
    EXPECT_GE(first.handle, 0);
    // Both claims come from one process, so the lock must conflict between two separate opens. A
    // POSIX record lock belongs to the whole process and would let the second claim through.
    EXPECT_EQ(claim_saved_world_folder(fresh.c_str(), &second, error, sizeof error), SavedWorldClaim_Taken);
    EXPECT_EQ(second.handle, -1);
    release_saved_world_folder(&first);
    EXPECT_EQ(claim_saved_world_folder(fresh.c_str(), &third, error, sizeof error), SavedWorldClaim_Held);
    release_saved_world_folder(&third);
    // A plain file stands where the folder should be, so no world.lock can be opened beneath it.
    put(root + "/file", "x");
    EXPECT_EQ(claim_saved_world_folder((root + "/file").c_str(), &third, error, sizeof error),
              SavedWorldClaim_Failed);
    EXPECT_NE(std::string(error).find("cannot lock " + root + "/file/world.lock"), std::string::npos)
        << error;
}

}  // namespace
