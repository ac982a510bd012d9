// The entity store; see entity_store.h.
#include "game/entity_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Rejects EntityKind_None and out-of-range values, so kind - 1 is a valid kind_lists index
// wherever this returned true.
bool kind_has_list(int32_t kind) {
    return kind >= 1 && kind <= ENTITY_KIND_LIST_COUNT;
}

// A null prev is taken to mean that e is the head, so head must belong to the list that holds e;
// passing another list would overwrite that list's head.
void unlink(Entity** head, Entity* e) {
    if (e->prev == nullptr) *head = e->next;
    if (e->next != nullptr) e->next->prev = e->prev;
    if (e->prev != nullptr) e->prev->next = e->next;
    e->next = nullptr;
    e->prev = nullptr;
}

// Leaves e->prev as it is, so it must already be null: the memset in alloc_entity and the unlink
// in free_entity both see to that.
void push_front(Entity** head, Entity* e) {
    e->next = *head;
    if (*head != nullptr) (*head)->prev = e;
    *head = e;
}

}  // namespace

Entity* alloc_entity(GameState* state, EntityKind kind) {
    Entity* e;
    if (state->free_entities != nullptr) {
        e = state->free_entities;
        // Must come before the memset below, which wipes the links this needs.
        unlink(&state->free_entities, e);
    } else {
        if (state->entity_count >= MAX_ENTITIES) {
            fputs("Out of objects\n", stdout);
            exit(1);
        }
        e = &state->entities[state->entity_count];
        state->entity_count += 1;
    }
    memset(e, 0, sizeof(*e));
    e->kind = kind;
    if (kind_has_list(kind)) push_front(&state->kind_lists[kind - 1], e);
    return e;
}

void free_entity(GameState* state, Entity* e) {
    // Freeing a record twice would put it on the free list twice and hand it
    // out to two owners; a record that is already free stays as it is.
    if (!kind_has_list(e->kind)) return;
    unlink(&state->kind_lists[e->kind - 1], e);
    // The kind makes a second free return early, and entity_body gives null for it, so passes over
    // the array skip the slot.
    e->kind = EntityKind_None;
    push_front(&state->free_entities, e);
}

float* entity_position(Entity* e) {
    switch (e->kind) {
        case EntityKind_Point:
            return &e->point.x;
        case EntityKind_Player:
        case EntityKind_Anchor:
        case EntityKind_HeartPickup:
        case EntityKind_Walker:
        case EntityKind_Camera:
            return &e->body.x;
        default:
            return nullptr;
    }
}

const EntityBody* entity_body(const Entity* e) {
    switch (e->kind) {
        case EntityKind_Player:
        case EntityKind_Anchor:
        case EntityKind_HeartPickup:
        case EntityKind_Walker:
        case EntityKind_Camera:
            return &e->body;
        default:
            return nullptr;
    }
}

EntityBody* entity_body(Entity* e) {
    // The cast picks the const overload; without it this function would call itself without end.
    return const_cast<EntityBody*>(entity_body(static_cast<const Entity*>(e)));
}
