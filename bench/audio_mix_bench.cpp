// Audio: one 2048-frame mix_audio callback with all 16 voices busy, the most
// work the mixer can be given, against the 42.7 ms of sound the callback
// produces at 48 kHz.
//
// The voices play one shared clip of loud noise, long enough for 64
// callbacks; whenever they run out (all at once, as they start together)
// they are started again outside the timed region.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "audio/mixer.h"
#include "audio/mixer_voice.h"

namespace {

constexpr int FRAMES_PER_CALLBACK = MIX_BUFFER_FRAMES;
constexpr int CALLBACKS_PER_CLIP = 64;
constexpr int VOICES = MIXER_VOICE_COUNT;

void start_all_voices(const SoundClip* clip) {
    for (int v = 0; v < VOICES; ++v) play_sound(clip);
}

void BM_MixCallback16Voices(benchmark::State& state) {
    static std::vector<int16_t> samples = [] {
        std::vector<int16_t> s((size_t)FRAMES_PER_CALLBACK * CALLBACKS_PER_CLIP);
        uint32_t x = 12345;
        for (int16_t& v : s) {
            x = x * 1664525u + 1013904223u;
            v = (int16_t)(x >> 16);
        }
        return s;
    }();
    static SoundClip clip = {(uint32_t)samples.size(), samples.data()};
    std::vector<uint8_t> stream((size_t)FRAMES_PER_CALLBACK * 4);
    start_all_voices(&clip);
    int calls = 0;
    for (auto _ : state) {
        mix_audio(nullptr, stream.data(), (int)stream.size());
        benchmark::DoNotOptimize(stream.data());
        if (++calls == CALLBACKS_PER_CLIP) {
            state.PauseTiming();
            start_all_voices(&clip);
            calls = 0;
            state.ResumeTiming();
        }
    }
    state.counters["ns_per_output_frame"] = benchmark::Counter(
        FRAMES_PER_CALLBACK, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_MixCallback16Voices)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
