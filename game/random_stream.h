// The level's random numbers: a 31-bit linear congruential stream. Seeded the
// same on every generation, so the level never changes; not meant for
// anything that should vary between runs.
#pragma once

#include <cstdint>

struct RandomStream {
    uint32_t state;
};

// Advances the stream and returns its next value, 0..32767.
inline int32_t next_random(RandomStream* stream) {
    stream->state = (stream->state * 214013u + 2531011u) & 0x7FFFFFFFu;
    return static_cast<int32_t>(stream->state >> 16);
}
