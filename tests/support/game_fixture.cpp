#include "tests/support/game_fixture.h"

#include <cstdlib>
#include <cstring>

GameFixture::GameFixture() {
    block = static_cast<uint8_t*>(calloc(1, GAME_MEMORY_SIZE));
    memory = reinterpret_cast<GameMemory*>(block);
    state = reinterpret_cast<GameState*>(block);
    memset(&input, 0, sizeof(input));
    services = recording_services_reset(state);
}

GameFixture::~GameFixture() {
    free(block);
}

bool run_frame(GameFixture* game, double dt) {
    return game_update_and_render(game->memory, GAME_MEMORY_SIZE, dt, &game->input, &game->services);
}

bool run_frames(GameFixture* game, int count, double dt) {
    for (int i = 0; i < count; ++i)
        if (!run_frame(game, dt)) return false;
    return true;
}

void start_playing(GameFixture* game) {
    run_frame(game, 0.0);
    game->state->mode = GameMode_Playing;
}

void press_button(ButtonState* button) {
    button->ended_down = true;
    button->half_transitions += 1;
}

void hold_button(ButtonState* button) {
    button->ended_down = true;
}

void release_button(ButtonState* button) {
    if (button->ended_down) button->half_transitions += 1;
    button->ended_down = false;
}

std::vector<Entity*> find_entities(GameState* state, EntityKind kind) {
    std::vector<Entity*> found;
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
    TileChunk* chunk = &state->tile_map.chunks[row / TILE_CHUNK_SIZE];
    chunk->tiles[(row % TILE_CHUNK_SIZE) * TILE_CHUNK_SIZE + column] = value;
}

void clear_tiles(GameState* state) {
    for (TileChunk& chunk : state->tile_map.chunks) memset(chunk.tiles, 0, sizeof(chunk.tiles));
}
