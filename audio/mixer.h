// The 16-voice software mixer and the audio device it feeds.
#pragma once

#include <cstdint>

#include "platform/game_platform.h"

// SDL's 48 kHz stereo 16-bit device in 2048-frame buffers (desktop only).
void open_audio_device();
// Service slot 1: starts the clip on the lowest free voice, or drops it.
void play_sound(const SoundClip* clip);
// SDL's audio callback, and the browser's buffer filler: len bytes of
// interleaved stereo int16.
void mix_audio(void* userdata, uint8_t* stream, int len);
