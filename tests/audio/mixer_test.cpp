// The mixer: voices taken and freed, full-scale summing with the clamp, odd
// buffer lengths, and clips rewritten while the audio thread plays them.
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

#include "audio/mixer_voice.h"

// A test below asks malloc for far more memory than exists; under the
// sanitizers that must come back as null, as it does from the C library.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
extern "C" const char* __tsan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

class Mixer : public testing::Test {
   protected:
    void SetUp() override {
        for (MixerVoice& v : mixer::voices) v.clip.store(nullptr);
    }

    // One callback of `frames` stereo frames; returns the interleaved samples.
    std::vector<int16_t> mix(uint32_t frames) {
        std::vector<int16_t> out(frames * 2, 0x5555);
        mix_audio(nullptr, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(frames * 4));
        return out;
    }

    int busy_voices() {
        int n = 0;
        for (MixerVoice& v : mixer::voices) n += v.clip.load() != nullptr;
        return n;
    }
};

TEST_F(Mixer, AVoiceIsFreedByTheCallbackThatPlaysItsLastSample) {
    const uint32_t n = 64;
    for (uint32_t length : {n, n + 1}) {
        SCOPED_TRACE(length);
        std::vector<int16_t> samples(length);
        for (uint32_t i = 0; i < length; ++i) samples[i] = static_cast<int16_t>(i + 1);
        SoundClip clip{length, samples.data()};
        play_sound(&clip);
        EXPECT_EQ(mixer::voices[0].clip.load(), &clip);

        std::vector<int16_t> out = mix(n);
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_EQ(out[2 * i], static_cast<int16_t>(i + 1));
            ASSERT_EQ(out[2 * i + 1], static_cast<int16_t>(i + 1));
        }
        if (length == n) {
            EXPECT_EQ(busy_voices(), 0);
            continue;
        }
        EXPECT_EQ(busy_voices(), 1);
        out = mix(n);
        EXPECT_EQ(out[0], static_cast<int16_t>(n + 1));
        EXPECT_EQ(out[1], static_cast<int16_t>(n + 1));
        for (uint32_t i = 2; i < 2 * n; ++i) ASSERT_EQ(out[i], 0);
        EXPECT_EQ(busy_voices(), 0);
    }
}

TEST_F(Mixer, VoicesSumAtFullScaleAndClampPerSample) {
    struct Case {
        int16_t a, b;
        int16_t expected;
    };
    const Case cases[] = {
        {32767, 32767, 32767}, {-32768, -32768, -32768}, {1000, -3000, -2000}, {20000, 12767, 32767}};
    for (const Case& c : cases) {
        std::vector<int16_t> sa(4, c.a), sb(4, c.b);
        SoundClip ca{4, sa.data()}, cb{4, sb.data()};
        play_sound(&ca);
        play_sound(&cb);
        std::vector<int16_t> out = mix(4);
        for (int16_t s : out) ASSERT_EQ(s, c.expected) << c.a << " + " << c.b;
    }
}

TEST_F(Mixer, TheSameClipStartedTwicePlaysOnTwoVoices) {
    std::vector<int16_t> samples = {100, -200, 300};
    SoundClip clip{3, samples.data()};
    play_sound(&clip);
    play_sound(&clip);
    EXPECT_EQ(mixer::voices[0].clip.load(), &clip);
    EXPECT_EQ(mixer::voices[1].clip.load(), &clip);
    std::vector<int16_t> out = mix(4);
    EXPECT_EQ(out, (std::vector<int16_t>{200, 200, -400, -400, 600, 600, 0, 0}));
}

TEST_F(Mixer, TheSeventeenthSoundIsDroppedAndTheLowestFreeVoiceTakenNext) {
    // Voice 5 holds a one-sample clip, every other voice two samples.
    std::vector<int16_t> one = {1}, two = {1, 1};
    SoundClip short_clip{1, one.data()}, long_clip{2, two.data()};
    std::vector<SoundClip> clips(16, long_clip);
    clips[5] = short_clip;
    for (SoundClip& c : clips) play_sound(&c);
    SoundClip extra{2, two.data()};
    testing::internal::CaptureStdout();
    play_sound(&extra);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (int v = 0; v < 16; ++v) EXPECT_EQ(mixer::voices[v].clip.load(), &clips[v]);

    mix(1);
    EXPECT_EQ(mixer::voices[5].clip.load(), nullptr);
    EXPECT_EQ(busy_voices(), 15);
    play_sound(&extra);
    EXPECT_EQ(mixer::voices[5].clip.load(), &extra);
    EXPECT_EQ(mixer::voices[5].position, 0u);
}

TEST_F(Mixer, EmptyClipsAreRefusedWithoutTouchingAVoice) {
    std::vector<int16_t> s = {1};
    const SoundClip cases[] = {{0, nullptr}, {0, s.data()}, {5, nullptr}};
    for (const SoundClip& c : cases) {
        testing::internal::CaptureStdout();
        play_sound(&c);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Not playing audio chunk: no samples\n");
        EXPECT_EQ(busy_voices(), 0);
    }
}

TEST_F(Mixer, BytesBeyondTheLastWholeFrameStayZero) {
    std::vector<int16_t> samples = {7, 7, 7, 7};
    SoundClip clip{4, samples.data()};
    for (int len : {14, 15, 13, 3}) {
        SCOPED_TRACE(len);
        for (MixerVoice& v : mixer::voices) v.clip.store(nullptr);
        play_sound(&clip);
        std::vector<uint8_t> stream(len, 0xAB);
        mix_audio(nullptr, stream.data(), len);
        int frames = len / 4;
        for (int i = 0; i < frames * 2; ++i) {
            int16_t s;
            memcpy(&s, &stream[2 * i], 2);
            ASSERT_EQ(s, 7);
        }
        for (int i = frames * 4; i < len; ++i) ASSERT_EQ(stream[i], 0);
        EXPECT_EQ(mixer::voices[0].position, static_cast<uint32_t>(frames));
    }
}

TEST_F(Mixer, ABufferLargerThanRequestedIsMixedWhole) {
    // Devices may grant more frames per callback than the 2048 asked for.
    const uint32_t frames = 6000;
    std::vector<int16_t> ramp(5000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i % 30000);
    SoundClip clip{static_cast<uint32_t>(ramp.size()), ramp.data()};
    play_sound(&clip);
    std::vector<int16_t> out = mix(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        int16_t expected = i < ramp.size() ? ramp[i] : 0;
        ASSERT_EQ(out[2 * i], expected) << i;
        ASSERT_EQ(out[2 * i + 1], expected) << i;
    }
    EXPECT_EQ(busy_voices(), 0);
}

TEST_F(Mixer, ARewrittenClipDoesNotChangeTheSoundAlreadyPlaying) {
    // An asset reload replaces the record with a shorter clip in a new buffer
    // while a voice plays it: the voice ends the sound it began, reading only
    // the samples of that sound.
    std::vector<int16_t> old_samples(10, 3);
    std::vector<int16_t> new_samples(2, -5);
    SoundClip record{10, old_samples.data()};
    play_sound(&record);
    mix(4);
    record = SoundClip{2, new_samples.data()};

    std::vector<int16_t> out = mix(8);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[2 * i], 3) << i;
    EXPECT_EQ(out[12], 0);
    EXPECT_EQ(busy_voices(), 0);

    play_sound(&record);
    out = mix(4);
    EXPECT_EQ(out, (std::vector<int16_t>{-5, -5, -5, -5, 0, 0, 0, 0}));
}

TEST_F(Mixer, ReloadingWhileTheAudioThreadMixesIsRaceFree) {
    // The main thread plays two records and keeps rewriting them with clips
    // of other lengths, as F5 does, while a second thread runs the callback.
    // Every sample is 1, so any output beyond 16 voices' worth would show a
    // torn read; ThreadSanitizer and AddressSanitizer watch the rest.
    std::deque<std::vector<int16_t>> buffers;  // never freed while playing
    SoundClip records[2] = {};
    auto reload = [&](int round) {
        for (int r = 0; r < 2; ++r) {
            buffers.emplace_back(1 + (round * 37 + r * 11) % 400, 1);
            records[r] = SoundClip{static_cast<uint32_t>(buffers.back().size()), buffers.back().data()};
        }
    };
    reload(0);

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
    testing::internal::CaptureStdout();
    for (int round = 1; round <= 3000; ++round) {
        play_sound(&records[round % 2]);
        if (round % 3 == 0) reload(round);
        if (round % 64 == 0) std::this_thread::yield();
    }
    stop.store(true);
    audio.join();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(bad_samples.load(), 0);

    // Afterwards every voice drains within a clip's length.
    for (int i = 0; i < 4 && busy_voices() > 0; ++i) mix(256);
    EXPECT_EQ(busy_voices(), 0);
}

}  // namespace
