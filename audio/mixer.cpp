// The 16-voice software mixer; see mixer.h.
#include "audio/mixer.h"

#include <cstdio>
#include <cstring>

#include "audio/mixer_voice.h"

MixerVoice mixer::voices[MIXER_VOICE_COUNT];

void play_sound(const SoundClip* clip) {
    if (clip->sample_count == 0 || clip->samples == nullptr) {
        puts("Not playing audio chunk: no samples");
        return;
    }
    for (MixerVoice& voice : mixer::voices) {
        if (voice.clip.load(std::memory_order_acquire) != nullptr) continue;
        voice.position = 0;
        voice.sample_count = clip->sample_count;
        voice.samples = clip->samples;
        voice.clip.store(clip, std::memory_order_release);
        return;
    }
    // Every voice busy: the sound is dropped.
}

void mix_audio(void* userdata, uint8_t* stream, int len) {
    (void)userdata;
    if (len <= 0) return;
    memset(stream, 0, static_cast<size_t>(len));
    const uint32_t n = static_cast<uint32_t>(len) / 4;

    // Which voices play in this buffer, from where and how far: decided once,
    // positions stored before any sample is mixed.
    const int16_t* samples[MIXER_VOICE_COUNT];
    uint32_t start[MIXER_VOICE_COUNT];
    uint32_t take[MIXER_VOICE_COUNT];
    bool ends[MIXER_VOICE_COUNT];
    for (int v = 0; v < MIXER_VOICE_COUNT; ++v) {
        MixerVoice& voice = mixer::voices[v];
        take[v] = 0;
        ends[v] = false;
        samples[v] = nullptr;
        if (voice.clip.load(std::memory_order_acquire) == nullptr) continue;
        uint32_t p = voice.position;
        uint32_t remaining = voice.sample_count >= p ? voice.sample_count - p : 0;
        uint32_t t = remaining < n ? remaining : n;
        voice.position = p + t;
        samples[v] = voice.samples;
        start[v] = p;
        take[v] = t;
        ends[v] = t == remaining;
    }

    // The accumulator lives on the stack in fixed-size pieces, so a device
    // that grants larger buffers than asked cannot overrun the audio thread's
    // small stack.
    constexpr uint32_t PIECE_FRAMES = 1024;
    int32_t acc[PIECE_FRAMES][2];
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    for (uint32_t first = 0; first < n; first += PIECE_FRAMES) {
        uint32_t count = n - first < PIECE_FRAMES ? n - first : PIECE_FRAMES;
        memset(acc, 0, sizeof(acc[0]) * count);
        for (int v = 0; v < MIXER_VOICE_COUNT; ++v) {
            if (take[v] <= first) continue;
            uint32_t last = take[v] - first < count ? take[v] - first : count;
            const int16_t* src = samples[v] + start[v] + first;
            for (uint32_t i = 0; i < last; ++i) {
                acc[i][0] += src[i];
                acc[i][1] += src[i];
            }
        }
        for (uint32_t i = 0; i < count; ++i) {
            for (int ch = 0; ch < 2; ++ch) {
                int32_t s = acc[i][ch];
                if (s < -32768) s = -32768;
                if (s > 32767) s = 32767;
                int16_t sample = static_cast<int16_t>(s);
                memcpy(&out[(first + i) * 2 + ch], &sample, sizeof(sample));
            }
        }
    }

    // Hand finished voices back only after their last use.
    for (int v = 0; v < MIXER_VOICE_COUNT; ++v) {
        if (ends[v]) mixer::voices[v].clip.store(nullptr, std::memory_order_release);
    }
}

bool mixer_plays_samples(const int16_t* samples) {
    // Only play_sound writes a voice's samples, on this thread, so reading
    // them needs no ordering; the acquire load of the clip pairs with the
    // mixer's release of the voice after its last read of the buffer.
    for (const MixerVoice& voice : mixer::voices) {
        if (voice.clip.load(std::memory_order_acquire) != nullptr && voice.samples == samples) return true;
    }
    return false;
}
