// A small, controllable world for the player's rules: the real rebuilt world
// (player in slot 0, anchor in slot 1, camera in slot 2) in Playing mode, with
// the generated level swapped for an open floor on row 0 and its pickups and
// walkers removed. Tests then lay their own walls and place their own things.
//
// step() runs exactly one fixed step through the real frame: from an empty
// accumulator, a dt of one FIXED_STEP buys one step and leaves nothing over.
#pragma once

#include <gtest/gtest.h>

#include "game/entity_store.h"
#include "game/game_state.h"
#include "tests/support/game_fixture.h"

inline void open_floor_world(GameFixture* game) {
    start_playing(game);
    clear_tiles(game->state);
    for (int32_t column = 0; column < MAP_COLUMNS; ++column) set_tile(game->state, column, 0, TILE_WALL);
    for (Entity* e : find_entities(game->state, EntityKind_HeartPickup)) free_entity(game->state, e);
    for (Entity* e : find_entities(game->state, EntityKind_Walker)) free_entity(game->state, e);
}

inline Entity* the_player(GameFixture* game) {
    return &game->state->entities[0];
}
inline Entity* the_anchor(GameFixture* game) {
    return &game->state->entities[1];
}

// Puts a body at rest at (x, y), with no movement pending in this step.
inline void place(Entity* e, float x, float y) {
    e->body.prev_x = e->body.x = x;
    e->body.prev_y = e->body.y = y;
    e->body.vx = e->body.vy = 0.0f;
}

// The carried anchor rides at the player's centre.
inline void place_player(GameFixture* game, float x, float y) {
    place(the_player(game), x, y);
    Entity* anchor = the_anchor(game);
    if (anchor->anchor.held) place(anchor, x, y + (0.9f - 0.4f) * 0.5f);
}

inline Entity* add_walker(GameFixture* game, float x, float y) {
    Entity* walker = alloc_entity(game->state, EntityKind_Walker);
    walker->walker.hit_points = 3;
    walker->body.width = walker->body.height = 1.2f;
    place(walker, x, y);
    return walker;
}

inline Entity* add_pickup(GameFixture* game, float x, float y) {
    Entity* pickup = alloc_entity(game->state, EntityKind_HeartPickup);
    pickup->body.width = pickup->body.height = 0.4f;
    place(pickup, x, y);
    return pickup;
}

inline void step(GameFixture* game) {
    run_frame(game, static_cast<double>(FIXED_STEP));
}

// The rebuilt world with an open floor, the player standing on it at x 8.
struct OpenFloorTest : ::testing::Test {
    GameFixture game;
    Entity* player = nullptr;
    Entity* anchor = nullptr;
    void SetUp() override {
        open_floor_world(&game);
        player = the_player(&game);
        anchor = the_anchor(&game);
        place_player(&game, 8.0f, 1.0f);
    }
};
