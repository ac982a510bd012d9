// The fixed-capacity entity store inside GameState: a high-water mark into the
// array, a free list reused most-recently-freed first, and one list per kind.
//
// Records come from the free list first, then from the unused tail of the
// array, and every live record is also on the list of its kind. It never
// compacts, never lowers entity_count and never touches the heap; running out
// of records ends the process.
#pragma once

#include "game/game_state.h"

// Never fails: running out of records prints "Out of objects" and exits 1.
Entity* alloc_entity(GameState* state, EntityKind kind);
void free_entity(GameState* state, Entity* e);

// The (x, y) pair of a Point or a body; nullptr for any other kind.
float* entity_position(Entity* e);
// The body of kinds Player, Anchor, HeartPickup, Walker and Camera; else nullptr.
EntityBody* entity_body(Entity* e);
const EntityBody* entity_body(const Entity* e);
