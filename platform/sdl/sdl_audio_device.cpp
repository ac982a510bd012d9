// The desktop's audio device; see sdl_audio_device.h.
#include "platform/sdl/sdl_audio_device.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "audio/mixer.h"

void open_audio_device() {
    SDL_AudioSpec requested;
    memset(&requested, 0, sizeof(requested));
    requested.freq = MIX_RATE;
    requested.format = AUDIO_S16LSB;
    requested.channels = 2;
    requested.samples = MIX_BUFFER_FRAMES;
    requested.callback = mix_audio;
    requested.userdata = nullptr;
    // No obtained spec: SDL then allows no change and converts whatever the
    // device wants (WASAPI grants float32) from the mixer's int16 itself.
    if (SDL_OpenAudio(&requested, nullptr) < 0) fprintf(stderr, "Failed to open audio: %s\n", SDL_GetError());
}
