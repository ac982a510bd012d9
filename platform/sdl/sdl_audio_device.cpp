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
    SDL_AudioSpec granted;
    memset(&granted, 0, sizeof(granted));

    if (SDL_OpenAudio(&requested, &granted) < 0) {
        fprintf(stderr, "Failed to open audio: %s\n", SDL_GetError());
        return;
    }
    if (granted.format != requested.format) fprintf(stderr, "We didn't get i16 audio format.\n");
}
