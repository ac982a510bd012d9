// The WAV loader: each rejected check with its exact diagnostic, the files it
// accepts, and streams that cannot be measured, allocated or read in full.
#include "audio/loadwav.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/mixer.h"
#include "tests/support/wav_builder.h"

namespace {

struct Diagnostic {
    std::string file;
    int line;
    std::string errno_text;
    std::string message;
};

// Splits one red-tagged loader line into its parts; fails the test when the
// output is not exactly one such line followed by an empty line.
Diagnostic parse_diagnostic(const std::string& out) {
    const std::string tag = "\x1b[0;31mERR:\x1b[0m (";
    const std::string errno_label = ": errno: ";
    size_t errno_at = out.find(errno_label);
    size_t close_at = out.find(") ", errno_at == std::string::npos ? 0 : errno_at);
    size_t line_at = out.rfind(':', errno_at == std::string::npos ? 0 : errno_at - 1);
    bool shaped = out.compare(0, tag.size(), tag) == 0 && errno_at != std::string::npos &&
                  close_at != std::string::npos && line_at != std::string::npos && line_at > tag.size() &&
                  out.size() >= 2 && out.compare(out.size() - 2, 2, "\n\n") == 0 &&
                  out.find('\n') == out.size() - 2;
    std::string digits = shaped ? out.substr(line_at + 1, errno_at - line_at - 1) : "";
    if (!shaped || digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        ADD_FAILURE() << "not a loader diagnostic: '" << out << "'";
        return Diagnostic{};
    }
    return Diagnostic{out.substr(tag.size(), line_at - tag.size()), std::stoi(digits),
                      out.substr(errno_at + errno_label.size(), close_at - errno_at - errno_label.size()),
                      out.substr(close_at + 2, out.size() - 2 - close_at - 2)};
}

struct LoadResult {
    WavHeader* wav;
    std::string out;
    int errno_after;
};

LoadResult load_bytes(const std::vector<uint8_t>& bytes) {
    std::string path = write_temp_file("case.wav", bytes);
    FILE* f = fopen(path.c_str(), "rb");
    testing::internal::CaptureStdout();
    WavHeader* wav = load_wav(f);
    int errno_after = errno;
    std::string out = testing::internal::GetCapturedStdout();
    fclose(f);
    return LoadResult{wav, out, errno_after};
}

std::vector<uint8_t> with_list_chunk() {
    // fmt, then a LIST chunk, then data: a common layout the loader refuses.
    std::vector<uint8_t> b = wav_bytes({1, 2});
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    b.insert(b.begin() + 36, list.begin(), list.end());
    put_u32(b, 4, static_cast<uint32_t>(b.size() - 8));
    return b;
}

std::vector<uint8_t> with_trailing_chunk(bool riff_size_covers_it) {
    std::vector<uint8_t> b = wav_bytes({1, 2});
    std::vector<uint8_t> extra = {'i', 'd', '3', ' ', 2, 0, 0, 0, 0, 0};
    b.insert(b.end(), extra.begin(), extra.end());
    if (riff_size_covers_it) put_u32(b, 4, static_cast<uint32_t>(b.size() - 8));
    return b;
}

template <typename F>
std::vector<uint8_t> edited(std::vector<uint8_t> b, F edit) {
    edit(b);
    return b;
}

TEST(LoadWav, EachCheckRejectsWithItsMessageInOrder) {
    const std::vector<uint8_t> good = wav_bytes({100, -100});  // 48 bytes
    struct Case {
        int check;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    const Case cases[] = {
        {1, std::vector<uint8_t>(good.begin(), good.begin() + 43),
         "File is too small to contain a valid WAVE header!"},
        {2, edited(good, [](auto& b) { put_tag(b, 0, "RIFX"); }),
         "Invalid chunk descriptor 'RIFX' where 'RIFF' was expected!"},
        {3, edited(good, [](auto& b) { put_u32(b, 4, 1000); }),
         "Invalid chunk_size '1000' where '40' was expected!"},
        {3, edited(good, [](auto& b) { put_u32(b, 4, 0xFFFFFFF0u); }),
         "Invalid chunk_size '-16' where '40' was expected!"},
        {3, with_trailing_chunk(false), "Invalid chunk_size '40' where '50' was expected!"},
        {4, edited(good, [](auto& b) { put_tag(b, 8, "AVI "); }),
         "Invalid format 'AVI ' where 'WAVE' was expected!"},
        {5, edited(good, [](auto& b) { put_tag(b, 12, "junk"); }),
         "Invalid subchunk id 'junk' where 'fmt ' was expected!"},
        {6, edited(good, [](auto& b) { put_u32(b, 16, 40); }),
         "Invalid subchunk size '40' where '16' was expected, this file might not contain PCM encoded data!"},
        {7, edited(good, [](auto& b) { put_u16(b, 20, 3); }),
         "Invalid audio format '3' only '1 (PCM)' is supported!"},
        {7, edited(good, [](auto& b) { put_u16(b, 20, 0xFFFE); }),
         "Invalid audio format '-2' only '1 (PCM)' is supported!"},
        {8, with_list_chunk(), "Invalid subchunk id 'LIST' where 'data' was expected!"},
        {9, edited(good, [](auto& b) { put_u32(b, 40, 2); }),
         "Invalid subchunk size '2' where '4' was expected!"},
        {9, with_trailing_chunk(true), "Invalid subchunk size '4' where '14' was expected!"},
    };
    int line_of_check[10] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE("check " + std::to_string(c.check) + ": " + c.message);
        errno = 0;
        LoadResult r = load_bytes(c.bytes);
        EXPECT_EQ(r.wav, nullptr);
        Diagnostic d = parse_diagnostic(r.out);
        EXPECT_EQ(d.message, c.message);
        EXPECT_EQ(d.errno_text, "None");
        EXPECT_EQ(r.errno_after, 0);
        // The place printed is the loader's own source, and each check has a
        // line of its own, later checks further down.
        const std::string suffix = "audio/loadwav.cpp";
        EXPECT_TRUE(d.file.size() >= suffix.size() &&
                    d.file.compare(d.file.size() - suffix.size(), suffix.size(), suffix) == 0)
            << d.file;
        if (line_of_check[c.check] == 0) line_of_check[c.check] = d.line;
        EXPECT_EQ(line_of_check[c.check], d.line);
        if (c.check > 1) {
            EXPECT_GT(d.line, line_of_check[c.check - 1]);
        }
    }
}

// An errno left by earlier, unrelated calls is not the loader's failure: the
// line names only what went wrong inside the loader, and errno is left clear.
TEST(LoadWav, AnEarlierErrnoIsNotReportedAndErrnoIsLeftClear) {
    std::vector<uint8_t> b = wav_bytes({1});
    put_tag(b, 0, "RIFX");
    std::string path = write_temp_file("errno.wav", b);
    FILE* f = fopen(path.c_str(), "rb");
    errno = EAGAIN;
    testing::internal::CaptureStdout();
    WavHeader* wav = load_wav(f);
    std::string out = testing::internal::GetCapturedStdout();
    int after = errno;
    fclose(f);
    EXPECT_EQ(wav, nullptr);
    Diagnostic d = parse_diagnostic(out);
    EXPECT_EQ(d.errno_text, "None");
    EXPECT_EQ(d.message, "Invalid chunk descriptor 'RIFX' where 'RIFF' was expected!");
    EXPECT_EQ(after, 0);
    // The file is named by its path in the repository, not by the build
    // machine's absolute one (a compiler cache may still hand it over as
    // relative to the build folder).
    EXPECT_TRUE(d.file == "audio/loadwav.cpp" || d.file == "../audio/loadwav.cpp") << d.file;
}

TEST(LoadWav, AcceptsCanonicalFilesWhateverTheFormatFieldsSay) {
    // Mono, stereo (both channels counted), 8-bit (bytes taken pairwise) and
    // an odd data size (the last byte never played) all load as they are.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t sample_count;
        std::vector<int16_t> samples;
    };
    const Case cases[] = {
        {"mono", wav_bytes({1, -2, 32767}), 3, {1, -2, 32767}},
        {"stereo", wav_bytes({5, 6, 7, 8}, 2), 4, {5, 6, 7, 8}},
        {"8-bit", edited(wav_bytes({0x0201}), [](auto& b) { put_u16(b, 34, 8); }), 1, {0x0201}},
        {"odd size",
         edited(wav_bytes({9, 10, 11}),
                [](auto& b) {
                    b.pop_back();
                    put_u32(b, 4, static_cast<uint32_t>(b.size() - 8));
                    put_u32(b, 40, 5);
                }),
         2,
         {9, 10}},
    };
    for (const Case& c : cases) {
        std::string path = write_temp_file(std::string(c.name) + ".wav", c.bytes);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        SoundClip clip = load_sound(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
        ASSERT_EQ(clip.sample_count, c.sample_count) << c.name;
        ASSERT_NE(clip.samples, nullptr);
        EXPECT_EQ(std::vector<int16_t>(clip.samples, clip.samples + clip.sample_count), c.samples) << c.name;
        // The clip's samples sit right behind the header of one heap block.
        free(reinterpret_cast<uint8_t*>(clip.samples) - 44);
    }
}

TEST(LoadWav, AHeaderWithNoDataIsAnEmptyClipThatIsNotPlayed) {
    std::string path = write_temp_file("empty.wav", wav_bytes({}));
    SoundClip clip = load_sound(path.c_str());
    EXPECT_EQ(clip.sample_count, 0u);
    ASSERT_NE(clip.samples, nullptr);
    testing::internal::CaptureStdout();
    play_sound(&clip);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not playing audio chunk: no samples\n");
    free(reinterpret_cast<uint8_t*>(clip.samples) - 44);
}

// Streams that lie about their size or cannot be measured: the loader rejects
// them with a diagnostic of the same shape and never looks at unread bytes.
TEST(LoadWav, RejectsStreamsItCannotMeasureAllocateOrReadWhole) {
    const std::vector<uint8_t> good = wav_bytes(std::vector<int16_t>(28, 7));  // 100 bytes
    struct Case {
        const char* name;
        FILE* stream;
        std::string message;
    };
    const Case cases[] = {
        {"short read", open_misreporting_stream(good, 160), "Read '100' bytes where '160' were expected!"},
        // Refused by its size before anything is allocated for it.
        {"enormous", open_misreporting_stream(good, 1l << 62),
         "File of '4611686018427387904' bytes is larger than the '67108864' bytes a sound may have!"},
        {"just above the limit", open_misreporting_stream(good, 64l * 1024 * 1024 + 1),
         "File of '67108865' bytes is larger than the '67108864' bytes a sound may have!"},
        {"at the limit", open_misreporting_stream(good, 64l * 1024 * 1024),
         "Read '100' bytes where '67108864' were expected!"},
        // A stream of a descriptor must be a regular file.
        {"pipe", open_pipe_stream(good), "Not a regular file!"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.stream, nullptr) << c.name;
        errno = 0;
        testing::internal::CaptureStdout();
        WavHeader* wav = load_wav(c.stream);
        int after = errno;
        std::string out = testing::internal::GetCapturedStdout();
        fclose(c.stream);
        EXPECT_EQ(wav, nullptr) << c.name;
        EXPECT_EQ(parse_diagnostic(out).message, c.message) << c.name;
        EXPECT_EQ(after, 0) << c.name;
    }
}

TEST(LoadWav, AStreamNotAtItsStartIsReadShortAndRejected) {
    std::string path = write_temp_file("offset.wav", wav_bytes({1, 2, 3}));
    FILE* f = fopen(path.c_str(), "rb");
    fseek(f, 4, SEEK_SET);
    testing::internal::CaptureStdout();
    EXPECT_EQ(load_wav(f), nullptr);
    EXPECT_EQ(parse_diagnostic(testing::internal::GetCapturedStdout()).message,
              "Read '46' bytes where '50' were expected!");
    fclose(f);
}

TEST(LoadWavDeathTest, ANullStreamIsAnAssertion) {
    // Other tests of this program start threads; re-run the program for the death.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(load_wav(nullptr), "file != NULL");
}

TEST(LoadSound, FailuresPrintTheLoaderLineThenTheServiceLine) {
    std::vector<uint8_t> b = wav_bytes({1});
    put_u16(b, 20, 3);
    std::string rejected = write_temp_file("float.wav", b);
    // A valid header in front of 2 GiB that take no disk space: refused by
    // its size, without a byte of it read.
    std::string huge = write_temp_file("huge.wav", wav_bytes({1}));
    ASSERT_EQ(truncate(huge.c_str(), 2l << 30), 0);

    struct Case {
        std::string path;
        std::string loader_message;  // empty: the loader is not reached
    };
    const Case cases[] = {
        {"data/no_such_sound.wav", ""},
        {rejected, "Invalid audio format '3' only '1 (PCM)' is supported!"},
        // Opened without blocking and refused: nothing is read from these.
        {temp_path(""), "Not a regular file!"},
        {make_temp_fifo("sound_fifo.wav"), "Not a regular file!"},
        {"/dev/zero", "Not a regular file!"},
        {huge, "File of '2147483648' bytes is larger than the '67108864' bytes a sound may have!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        errno = EAGAIN;  // left over from somewhere else
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        SoundClip clip = load_sound(c.path.c_str());
        std::string err = testing::internal::GetCapturedStderr();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(clip.sample_count, 0u);
        EXPECT_EQ(clip.samples, nullptr);
        EXPECT_EQ(err, "Failed to load audio: '" + c.path + "'\n");
        if (c.loader_message.empty()) {
            EXPECT_EQ(out, "");
        } else {
            Diagnostic d = parse_diagnostic(out);
            EXPECT_EQ(d.message, c.loader_message);
            EXPECT_EQ(d.errno_text, "None");
        }
    }
}

}  // namespace
