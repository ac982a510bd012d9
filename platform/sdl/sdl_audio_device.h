// The desktop's audio device: SDL's MIX_RATE stereo 16-bit output in
// MIX_BUFFER_FRAMES buffers, pulling the mixer's mix_audio (audio/mixer.h) on
// SDL's audio thread. Opened once and never closed; a device that cannot be
// opened leaves the game silent after one line.
#pragma once

void open_audio_device();
