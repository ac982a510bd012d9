// Writes mono signed 16-bit PCM sounds with exactly the canonical 44-byte
// RIFF/WAVE header (no other chunks), which is the only layout the game's
// loader accepts. It does not resample or convert: the caller gives final
// samples at the rate it names.
#pragma once

#include <cstdint>
#include <vector>

// Returns false when the file cannot be written completely.
bool write_wav_mono16(const char* path, const std::vector<int16_t>& samples, uint32_t sample_rate);
