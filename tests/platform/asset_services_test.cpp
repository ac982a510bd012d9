// The image and sound services the game reloads through on F5: what a reload
// replaced is returned, a clip only once no voice plays it, and never while
// the audio thread may still read it.
#include "platform/asset_services.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/mixer_voice.h"
#include "tests/support/png_builder.h"
#include "tests/support/wav_builder.h"

namespace {

size_t heap_in_use() {
    return mallinfo2().uordblks;
}

void free_all_voices() {
    for (MixerVoice& v : mixer::voices) v.clip.store(nullptr);
}

void mix_until_silent() {
    std::vector<int16_t> out(2 * 4096);
    for (int i = 0; i < 64; ++i) mix_audio(nullptr, reinterpret_cast<uint8_t*>(out.data()), 4 * 4096);
}

TEST(AssetServices, ReloadingAnImageFiftyTimesKeepsTheHeapFlat) {
    std::vector<uint8_t> pixels(256 * 256 * 4, 200);
    std::string path = write_temp_png("reload_flat.png", 256, 256, 4, pixels);
    LoadedImage first = serve_image(path.c_str());
    ASSERT_NE(first.pixels, nullptr);
    size_t after_one = heap_in_use();
    LoadedImage latest = first;
    for (int press = 0; press < 50; ++press) latest = serve_image(path.c_str());
    // 256 KiB of pixels a load: fifty kept loads would be 12.5 MiB.
    EXPECT_LT(heap_in_use(), after_one + 64 * 1024);
    EXPECT_EQ(latest.width, 256);
    EXPECT_EQ(latest.pixels[0], 200);
    EXPECT_EQ(latest.pixels[256 * 256 * 4 - 1], 200);

    // A missing file's fallback picture is returned like any other load.
    std::string missing = temp_path("reload_missing.png");
    testing::internal::CaptureStderr();
    serve_image(missing.c_str());
    size_t after_fallback = heap_in_use();
    for (int press = 0; press < 50; ++press) serve_image(missing.c_str());
    testing::internal::GetCapturedStderr();
    EXPECT_LT(heap_in_use(), after_fallback + 16 * 1024);
}

TEST(AssetServices, AReloadedClipWaitsForTheVoiceThatPlaysIt) {
    free_all_voices();
    std::string path = write_temp_file("reload_wait.wav", wav_bytes(std::vector<int16_t>(48000, 7)));
    SoundClip record = serve_sound(path.c_str());
    const int16_t* first = record.samples;
    play_sound(&record);
    record = serve_sound(path.c_str());  // F5 while the first clip plays
    EXPECT_NE(record.samples, first);
    EXPECT_EQ(waiting_sound_count(), 1);
    // The voice goes on reading the first clip's samples, whole.
    std::vector<int16_t> out(2 * 1024);
    mix_audio(nullptr, reinterpret_cast<uint8_t*>(out.data()), 4 * 1024);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2047], 7);

    mix_until_silent();
    record = serve_sound(path.c_str());
    EXPECT_EQ(waiting_sound_count(), 0);
    // A clip no voice plays goes at once, so fifty presses keep the heap flat.
    size_t after_one = heap_in_use();
    for (int press = 0; press < 50; ++press) record = serve_sound(path.c_str());
    EXPECT_EQ(waiting_sound_count(), 0);
    EXPECT_LT(heap_in_use(), after_one + 16 * 1024);
}

TEST(AssetServices, ReloadingSoundsWhileTheAudioThreadMixesIsRaceFree) {
    // As F5 pressed over and over while the jump sounds: the main thread
    // plays the record and reloads it, the second thread runs the callback.
    // ThreadSanitizer (make sanitize) proves the hand-over; AddressSanitizer
    // would catch a voice reading a returned clip. Every sample is 1, so the
    // output never leaves 0..16 unless a voice reads freed memory.
    free_all_voices();
    std::string path = write_temp_file("reload_race.wav", wav_bytes(std::vector<int16_t>(700, 1)));
    SoundClip record = serve_sound(path.c_str());
    std::atomic<bool> stop{false};
    std::atomic<int> bad_samples{0};
    std::thread audio([&] {
        std::vector<int16_t> out(2 * 256);
        while (!stop.load(std::memory_order_relaxed)) {
            mix_audio(nullptr, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size() * 2));
            for (int16_t s : out)
                if (s < 0 || s > MIXER_VOICE_COUNT) bad_samples.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int round = 1; round <= 2000; ++round) {
        play_sound(&record);
        if (round % 3 == 0) record = serve_sound(path.c_str());
        if (round % 64 == 0) std::this_thread::yield();
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(bad_samples.load(), 0);
    EXPECT_LE(waiting_sound_count(), MIXER_VOICE_COUNT);
    mix_until_silent();
    serve_sound(path.c_str());
    EXPECT_EQ(waiting_sound_count(), 0);
}

}  // namespace
