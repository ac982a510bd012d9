// The tile map and its bounded lookup; see tile_map.h.
#include "game/tile_map.h"

#include "game/game_state.h"

uint16_t tile_at(const GameState* state, int32_t column, int32_t row) {
    // Integer division truncates toward zero, so row -1 lands in chunk 0 with
    // a negative row within it and is rejected below.
    int32_t chunk = row / TILE_CHUNK_SIZE;
    int32_t r = row - TILE_CHUNK_SIZE * chunk;
    if (column < 0 || column >= MAP_COLUMNS) return TILE_EMPTY;
    if (chunk < 0 || chunk >= TILE_CHUNK_COUNT) return TILE_EMPTY;
    if (r < 0 || r >= TILE_CHUNK_SIZE) return TILE_EMPTY;
    return state->tile_map.chunks[chunk].tiles[r * TILE_CHUNK_SIZE + column];
}
