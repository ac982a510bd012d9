// Bodies against the tile map; see tile_collision.h.
#include "game/tile_collision.h"

#include "game/float_to_int.h"

bool region_free(const GameState* state, const EntityBody* body, float x0, float y0, float x1, float y1) {
    float left = (x0 < x1 ? x0 : x1) - body->width * 0.5f;
    float right = (x0 > x1 ? x0 : x1) + body->width * 0.5f;
    float bottom = y0 < y1 ? y0 : y1;
    float top = (y0 > y1 ? y0 : y1) + body->height;

    // Everything outside the map is empty, so limiting the scan to the map
    // changes no answer; it keeps a body flung to 1e30 from scanning billions
    // of tiles or overflowing the loop counters.
    int32_t first_column = clamp_int(floor_to_int(left), 0, MAP_COLUMNS);
    int32_t end_column = clamp_int(ceil_to_int(right), 0, MAP_COLUMNS);
    int32_t first_row = clamp_int(floor_to_int(bottom), 0, MAP_ROWS);
    int32_t end_row = clamp_int(ceil_to_int(top), 0, MAP_ROWS);

    for (int32_t row = first_row; row < end_row; ++row)
        for (int32_t column = first_column; column < end_column; ++column)
            if (tile_at(state, column, row) != TILE_EMPTY) return false;
    return true;
}

void move_body(const GameState* state, EntityBody* body) {
    float px = body->prev_x, py = body->prev_y;
    float nx = body->x, ny = body->y;
    if (region_free(state, body, px, py, nx, ny)) return;

    float dx = (nx - px) / 5.0f;
    float candidate = px, best_x = px;
    for (int i = 0; i < 5; ++i) {
        candidate = candidate + dx;
        if (!region_free(state, body, px, py, candidate, py)) break;
        best_x = candidate;
    }

    float dy = (ny - py) / 5.0f;
    candidate = py;
    float best_y = py;
    for (int i = 0; i < 5; ++i) {
        candidate = candidate + dy;
        if (!region_free(state, body, px, py, best_x, candidate)) break;
        best_y = candidate;
    }

    body->x = best_x;
    body->y = best_y;
}

bool body_stands(const GameState* state, const EntityBody* body) {
    return !region_free(state, body, body->x, body->y, body->x + 0.0f, body->y - 0.04f);
}
