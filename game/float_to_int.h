// Float positions to integer indices (tiles, chunks, buckets), defined for
// every input.
//
// A body can be flung far outside the map and NaN can creep in from a zero
// divide, and a plain cast of such values is undefined behaviour. These
// truncate, floor or ceil like a cast for every value that fits, saturate the
// rest and map NaN to 0, so callers clamp the result into their range as
// usual with clamp_int. Nothing here rounds to nearest.
#pragma once

#include <cmath>
#include <cstdint>

inline int32_t truncate_to_int32(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// floor and ceil are taken in double and narrowed back to float before the
// conversion, as the collision rules are defined; the floor or ceil of a
// float is itself a float, so the narrowing never changes the value.
inline int32_t floor_to_int(float v) {
    return truncate_to_int32(static_cast<float>(std::floor(static_cast<double>(v))));
}
inline int32_t ceil_to_int(float v) {
    return truncate_to_int32(static_cast<float>(std::ceil(static_cast<double>(v))));
}

inline int32_t clamp_int(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
