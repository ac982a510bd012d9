// The Windows forms of the desktop's files: the saved world's store under
// %APPDATA%, and the game's data files read as bytes through wide paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/loadwav.h"
#include "game/draw/asset_setup.h"
#include "platform/image_loading.h"
#include "platform/sdl/saved_world_file.h"

namespace {

// Takes UTF-8. One wide unit per byte plus the terminator is always room enough, as no character
// takes more UTF-16 units than UTF-8 bytes: "ë" is two bytes and one unit.
std::wstring widen(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    // The length -1 makes the call convert and count the terminator too, so it is cut off here. A
    // failed conversion returns 0 and gives an empty string.
    wide.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return wide;
}

// A file that cannot be opened gives the same empty vector as an empty file, so only a comparison
// with non-empty bytes also proves that the file exists.
std::vector<uint8_t> file_bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = _wfopen(widen(path).c_str(), L"rb");
    if (!f) return bytes;
    // The int keeps the byte 0xff, which AWKWARD contains, apart from EOF.
    for (int c; (c = fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    fclose(f);
    return bytes;
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = _wfopen(widen(path).c_str(), L"wb");
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Subfolders, "." and ".." are not counted, and a folder that cannot be searched counts as 0, like
// an empty one.
int files_in(const std::string& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((widen(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

// A scratch folder of this run under the build folder, with a name that
// needs more than one code page (the letters that reached getenv as question
// marks), made APPDATA: wine sets APPDATA to its own profile's folder
// whatever the environment said, so the test names its own.
class WindowsFiles : public ::testing::Test {
   protected:
    // CreateDirectoryW makes one level at a time, so the folders are created from the outside in.
    // Only the last creation is asserted: test_app_data may be there from an earlier run, but root
    // must be new.
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string base = QUILLET_BINARY_DIR "/test_app_data";
        CreateDirectoryW(widen(base).c_str(), nullptr);
        // wine gives process ids again from one run to the next.
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        base += "/" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(now.QuadPart);
        CreateDirectoryW(widen(base).c_str(), nullptr);
        // APPDATA gets the folder above root, so a test that wants root itself there has to set
        // it.
        ASSERT_EQ(_wputenv_s(L"APPDATA", widen(base).c_str()), 0);
        root = base + "\\Zoë Łukasz 日本 " + name;
        ASSERT_TRUE(CreateDirectoryW(widen(root).c_str(), nullptr)) << root;
    }
    std::string root;
    char error[512] = "";
};

// Bytes that text mode would change: CR LF pairs, a lone LF, ^Z and NUL.
const std::vector<uint8_t> AWKWARD = {'Q', 'S', '\r', '\n', 0x1a, 0, '\n', 0xff, '\r'};

TEST_F(WindowsFiles, WritesReplacesAndReadsBackEveryByte) {
    // Neither "deeper" nor "Quillet" exists yet, so the first write has to create both levels.
    const std::string folder = root + "\\deeper\\Quillet";
    ASSERT_TRUE(write_file_atomically(folder.c_str(), SAVED_WORLD_NAME, AWKWARD.data(), AWKWARD.size(), error,
                                      sizeof error))
        << error;
    // rename() refuses an existing target on Windows; every later save replaces.
    std::vector<uint8_t> second = AWKWARD;
    // One byte more than the first save, so content left over from it cannot pass for the second.
    second.push_back('2');
    ASSERT_TRUE(write_file_atomically(folder.c_str(), SAVED_WORLD_NAME, second.data(), second.size(), error,
                                      sizeof error))
        << error;
    const std::string path = folder + "/" + SAVED_WORLD_NAME;
    std::vector<uint8_t> read;
    // The bytes are read by the game's reader and again by file_bytes, so a change made in writing
    // and undone in reading would still show.
    ASSERT_EQ(read_saved_world(path.c_str(), &read, error, sizeof error), SavedWorldRead_Bytes) << error;
    EXPECT_EQ(read, second);
    EXPECT_EQ(file_bytes(path), second);
    EXPECT_EQ(files_in(folder), 1) << "a temporary file was left behind";
}

// A missing file or folder means there is no save yet and is None; something that exists but
// cannot be read as a file is Failed. The text in error is checked for the last call, the NUL
// device.
TEST_F(WindowsFiles, ReadsNothingMissingAndRefusesWhatIsNoFile) {
    std::vector<uint8_t> read;
    EXPECT_EQ(read_saved_world((root + "\\absent.qsav").c_str(), &read, error, sizeof error),
              SavedWorldRead_None);
    EXPECT_EQ(read_saved_world((root + "\\no folder\\absent.qsav").c_str(), &read, error, sizeof error),
              SavedWorldRead_None);
    EXPECT_EQ(read_saved_world(root.c_str(), &read, error, sizeof error), SavedWorldRead_Failed);
    EXPECT_EQ(read_saved_world("NUL", &read, error, sizeof error), SavedWorldRead_Failed);
    EXPECT_STREQ(error, "not a regular file");
}

TEST_F(WindowsFiles, SettingAsideNeverReplacesWhatWasSetAsideBefore) {
    const std::string path = root + "\\" + SAVED_WORLD_NAME, aside = path + ".bad";
    // The two files differ in content, so the checks after the refused move can tell that neither
    // was overwritten or moved.
    write_bytes(path, {'1'});
    ASSERT_EQ(move_to_free_name(path.c_str(), aside.c_str(), error, sizeof error), SavedWorldMove_Moved)
        << error;
    write_bytes(path, {'2'});
    EXPECT_EQ(move_to_free_name(path.c_str(), aside.c_str(), error, sizeof error), SavedWorldMove_Taken);
    EXPECT_EQ(file_bytes(aside), std::vector<uint8_t>{'1'});
    EXPECT_EQ(file_bytes(path), std::vector<uint8_t>{'2'});
    EXPECT_EQ(move_to_free_name((root + "\\absent").c_str(), (root + "\\x").c_str(), error, sizeof error),
              SavedWorldMove_Failed);
}

// One world, one writer: the folder's lock is this process's until released.
TEST_F(WindowsFiles, OneCopyHoldsTheFolderAndLeftoversAreCleared) {
    const std::string folder = root + "\\Quillet";
    // Both claims come from this one process, so the lock must also refuse a second claim by its
    // own holder.
    SavedWorldLock first, second;
    ASSERT_EQ(claim_saved_world_folder(folder.c_str(), &first, error, sizeof error), SavedWorldClaim_Held)
        << error;
    EXPECT_EQ(claim_saved_world_folder(folder.c_str(), &second, error, sizeof error), SavedWorldClaim_Taken);
    release_saved_world_folder(&first);
    EXPECT_EQ(claim_saved_world_folder(folder.c_str(), &second, error, sizeof error), SavedWorldClaim_Held);
    release_saved_world_folder(&second);

    // The test makes no folder itself: write_bytes relies on the claim above having created it.
    write_bytes(folder + "\\world.qsav.a1B2c3D4e5F6.tmp", {'x'});
    write_bytes(folder + "\\world.qsav", {'w'});
    write_bytes(folder + "\\other.qsav.a1B2c3D4e5F6.tmp", {'o'});
    EXPECT_EQ(remove_leftover_temporaries(folder.c_str(), SAVED_WORLD_NAME), 1);
    EXPECT_EQ(file_bytes(folder + "\\world.qsav"), std::vector<uint8_t>{'w'});
    // The lock's file is counted although both claims have been released: releasing does not
    // delete it.
    EXPECT_EQ(files_in(folder), 3) << "the lock, the save and the other file stay";
}

TEST_F(WindowsFiles, TheFolderIsQuilletUnderAppDataWithItsLettersKept) {
    // Copied into a string because the next _wputenv_s may invalidate the pointer _wgetenv
    // returns.
    const std::wstring old = _wgetenv(L"APPDATA");
    ASSERT_EQ(_wputenv_s(L"APPDATA", widen(root).c_str()), 0);
    char folder[4096];
    const bool found = saved_world_folder(folder, sizeof folder, error, sizeof error);
    // Put back before the result is asserted, since a failed ASSERT leaves the test at once.
    _wputenv_s(L"APPDATA", old.c_str());
    ASSERT_TRUE(found) << error;
    EXPECT_EQ(std::string(folder), root + "\\Quillet");
}

// In text mode the PNGs were refused and the WAVs cut short at the first ^Z.
TEST_F(WindowsFiles, EveryDataFileLoadsWholeAlsoFromAFolderOfManyScripts) {
    for (const char* image : ASSET_IMAGE_PATHS) {
        // Each picture is read from its own path and from a copy under root. The copy's name is
        // what follows the last slash, so each listed path must contain one.
        for (const std::string& path : {std::string(image), root + "\\" + (strrchr(image, '/') + 1)}) {
            if (path != image) write_bytes(path, file_bytes(image));
            const char* reason = "";
            LoadedImage loaded = read_image_file(path.c_str(), &reason);
            EXPECT_NE(loaded.pixels, nullptr) << path << ": " << reason;
            EXPECT_GT(loaded.width, 0);
            free_image(loaded);
        }
    }
    for (const char* sound : ASSET_SOUND_PATHS) {
        // Expects a 44-byte header and then two-byte samples: a file of 1044 bytes must give 500.
        const size_t whole = (file_bytes(sound).size() - 44) / 2;
        for (const std::string& path : {std::string(sound), root + "\\" + (strrchr(sound, '/') + 1)}) {
            if (path != sound) write_bytes(path, file_bytes(sound));
            SoundClip clip = read_sound_file(path.c_str(), stdout);
            EXPECT_EQ(clip.sample_count, whole) << path;
            free_sound(clip);
        }
    }
    const char* reason = "";
    EXPECT_EQ(read_image_file(root.c_str(), &reason).pixels, nullptr) << "a folder is no picture";
    EXPECT_EQ(read_image_file("NUL", &reason).pixels, nullptr) << "a device is no picture";
    EXPECT_STREQ(reason, "not a regular file");
}

}  // namespace
