// The start-up files read ahead on a worker: each call gets what the plain
// loader gives and prints the loader's own lines then, not when the worker
// read the file; a second call, or a path not on the list, is not served.
#include "platform/sdl/asset_read_ahead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/loadwav.h"
#include "platform/image_loading.h"
#include "tests/support/png_builder.h"
#include "tests/support/test_files.h"
#include "tests/support/wav_builder.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

struct Printed {
    std::string out;
    std::string err;
};

template <typename Call>
Printed printed_by(Call call) {
    CaptureStdout();
    CaptureStderr();
    call();
    fflush(stdout);
    Printed p;
    p.out = GetCapturedStdout();
    p.err = GetCapturedStderr();
    return p;
}

std::vector<uint8_t> bytes_of(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool same_image(LoadedImage a, LoadedImage b) {
    return a.width == b.width && a.height == b.height && a.pixels && b.pixels &&
           memcmp(a.pixels, b.pixels, static_cast<size_t>(a.width) * a.height * 4) == 0;
}

TEST(AssetReadAhead, EachCallGetsThePlainLoadWithItsLinesPrintedThen) {
    const std::string tile = read_file(QUILLET_SOURCE_DIR "/data/tile_01.png");
    ASSERT_GT(tile.size(), 15u);
    std::vector<uint8_t> small(4 * 4 * 4, 90);
    const std::string picture = write_temp_png("ahead_picture.png", 4, 4, 4, small);
    // The real tile cut short inside its last chunk, a missing file, a
    // folder, a good sound, a damaged header and a FIFO.
    const std::string cut = write_temp_file("ahead_cut.png", bytes_of(tile.substr(0, tile.size() - 15)));
    const std::string missing = temp_path("ahead_missing.png");
    const std::string folder = temp_path("ahead_folder.png");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string good_wav = write_temp_file("ahead_good.wav", wav_bytes({1, -2, 3, -4}));
    std::vector<uint8_t> damaged = wav_bytes({5, 6});
    put_tag(damaged, 0, "RIFX");
    const std::string bad_wav = write_temp_file("ahead_bad.wav", damaged);
    const std::string fifo_wav = make_temp_fifo("ahead_fifo.wav");

    const char* images[] = {picture.c_str(), cut.c_str(), missing.c_str(), folder.c_str()};
    const char* sounds[] = {good_wav.c_str(), bad_wav.c_str(), fifo_wav.c_str()};
    // What the plain loaders return and print for each, called as the game
    // calls them.
    LoadedImage plain_images[4];
    Printed plain_image_lines[4];
    for (int i = 0; i < 4; ++i)
        plain_image_lines[i] = printed_by([&] { plain_images[i] = load_image(images[i]); });
    SoundClip plain_clips[3];
    Printed plain_sound_lines[3];
    for (int i = 0; i < 3; ++i)
        plain_sound_lines[i] = printed_by([&] { plain_clips[i] = load_sound(sounds[i]); });
    EXPECT_NE(plain_image_lines[1].err.find("   reason: file cut short\n"), std::string::npos);
    EXPECT_NE(plain_sound_lines[1].out.find("Invalid chunk descriptor 'RIFX'"), std::string::npos);
    EXPECT_NE(plain_sound_lines[2].out.find("Not a regular file!"), std::string::npos);

    const GameStartUpFiles list{images, 4, sounds, 3};
    // The worker reads every file and prints nothing of its own.
    Printed while_reading = printed_by([&] {
        start_asset_read_ahead(&list);
        SoundClip last;
        ASSERT_TRUE(take_read_ahead_sound(sounds[2], &last));
    });
    EXPECT_EQ(while_reading.out, plain_sound_lines[2].out);
    EXPECT_EQ(while_reading.err, plain_sound_lines[2].err);

    // Every file is changed now: what the calls get was read before.
    std::vector<uint8_t> other(2 * 2 * 4, 10);
    write_temp_png("ahead_picture.png", 2, 2, 4, other);
    write_temp_file("ahead_cut.png", bytes_of(tile));
    write_temp_file("ahead_bad.wav", wav_bytes({7, 8, 9}));

    for (int i = 0; i < 4; ++i) {
        LoadedImage got = {};
        Printed lines = printed_by([&] { ASSERT_TRUE(take_read_ahead_image(images[i], &got)); });
        EXPECT_EQ(lines.out, plain_image_lines[i].out) << images[i];
        EXPECT_EQ(lines.err, plain_image_lines[i].err) << images[i];
        EXPECT_TRUE(same_image(got, plain_images[i])) << images[i];
        EXPECT_NE(got.pixels, plain_images[i].pixels);
        free_image(got);
    }
    for (int i = 0; i < 2; ++i) {
        SoundClip got = {};
        Printed lines = printed_by([&] { ASSERT_TRUE(take_read_ahead_sound(sounds[i], &got)); });
        EXPECT_EQ(lines.out, plain_sound_lines[i].out) << sounds[i];
        EXPECT_EQ(lines.err, plain_sound_lines[i].err) << sounds[i];
        ASSERT_EQ(got.sample_count, plain_clips[i].sample_count);
        if (got.sample_count > 0) {
            EXPECT_EQ(memcmp(got.samples, plain_clips[i].samples, got.sample_count * 2), 0);
        }
        free_sound(got);
    }

    // Handed over once: a reload, a path of the other kind or a path not on
    // the list is the caller's to load, and prints nothing here.
    Printed refused = printed_by([&] {
        LoadedImage image;
        SoundClip clip;
        EXPECT_FALSE(take_read_ahead_image(images[0], &image));
        EXPECT_FALSE(take_read_ahead_sound(sounds[0], &clip));
        EXPECT_FALSE(take_read_ahead_image(sounds[1], &image));
        EXPECT_FALSE(take_read_ahead_image("data/not_on_the_list.png", &image));
    });
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "");
    LoadedImage reloaded = load_image(images[0]);
    EXPECT_EQ(reloaded.width, 2);
    free_image(reloaded);
    for (LoadedImage image : plain_images) free_image(image);
    for (SoundClip clip : plain_clips) free_sound(clip);
}

}  // namespace
