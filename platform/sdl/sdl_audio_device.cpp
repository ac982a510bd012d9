// The desktop's audio device; see sdl_audio_device.h.
#include "platform/sdl/sdl_audio_device.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "audio/mixer.h"
#include "platform/sound_settings.h"

namespace {

// Set on the main thread, read by the audio thread once a buffer.
std::atomic<int32_t> device_gain{65536};

void mix_with_gain(void* userdata, uint8_t* stream, int len) {
    mix_audio(userdata, stream, len);
    apply_sound_gain(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / sizeof(int16_t),
                     device_gain.load(std::memory_order_relaxed));
}

}  // namespace

void set_audio_device_gain(int32_t gain) {
    device_gain.store(gain, std::memory_order_relaxed);
}

void open_audio_device() {
    SDL_AudioSpec requested;
    memset(&requested, 0, sizeof(requested));
    requested.freq = MIX_RATE;
    requested.format = AUDIO_S16LSB;
    requested.channels = 2;
    requested.samples = MIX_BUFFER_FRAMES;
    requested.callback = mix_with_gain;
    requested.userdata = nullptr;
    // No obtained spec: SDL then allows no change and converts whatever the
    // device wants (WASAPI grants float32) from the mixer's int16 itself.
    if (SDL_OpenAudio(&requested, nullptr) < 0) fprintf(stderr, "Failed to open audio: %s\n", SDL_GetError());
}
