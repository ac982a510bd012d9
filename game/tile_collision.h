// Keeping bodies out of the walls, and the two small geometric helpers that
// the interactions use.
#pragma once

#include "game/game_state.h"

struct Vec2 {
    float x, y;
};

// True when no wall lies under the body's box swept from (x0, y0) to (x1, y1).
// Only the body's width and height are read.
bool region_free(const GameState* state, const EntityBody* body, float x0, float y0, float x1, float y1);
// Moves the body from prev toward (x, y) in five sub-steps per axis,
// horizontal first, and writes the reached position. Velocity is untouched.
void move_body(const GameState* state, EntityBody* body);
// The ground probe: the body's box stretched 0.04 tiles down touches a wall.
bool body_stands(const GameState* state, const EntityBody* body);
bool boxes_overlap(const EntityBody* a, const EntityBody* b);
Vec2 normalize_or_zero(float x, float y);
