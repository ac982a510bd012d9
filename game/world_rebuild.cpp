// The restart; see world_rebuild.h.
#include "game/world_rebuild.h"

#include <cstring>

#include "game/entity_store.h"
#include "game/level_generation.h"

// Clears the entity store, then builds player, anchor and camera in that order, since the anchor
// copies the player's body and the camera takes its target and height from it, and generates the
// level last.
void rebuild_world(GameState* state) {
    state->entity_count = 0;
    memset(state->entities, 0, sizeof(state->entities));
    state->free_entities = nullptr;
    // The list heads go with the slots: one left standing would point at a zeroed entity.
    for (Entity*& head : state->kind_lists) head = nullptr;

    Entity* player = alloc_entity(state, EntityKind_Player);
    player->body.x = player->body.prev_x = 8.0f;
    player->body.y = player->body.prev_y = 1.01f;
    player->body.width = 0.8f;
    player->body.height = 0.9f;
    player->player.facing = 1.0f;
    player->player.max_hearts = 10;
    player->player.hearts = 3;
    player->player.hanging = false;

    Entity* anchor = alloc_entity(state, EntityKind_Anchor);
    player->player.anchor = anchor;
    anchor->anchor.held = true;
    // Copied only after the player's body is set; with both positions equal, the anchor starts
    // exactly on the player.
    anchor->body.prev_x = player->body.prev_x;
    anchor->body.prev_y = player->body.prev_y;
    anchor->body.x = player->body.x;
    anchor->body.y = player->body.y;
    anchor->body.vx = player->body.vx;
    anchor->body.vy = player->body.vy;
    anchor->body.width = anchor->body.height = 0.4f;

    Entity* camera = alloc_entity(state, EntityKind_Camera);
    camera->camera.target = player;
    camera->body.width = 17.0f;
    camera->body.height = 9.5625f;
    camera->body.x = camera->body.prev_x = 8.0f;
    // With the player at 1.01 this gives -1.77125, for now and previous alike.
    camera->body.y = camera->body.prev_y = player->body.y - 2.78125f;
    camera->body.vx = camera->body.vy = 0.0f;
    state->camera = camera;

    generate_level(state, &state->tile_map, TILE_CHUNK_COUNT);
}
