// The asset generator's palette pictures, read back by the game's own image
// loader: the PNG writer and its compressor must give exactly the pixels of
// the palette, and the quantiser must keep a picture's look.
#include "tools/asset_generator/palette_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/image_loading.h"

namespace {

// Checks palette pictures in two ways. The PNG tests build an indexed picture, encode it, and
// either load the file back to compare pixels or measure the encoded size. The quantiser tests
// reduce RGBA pixels to a palette and compare the looked-up colours with the source, with no file
// involved.
std::string scratch_png(const char* name) {
    return std::string(QUILLET_BINARY_DIR) + "/palette_image_test_" + name + "_" + std::to_string(getpid()) +
           ".png";
}

LoadedImage write_and_load(const PaletteImage& image, const char* name) {
    std::string path = scratch_png(name);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The file
    // goes once it is loaded; the caller frees the pixels.
    EXPECT_TRUE(write_palette_png(image, path.c_str()));
    LoadedImage loaded = load_image(path.c_str());
    unlink(path.c_str());
    return loaded;
}

// Index rows the compressor must handle: long runs (matches of the longest
// length, far back), short repeats, noise that leaves only literals, and
// an odd size.
PaletteImage mixed_indices(int width, int height, int colours) {
    PaletteImage image = {width, height, {}, {}};
    for (int i = 0; i < colours; ++i) {
        // Green differs for each of up to 256 entries, so a wrong index shows as a wrong colour.
        // Entry 7 is (3, 248, 82, 255), as 7 * 37 = 259 wraps to 3; every third entry has its own
        // number as alpha.
        image.palette.push_back({static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i),
                                 static_cast<uint8_t>(i * 11 + 5),
                                 static_cast<uint8_t>(i % 3 == 0 ? i : 255)});
    }
    // A fixed seed with wrapping unsigned arithmetic gives the same noise on every run.
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // At height 333, rows 0 to 110 are one index, rows 111 to 221 are stripes five pixels
            // wide that shift with each row, and the rest is noise. The noise uses the top byte,
            // since the low bits of such a generator repeat quickly. A one-pixel picture falls in
            // the noise part, where % 1 gives index 0.
            int index = y < height / 3       ? 7 % colours
                        : y < 2 * height / 3 ? (x / 5 + y) % colours
                                             : (seed >> 24) % colours;
            image.indices.push_back(static_cast<uint8_t>(index));
        }
    }
    return image;
}

TEST(PalettePng, TheGamesLoaderReadsEveryPixelOfThePalette) {
    struct Case {
        const char* name;
        int width, height, colours;
    };
    for (Case c : {Case{"wide", 701, 333, 256}, Case{"two_colours", 64, 40, 2}, Case{"one_pixel", 1, 1, 1}}) {
        SCOPED_TRACE(c.name);
        PaletteImage image = mixed_indices(c.width, c.height, c.colours);
        LoadedImage loaded = write_and_load(image, c.name);
        // The sizes must match before the loop, which indexes the loaded pixels by the source
        // picture's count.
        ASSERT_EQ(loaded.width, c.width);
        ASSERT_EQ(loaded.height, c.height);
        int wrong = 0;
        for (size_t i = 0; i < image.indices.size(); ++i) {
            const auto& want = image.palette[image.indices[i]];
            for (int ch = 0; ch < 4; ++ch) wrong += loaded.pixels[4 * i + ch] != want[ch];
        }
        EXPECT_EQ(wrong, 0);
        free_image(loaded);
    }
}

TEST(PalettePng, RepetitiveRowsCompressFar) {
    PaletteImage image = mixed_indices(1024, 512, 256);
    // Overwrites the noise with one run, from pixel 349525 of 524288. The noise starts at row 341,
    // pixel 349184, so 341 noisy pixels remain.
    for (size_t i = 2 * image.indices.size() / 3; i < image.indices.size(); ++i) image.indices[i] = 3;
    // Two thirds runs and stripes: a fraction of the half megabyte of indices.
    EXPECT_LT(encode_palette_png(image).size(), 20000u);
}

// Width and height must be at least 2, or the divisions below are by zero.
std::vector<uint8_t> gradient_rgba(int width, int height) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 255 / (width - 1)),
                                     static_cast<uint8_t>(y * 255 / (height - 1)),
                                     static_cast<uint8_t>((x + y) % 256), 255});
        }
    }
    return rgba;
}

TEST(PaletteQuantiser, FewColoursAreKeptExactly) {
    std::vector<uint8_t> rgba;
    const uint8_t colours[3][4] = {{10, 20, 30, 255}, {200, 100, 0, 128}, {0, 0, 0, 0}};
    // Runs of seven pixels: 0 to 6 take the first colour, 7 to 13 the second, 14 to 20 the third,
    // then again.
    for (int i = 0; i < 300; ++i) rgba.insert(rgba.end(), colours[(i / 7) % 3], colours[(i / 7) % 3] + 4);
    PaletteImage image = quantise_to_palette(rgba, 30, 10, 256, 1.0f);
    ASSERT_LE(image.palette.size(), 3u);
    for (size_t i = 0; i < 300; ++i) {
        for (int ch = 0; ch < 4; ++ch) ASSERT_EQ(image.palette[image.indices[i]][ch], rgba[4 * i + ch]) << i;
    }
}

TEST(PaletteQuantiser, ManyColoursStayCloseOnAverage) {
    const int width = 256, height = 128;
    std::vector<uint8_t> rgba = gradient_rgba(width, height);
    for (float dither : {0.0f, 0.3f}) {
        SCOPED_TRACE(dither);
        PaletteImage image = quantise_to_palette(rgba, width, height, 256, dither);
        EXPECT_EQ(image.palette.size(), 256u);
        double square = 0;
        for (size_t i = 0; i < image.indices.size(); ++i) {
            // Alpha is left out because the source is opaque throughout.
            for (int ch = 0; ch < 3; ++ch) {
                double d = double(image.palette[image.indices[i]][ch]) - rgba[4 * i + ch];
                square += d * d;
            }
        }
        // 32768 colours evenly spread in 256: a few levels off on average.
        double psnr = 10.0 * std::log10(255.0 * 255.0 / (square / (3.0 * width * height)));
        // 30 dB means a mean square error of about 65, or roughly 8 levels per channel.
        EXPECT_GT(psnr, 30.0);
    }
}

}  // namespace
