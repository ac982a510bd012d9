/*
 * Ties a headless game's lifetime to a C++ object and gives tests lookups and tile edits on its
 * state. The lookups return pointers into the state's own entity array, so writing through them
 * changes the game itself.
 */
#include "tests/support/game_fixture.h"

#include <cstdlib>
#include <cstring>

GameFixture::GameFixture() : HeadlessGame(headless_game_open()) {}

GameFixture::~GameFixture() {
    headless_game_close(this);
}

std::vector<Entity*> find_entities(GameState* state, EntityKind kind) {
    std::vector<Entity*> found;
    // The second bound keeps the scan inside the array even if entity_count exceeds it.
    for (uint32_t i = 0; i < state->entity_count && i < MAX_ENTITIES; ++i)
        if (state->entities[i].kind == kind) found.push_back(&state->entities[i]);
    return found;
}

Entity* find_entity(GameState* state, EntityKind kind) {
    for (uint32_t i = 0; i < state->entity_count && i < MAX_ENTITIES; ++i)
        if (state->entities[i].kind == kind) return &state->entities[i];
    return nullptr;
}

int count_entities(GameState* state, EntityKind kind) {
    return static_cast<int>(find_entities(state, kind).size());
}

void set_tile(GameState* state, int32_t column, int32_t row, uint16_t value) {
    if (column < 0 || column >= MAP_COLUMNS || row < 0 || row >= MAP_ROWS) return;
    // Chunks are stacked vertically, so only the row selects one. If TILE_CHUNK_SIZE were 16,
    // column 3 of row 18 would be chunk 1, tile 2 * 16 + 3 = 35.
    TileChunk* chunk = &state->tile_map.chunks[row / TILE_CHUNK_SIZE];
    chunk->tiles[(row % TILE_CHUNK_SIZE) * TILE_CHUNK_SIZE + column] = value;
}

void clear_tiles(GameState* state) {
    for (TileChunk& chunk : state->tile_map.chunks) memset(chunk.tiles, 0, sizeof(chunk.tiles));
}
