// Drawing one frame's scene from the game state: tiles, chunk labels,
// entities at interpolated positions, the hearts row and the mode overlay,
// closed by a Flush.
#pragma once

#include "game/game_state.h"
#include "game/spatial_index.h"

void draw_scene(GameState* state, PlatformServices* services, const SpatialIndex* index);
