// The interactions' geometric tests; see geometry.h.
#include "game/geometry.h"

#include <cmath>

bool boxes_overlap(const EntityBody* a, const EntityBody* b) {
    // Two boxes of width 1 centred at x = 0 and x = 1 compare 0.5 > 0.5, which fails.
    return b->x + b->width / 2.0f > a->x - a->width / 2.0f &&
           a->x + a->width / 2.0f > b->x - b->width / 2.0f && a->y < b->y + b->height &&
           b->y < a->y + a->height;
}

Vec2 normalize_or_zero(float x, float y) {
    float sum = x * x + y * y;
    float len = static_cast<float>(std::sqrt(static_cast<double>(sum)));
    // A NaN length fails this test too and gives (0, 0).
    if (len > 0.0f) return Vec2{x / len, y / len};
    return Vec2{0.0f, 0.0f};
}
