// The level generator; see level_generation.h.
#include "game/level_generation.h"

#include "game/entity_store.h"
#include "game/random_stream.h"

namespace {

bool in_map(int32_t column, int32_t row) {
    return column >= 0 && column < MAP_COLUMNS && row >= 0 && row < MAP_ROWS;
}

// The previous position is set as well because drawing interpolates; left zeroed, it would slide a
// new body in from (0, 0).
void place_body(Entity* e, float x, float y, float size) {
    e->body.x = e->body.prev_x = x;
    e->body.y = e->body.prev_y = y;
    e->body.vx = e->body.vy = 0.0f;
    e->body.width = e->body.height = size;
}

}  // namespace

void generate_level(GameState* state, TileMap* tile_map, int32_t chunk_count) {
    // Pickups roll on their own stream, so their rolls do not shift the tile sequence.
    RandomStream tiles_stream = {0};
    RandomStream pickup_stream = {1};
    // The map has room for 16 chunks; anything beyond would write past it.
    if (chunk_count > TILE_CHUNK_COUNT) chunk_count = TILE_CHUNK_COUNT;

    // Rows rise and columns run left to right, so the tiles below and to the left are already
    // written when tile_at looks at them. That read goes through state, so tile_map must be the
    // state's own map.
    for (int32_t d = 0; d < chunk_count; ++d) {
        TileChunk* chunk = &tile_map->chunks[d];
        chunk->chunk_x = 0;
        chunk->chunk_y = d;
        int32_t open_run = 0;
        for (int32_t e = 0; e < TILE_CHUNK_SIZE; ++e) {
            int32_t k = TILE_CHUNK_SIZE * d + e;
            for (int32_t l = 0; l < MAP_COLUMNS; ++l) {
                uint16_t* tile = &chunk->tiles[e * TILE_CHUNK_SIZE + l];
                if (l == 0 || l == MAP_COLUMNS - 1 || k == 0) {
                    *tile = TILE_WALL;
                    continue;
                }
                // The roll comes first, so a forced wall still uses up a value. After 17 open
                // tiles open_run is 17 and the next tile is forced; border tiles neither roll nor
                // reset the run.
                if (next_random(&tiles_stream) % 10 == 1 || open_run > 16) {
                    *tile = TILE_WALL;
                    open_run = 0;
                    continue;
                }
                *tile = TILE_EMPTY;
                open_run += 1;

                if (tile_at(state, l, k - 1) == TILE_WALL) {
                    if (next_random(&pickup_stream) % 30 == 1) {
                        Entity* pickup = alloc_entity(state, EntityKind_HeartPickup);
                        place_body(pickup, static_cast<float>(l) + 0.5f, static_cast<float>(k), 0.4f);
                    }
                }
                bool pocket_open = tile_at(state, l - 1, k) == TILE_EMPTY &&
                                   tile_at(state, l - 1, k - 1) == TILE_EMPTY &&
                                   tile_at(state, l, k - 1) == TILE_EMPTY;
                bool floor_below = in_map(l - 1, k - 2) && in_map(l, k - 2) &&
                                   tile_at(state, l - 1, k - 2) == TILE_WALL &&
                                   tile_at(state, l, k - 2) == TILE_WALL;
                // With l = 5 and k = 4, columns 4 and 5 are open in rows 3 and 4 above walls in
                // row 2. The walker gets x = 5 and y = 3, so its 1.2 wide box spans x 4.4 to 5.6.
                // Requiring k > 2 rules out row 0 as that floor.
                if (pocket_open && floor_below && k > 2) {
                    Entity* walker = alloc_entity(state, EntityKind_Walker);
                    place_body(walker, static_cast<float>(l), static_cast<float>(k - 1), 1.2f);
                    walker->walker.hurt_steps = 0;
                    walker->walker.hit_points = 3;
                }
            }
        }
    }

    // The strip above the floor is always open, whatever the streams said.
    for (int32_t l = 1; l <= MAP_COLUMNS - 2; ++l)
        tile_map->chunks[0].tiles[1 * TILE_CHUNK_SIZE + l] = TILE_EMPTY;
}
