// Deterministic randomness for the asset generator: a fixed-seed PRNG for
// scattering details and a lattice value noise for surface texture. Every
// value depends only on its arguments, so the generated files are the same
// bytes on every run; nothing reads the clock or the system's randomness.
#pragma once

#include <cstdint>

struct Prng {
    uint64_t state;
};

Prng prng_seeded(uint64_t seed);
uint32_t prng_next(Prng* prng);
// Uniform in [0, 1).
float prng_unit(Prng* prng);
// Uniform in [lo, hi).
float prng_range(Prng* prng, float lo, float hi);

// Smooth value noise in [0, 1] with features about one unit apart.
float value_noise(float x, float y, uint32_t seed);
// Sum of `octaves` value-noise layers, each twice as fine and half as strong; in [0, 1].
float fractal_noise(float x, float y, int octaves, uint32_t seed);
