// The level generator. Two fixed-seed random streams decide the walls and the
// pickups, so every call builds exactly the same shaft: solid border columns
// and floor, scattered blocks with no run of more than 17 open interior tiles
// per chunk, heart pickups on top of walls and walkers in two-by-two pockets
// on two-tile floors.
//
// It rewrites the whole map but never removes or moves an entity: called
// again without a restart it adds the same pickups and walkers a second time.
#pragma once

#include <cstdint>

#include "game/game_state.h"

// Rewrites the whole tile map and adds the level's pickups and walkers on top
// of whatever entities already exist.
void generate_level(GameState* state, TileMap* tile_map, int32_t chunk_count);
