// The 16-voice software mixer: fire-and-forget sounds summed at full scale
// into a signed 16-bit stereo stream, with a hard clamp per sample.
//
// No volume, panning, pitch, looping or stopping of single sounds; no locks,
// no allocation and no I/O on the audio thread. play_sound copies the clip's
// length and sample address into the voice before handing it over, so the
// audio thread never reads the caller's record and never past the samples of
// the sound it started. The device that pulls the mix is the platform's, opened
// once and never closed: SDL's on the desktop (platform/sdl/sdl_audio_device.h),
// Web Audio in the browser (platform/web/web_audio.h).
#pragma once

#include <cstdint>

#include "platform/game_platform.h"

// The mix's rate and the frames the device pulls at a time, in both builds.
constexpr int MIX_RATE = 48000;
constexpr int MIX_BUFFER_FRAMES = 2048;

// Service slot 1: starts the clip on the lowest free voice, or drops it.
void play_sound(const SoundClip* clip);
// SDL's audio callback, and the browser's buffer filler: len bytes of
// interleaved stereo int16.
void mix_audio(void* userdata, uint8_t* stream, int len);
// Main thread: whether a voice still plays from this sample buffer. False
// means the audio thread is done with it for good (its hand-back of the voice
// came before this look), unless play_sound starts it again.
bool mixer_plays_samples(const int16_t* samples);
