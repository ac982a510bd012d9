// Bodies against the tile map: the swept-box test, the five-sub-step move that
// stops each axis at its last free sub-step, and the ground probe.
//
// Only walls stop a body, and everything outside the map is empty. Nothing
// here resolves overlaps between entities (geometry.h has the overlap test
// the interactions use) or changes a velocity.
#pragma once

#include "game/game_state.h"

// True when no wall lies under the body's box swept from (x0, y0) to (x1, y1).
// Only the body's width and height are read.
bool region_free(const GameState* state, const EntityBody* body, float x0, float y0, float x1, float y1);
// Moves the body from prev toward (x, y) in five sub-steps per axis,
// horizontal first, and writes the reached position. Velocity is untouched.
void move_body(const GameState* state, EntityBody* body);
// The ground probe: the body's box stretched 0.04 tiles down touches a wall.
bool body_stands(const GameState* state, const EntityBody* body);
