// The anchor's rules while it lies loose: its gravity and its ground friction
// in the control pass, and its hits on walkers in the interaction pass.
//
// Throwing, reeling, pulling and carrying are the player's doing (player.h);
// what a hit does to a walker is decided in contacts.h.
#pragma once

#include "game/game_state.h"
#include "game/spatial_index.h"

void anchor_control(GameState* state, Entity* anchor, const GameInput* input);
void anchor_interact(GameState* state, Entity* anchor, const SpatialIndex* index);
