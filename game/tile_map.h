// The level: 16 chunks of 16 x 16 tiles stacked upward, so 16 columns by 256
// rows with row 0 at the bottom. Chunk d holds rows 16d .. 16d + 15.
//
// The bounded tile lookup is the one way anything reads the map: outside the
// 16 columns and 256 rows every place is empty, so bodies may leave the map.
#pragma once

#include <cstdint>

constexpr int32_t TILE_CHUNK_SIZE = 16;
constexpr int32_t TILE_CHUNK_COUNT = 16;
constexpr int32_t MAP_COLUMNS = 16;
constexpr int32_t MAP_ROWS = TILE_CHUNK_SIZE * TILE_CHUNK_COUNT;

constexpr uint16_t TILE_EMPTY = 0;
constexpr uint16_t TILE_WALL = 1;

struct TileChunk {
    int32_t chunk_x;                                    // always 0
    int32_t chunk_y;                                    // the chunk's index
    uint16_t tiles[TILE_CHUNK_SIZE * TILE_CHUNK_SIZE];  // (row in chunk) * 16 + column
};

struct TileMap {
    TileChunk chunks[TILE_CHUNK_COUNT];
};

struct GameState;

// The only way tiles are read: anything outside the map is empty.
uint16_t tile_at(const GameState* state, int32_t column, int32_t row);
