// The anchor's own rules: gravity and ground friction while loose, and its
// hits on walkers in the interaction pass.
#pragma once

#include "game/game_state.h"
#include "game/spatial_index.h"

void anchor_control(GameState* state, Entity* anchor, const GameInput* input);
void anchor_interact(GameState* state, Entity* anchor, const SpatialIndex* index);
