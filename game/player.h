// The player's rules within a fixed step: controls, gravity, jump and tether
// in the control pass; ledge grab, anchor carrying and contacts in the
// interaction pass.
#pragma once

#include "game/game_state.h"
#include "game/spatial_index.h"

void player_control(GameState* state, Entity* player, const GameInput* input, PlatformServices* services);
void player_interact(GameState* state, Entity* player, const GameInput* input, const SpatialIndex* index,
                     PlatformServices* services);
