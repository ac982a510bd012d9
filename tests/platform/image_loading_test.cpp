// The image service: the drawn fallback picture, the diagnostics for files it
// cannot use, and what comes back for PNG files of each channel count.
#include "platform/image_loading.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/png_builder.h"
#include "tests/support/wav_builder.h"

namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba pixel_at(const LoadedImage& image, int row, int column) {
    const uint8_t* p = image.pixels + (row * image.width + column) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

TEST(FallbackImage, PixelsFollowTheDrawnPattern) {
    LoadedImage image = make_fallback_image();
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 64);
    ASSERT_NE(image.pixels, nullptr);

    struct Case {
        int row, column;
        Rgba expected;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 0, 255}},
        {0, 1, {0, 2, 2, 255}},
        {63, 0, {175, 250, 175, 255}},
        {10, 20, {29, 59, 72, 255}},
    };
    for (const Case& c : cases) {
        Rgba p = pixel_at(image, c.row, c.column);
        EXPECT_EQ(p.r, c.expected.r) << c.row << "," << c.column;
        EXPECT_EQ(p.g, c.expected.g) << c.row << "," << c.column;
        EXPECT_EQ(p.b, c.expected.b) << c.row << "," << c.column;
        EXPECT_EQ(p.a, c.expected.a) << c.row << "," << c.column;
    }

    Rgba most{0, 0, 0, 0};
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 64; ++c) {
            Rgba p = pixel_at(image, r, c);
            most = Rgba{std::max(most.r, p.r), std::max(most.g, p.g), std::max(most.b, p.b), 0};
            EXPECT_EQ(p.a, 255);
            if (r == c) {
                EXPECT_TRUE(p.r == 0 && p.g == 0 && p.b == 0) << "diagonal at " << r;
            }
        }
    }
    EXPECT_EQ(most.r, 175);
    EXPECT_EQ(most.g, 250);
    EXPECT_EQ(most.b, 178);
    free(image.pixels);
}

std::vector<uint8_t> file_bytes_but_last(const char* path, size_t cut) {
    FILE* f = fopen(path, "rb");
    std::vector<uint8_t> bytes;
    if (!f) return bytes;
    for (int c; (c = fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    fclose(f);
    bytes.resize(bytes.size() > cut ? bytes.size() - cut : 0);
    return bytes;
}

// Every unusable file gives the two lines on standard error and a fresh copy
// of the fallback picture.
TEST(LoadImage, UnusableFilesGiveTheReasonAndTheFallback) {
    std::vector<uint8_t> real_png;
    {
        std::string path = write_temp_png("whole.png", 4, 4, 3, std::vector<uint8_t>(48, 90));
        FILE* f = fopen(path.c_str(), "rb");
        uint8_t buf[4096];
        size_t n = fread(buf, 1, sizeof(buf), f);
        fclose(f);
        real_png.assign(buf, buf + n);
    }
    std::vector<uint8_t> truncated(real_png.begin(), real_png.begin() + 40);
    // A signature and an IHDR chunk, then the chunks given: the decoder
    // would ask for as much memory as an IDAT chunk claims, and copy to a
    // null buffer for an empty first one.
    auto header_then = [](std::vector<uint8_t> chunks) {
        std::vector<uint8_t> bytes = png_header_only(4, 1);
        bytes.resize(8 + 25);
        bytes.insert(bytes.end(), chunks.begin(), chunks.end());
        return bytes;
    };
    std::vector<uint8_t> idat_claims_2gib =
        header_then({0x7f, 0, 0, 0xcb, 'I', 'D', 'A', 'T', 'x', 0xda, 1, 2});
    std::vector<uint8_t> first_idat_empty = header_then(
        {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82});

    struct Case {
        std::string path;
        std::string reason;  // empty: the decoder's own text, whatever it is
    };
    const Case cases[] = {
        {"data/no_such_image.png", "can't fopen"},
        {write_temp_file("text.png", {'h', 'e', 'l', 'l', 'o', '\n'}), "unknown image type"},
        {write_temp_file("empty.png", {}), "unknown image type"},
        {write_temp_file("truncated.png", truncated), "file cut short"},
        // Cut inside its last chunk: the decoder's own text would be empty.
        {write_temp_file("tile_cut_short.png", file_bytes_but_last("data/tile_01.png", 15)),
         "file cut short"},
        // Headers asking for more pixels than any picture of ours needs:
        // refused before anything is allocated for them.
        {write_temp_file("huge.png", png_header_only(8000, 8000)), "image too large"},
        {write_temp_file("wide.png", png_header_only(100000, 1)), "image too large"},
        {write_temp_file("8193_wide.png", png_header_only(8193, 1)), "image too large"},
        {write_temp_file("8193_tall.png", png_header_only(1, 8193)), "image too large"},
        {write_temp_file("zero.png", png_header_only(0, 16)), ""},
        {write_temp_file("idat_claims_2gib.png", idat_claims_2gib), "chunk longer than the file"},
        {write_temp_file("first_idat_empty.png", first_idat_empty), "empty first IDAT chunk"},
        // Only regular files are read: a FIFO would block the start for good.
        {temp_path(""), "not a regular file"},
        {make_temp_fifo("image_fifo.png"), "not a regular file"},
        {"/dev/zero", "not a regular file"},
    };
    LoadedImage fallback = make_fallback_image();
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        LoadedImage image = load_image(c.path.c_str());
        std::string err = testing::internal::GetCapturedStderr();

        std::string first = "Failed to load image: '" + c.path + "'\n   reason: ";
        EXPECT_EQ(err.substr(0, first.size()), first) << c.path;
        if (!c.reason.empty()) {
            EXPECT_EQ(err, first + c.reason + "\n") << c.path;
        }
        EXPECT_EQ(err.back(), '\n');
        EXPECT_GT(err.size(), first.size() + 1) << c.path << ": the reason is empty";
        ASSERT_EQ(image.width, 64) << c.path;
        ASSERT_EQ(image.height, 64) << c.path;
        ASSERT_NE(image.pixels, nullptr) << c.path;
        EXPECT_EQ(memcmp(image.pixels, fallback.pixels, 64 * 64 * 4), 0) << c.path;
        free(image.pixels);
    }
    free(fallback.pixels);
}

// A PNG whose only deflate block has the reserved type 3: the decoder fails
// without setting any reason.
std::vector<uint8_t> png_without_decoder_reason() {
    std::vector<uint8_t> bytes = png_header_only(4, 1);
    bytes.resize(8 + 25);
    const uint8_t chunks[] = {0, 0, 0, 3, 'I', 'D', 'A', 'T', 0x78, 0x01, 0x07, 0,    0,   0,
                              0, 0, 0, 0, 0,   'I', 'E', 'N', 'D',  0xae, 0x42, 0x60, 0x82};
    bytes.insert(bytes.end(), chunks, chunks + sizeof chunks);
    return bytes;
}

std::string reason_printed_for(const std::string& path) {
    testing::internal::CaptureStderr();
    LoadedImage image = load_image(path.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    free(image.pixels);
    size_t at = err.find("   reason: ");
    return at == std::string::npos ? err : err.substr(at + 11);
}

// The decoder's reason lives in a global that only some failures set: each
// load reports its own file's reason, or a text of ours, never an earlier one.
TEST(LoadImage, TheReasonIsThisFilesOwnNeverAnEarlierOne) {
    std::string no_reason = write_temp_file("no_reason.png", png_without_decoder_reason());
    std::string not_png = write_temp_file("not_png.png", {'h', 'e', 'l', 'l', 'o', '\n'});
    EXPECT_EQ(reason_printed_for("data/no_such_image.png"), "can't fopen\n");
    EXPECT_EQ(reason_printed_for(no_reason), "damaged PNG data\n");
    EXPECT_EQ(reason_printed_for(not_png), "unknown image type\n");
    EXPECT_EQ(reason_printed_for(no_reason), "damaged PNG data\n");
}

TEST(LoadImageDeathTest, AFreshProcessPrintsOurReasonWhenTheDecoderHasNone) {
    // The death-test runner starts this test in a process of its own, where
    // the decoder has never failed before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string path = write_temp_file("fresh_no_reason.png", png_without_decoder_reason());
    EXPECT_EXIT(
        {
            LoadedImage image = load_image(path.c_str());
            fflush(stderr);
            exit(image.width == 64 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "   reason: damaged PNG data\n");
}

TEST(LoadImage, AnyChannelCountComesBackAsRgba) {
    // Two pixels side by side; alpha is opaque unless the file has its own.
    struct Case {
        int channels;
        std::vector<uint8_t> file_pixels;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {1, {10, 200}, {10, 10, 10, 255, 200, 200, 200, 255}},
        {2, {10, 128, 200, 0}, {10, 10, 10, 128, 200, 200, 200, 0}},
        {3, {1, 2, 3, 250, 251, 252}, {1, 2, 3, 255, 250, 251, 252, 255}},
        {4, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        std::string path =
            write_temp_png("c" + std::to_string(c.channels) + ".png", 2, 1, c.channels, c.file_pixels);
        testing::internal::CaptureStderr();
        LoadedImage image = load_image(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_EQ(image.width, 2);
        ASSERT_EQ(image.height, 1);
        ASSERT_NE(image.pixels, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + 8), c.expected)
            << c.channels << " channels";
        free(image.pixels);
    }
}

TEST(LoadImage, RowsComeTopFirstAndEveryLoadIsItsOwnBlock) {
    std::vector<uint8_t> pixels = {0, 0, 0, 255, 255, 255};  // grey, 3 wide x 2 high
    std::string path = write_temp_png("rows.png", 3, 2, 1, pixels);
    LoadedImage a = load_image(path.c_str());
    LoadedImage b = load_image(path.c_str());
    ASSERT_NE(a.pixels, nullptr);
    ASSERT_NE(b.pixels, nullptr);
    EXPECT_NE(a.pixels, b.pixels);
    EXPECT_EQ(a.pixels[0], 0);
    EXPECT_EQ(a.pixels[3 * 4], 255);
    EXPECT_EQ(memcmp(a.pixels, b.pixels, 3 * 2 * 4), 0);
    free(a.pixels);
    free(b.pixels);

    LoadedImage f1 = make_fallback_image();
    LoadedImage f2 = make_fallback_image();
    EXPECT_NE(f1.pixels, f2.pixels);
    free(f1.pixels);
    free(f2.pixels);
}

}  // namespace
