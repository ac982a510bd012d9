// The player's rules within one fixed step. The control pass turns the keys
// into velocity: gravity, the jump with its short grace after leaving an edge
// and its longer rise while z stays held, walking, and the tether (throwing,
// reeling and the pull toward a resting anchor). The interaction pass, after
// the move, grabs ledges, carries the anchor and hands over to the contacts.
//
// Moving against the tiles is the frame's job (move_body); hearts and hits are
// in damage.h and contacts.h.
#pragma once

#include "game/game_state.h"
#include "game/spatial_index.h"

void player_control(GameState* state, Entity* player, const GameInput* input, PlatformServices* services);
void player_interact(GameState* state, Entity* player, const GameInput* input, const SpatialIndex* index,
                     PlatformServices* services);
