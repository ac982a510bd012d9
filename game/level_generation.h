// The level generator: fixed seeds, so every call builds the same shaft.
#pragma once

#include <cstdint>

#include "game/game_state.h"

// Rewrites the whole tile map and adds the level's pickups and walkers on top
// of whatever entities already exist.
void generate_level(GameState* state, TileMap* tile_map, int32_t chunk_count);
