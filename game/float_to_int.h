// Truncating a float position to an integer, defined for every input.
//
// A body can be flung far outside the map and NaN can creep in from a zero
// divide, and a plain cast of such values is undefined behaviour. This
// truncates toward zero like a cast for every value that fits, saturates the
// rest and maps NaN to 0, so callers can clamp the result as usual.
#pragma once

#include <cstdint>

inline int32_t truncate_to_int32(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}
