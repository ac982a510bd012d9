// The two small geometric tests the interactions share: do two bodies' boxes
// overlap, and which way points from one place to another.
//
// Both work on the current positions only; nothing here sweeps, resolves an
// overlap or looks at the tiles (tile_collision.h does that).
#pragma once

#include "game/entity.h"

struct Vec2 {
    float x, y;
};

// Strict on every side: boxes that only touch do not overlap.
bool boxes_overlap(const EntityBody* a, const EntityBody* b);
// (x, y) scaled to length 1, the sum of squares in float and its root taken
// in double; (0, 0) stays (0, 0).
Vec2 normalize_or_zero(float x, float y);
