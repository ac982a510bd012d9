// Fixed-seed PRNG and value noise; see noise.h.
#include "noise.h"

#include <cmath>

// splitmix64: tiny, good enough for placing stars and speckles.
Prng prng_seeded(uint64_t seed) {
    return Prng{seed};
}

uint32_t prng_next(Prng* prng) {
    // Only this addition advances the state; the mixing below works on a copy. Unsigned overflow
    // wraps, as intended.
    prng->state += 0x9E3779B97F4A7C15ull;
    uint64_t z = prng->state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

float prng_unit(Prng* prng) {
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 /
    // 16777216, still below 1.
    return static_cast<float>(prng_next(prng) >> 8) * (1.0f / 16777216.0f);
}

float prng_range(Prng* prng, float lo, float hi) {
    return lo + (hi - lo) * prng_unit(prng);
}

static uint32_t hash_lattice(int32_t x, int32_t y, uint32_t seed) {
    // The casts to unsigned give negative coordinates a well-defined, wrapping product.
    uint32_t h =
        seed * 0x27D4EB2Du ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

static float lattice_value(int32_t x, int32_t y, uint32_t seed) {
    // Divides by 2^24 - 1 rather than 2^24, so the range takes in 1, unlike prng_unit.
    return static_cast<float>(hash_lattice(x, y, seed) >> 8) * (1.0f / 16777215.0f);
}

float value_noise(float x, float y, uint32_t seed) {
    // Floor, not truncation, keeps cells even across zero: x = -0.25 falls in cell -1 with tx =
    // 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    float tx = x - fx, ty = y - fy;
    // The easing is flat at 0 and 1, so neighbouring cells join without a crease.
    float sx = tx * tx * (3.0f - 2.0f * tx);
    float sy = ty * ty * (3.0f - 2.0f * ty);
    float a = lattice_value(ix, iy, seed), b = lattice_value(ix + 1, iy, seed);
    float c = lattice_value(ix, iy + 1, seed), d = lattice_value(ix + 1, iy + 1, seed);
    float top = a + (b - a) * sx;
    float bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}

float fractal_noise(float x, float y, int octaves, uint32_t seed) {
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f, frequency = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        // A different seed per octave keeps the layers from repeating one another's lattice
        // values.
        sum += value_noise(x * frequency, y * frequency, seed + static_cast<uint32_t>(i) * 101u) * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
        frequency *= 2.0f;
    }
    // Dividing by the summed weights (0.875 for three octaves) restores the 0..1 range; `octaves`
    // must be at least 1.
    return sum / total;
}
