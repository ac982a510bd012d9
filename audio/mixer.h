// The 16-voice software mixer and the audio device it feeds.
#pragma once

#include <cstdint>

#include "platform/game_platform.h"

void open_audio_device();
// Service slot 1: starts the clip on the lowest free voice, or drops it.
void play_sound(const SoundClip* clip);
// SDL's audio callback.
void mix_audio(void* userdata, uint8_t* stream, int len);
