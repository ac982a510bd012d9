// The desktop's audio device: SDL's MIX_RATE stereo 16-bit output in
// MIX_BUFFER_FRAMES buffers, pulling the mixer's mix_audio (audio/mixer.h) on
// SDL's audio thread, then the player's gain (sound_settings.h) over each
// buffer; at full volume the buffer is the mixer's, untouched. Opened once
// and never closed; a device that cannot be opened leaves the game silent
// after one line.
#pragma once

#include <cstdint>

void open_audio_device();
// The gain (16.16) for the buffers mixed from now on; any thread.
void set_audio_device_gain(int32_t gain);
