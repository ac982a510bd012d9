// The 16-voice software mixer and the audio device it feeds: fire-and-forget
// sounds summed at full scale into a signed 16-bit stereo stream, with a hard
// clamp per sample.
//
// No volume, panning, pitch, looping or stopping of single sounds; no locks,
// no allocation and no I/O on the audio thread. The device is opened once and
// never closed. play_sound copies the clip's length and sample address into
// the voice before handing it over, so the audio thread never reads the
// caller's record and never past the samples of the sound it started.
#pragma once

#include <cstdint>

#include "platform/game_platform.h"

void open_audio_device();
// Service slot 1: starts the clip on the lowest free voice, or drops it.
void play_sound(const SoundClip* clip);
// SDL's audio callback.
void mix_audio(void* userdata, uint8_t* stream, int len);
