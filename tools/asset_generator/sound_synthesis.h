// The game's two sound effects, synthesised from oscillators and envelopes:
// the jump blip and the heart pickup chime. Both come back as final mono
// 16-bit samples at SOUND_SAMPLE_RATE (the mixer plays them at the device
// rate, so they are made at that rate), peaking near -6 dBFS so that two
// voices summed by the mixer stay below its clamp, and starting and ending at
// silence so they never click.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t SOUND_SAMPLE_RATE = 48000;

std::vector<int16_t> synthesize_jump();
std::vector<int16_t> synthesize_pickup_chime();
