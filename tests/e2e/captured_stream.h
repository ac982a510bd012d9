// The game's sound as SDL's disk audio driver writes it (48 kHz, signed
// 16-bit, interleaved stereo), read back by the end-to-end tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file's samples after its first skip_bytes (44 for a WAV's header).
std::vector<int16_t> read_samples(const std::string& path, size_t skip_bytes = 0);

// Where the clip's mono samples appear whole, at or after stereo frame
// `from`, in both channels of the stream; -1 when they do not.
long find_clip(const std::vector<int16_t>& stream, const std::vector<int16_t>& clip, size_t from = 0);
