// The state hash; see state_hash.h.
#include "game/state_hash.h"

#include <cstddef>
#include <initializer_list>

#include "game/value_hash.h"

// The records as the hash knows them. Adding a field changes these figures
// and stops the build here: fold the new field below, then write the new
// figures down. Both pointer sizes are listed, for the desktop (8) and
// WebAssembly (4). The records whose fields are bound by name further down
// (the state itself, the body and each kind's fields) need no figure: a
// binding that misses a field does not compile.
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4, "the figures below know two pointer sizes");
constexpr bool WIDE_POINTERS = sizeof(void*) == 8;
// With 8-byte pointers the links start at 80 and three of them end at 104; with 4-byte pointers
// they run from 64 to 76.
static_assert(sizeof(Entity) == (WIDE_POINTERS ? 104 : 76), "Entity changed: fold the new field in the hash");
static_assert(offsetof(Entity, body) == (WIDE_POINTERS ? 8 : 4),
              "Entity changed: fold the new field in the hash");
// The 72 bytes between body and next are the body's eight floats (32) plus the largest part,
// PlayerFields (40); with 4-byte pointers it is 32 + 28 = 60.
static_assert(offsetof(Entity, next) == (WIDE_POINTERS ? 80 : 64),
              "Entity changed: fold the new field in the hash");
// A new bool beside hanging would fit in the padding and leave this size alone; the binding in
// fold_player is what catches it.
static_assert(sizeof(PlayerFields) == (WIDE_POINTERS ? 40 : 28), "PlayerFields changed: fold the new field");
// On the desktop, entities start at 8520 and take 32768 * 104 bytes; free_entities and six list
// heads add 56, which gives 3416448.
static_assert(sizeof(GameState) == (WIDE_POINTERS ? 3416448 : 2498864),
              "GameState changed: fold the new field in the hash");

// Turns a pointer into a number that does not depend on where the block was loaded: the slot
// index, -1 for null, or -2 for anything outside the entities array, including one past its end.
int32_t entity_slot_of(const GameState* state, const Entity* e) {
    if (!e) return -1;
    if (e >= state->entities && e < state->entities + MAX_ENTITIES)
        return static_cast<int32_t>(e - state->entities);
    return -2;
}

namespace {

void fold_slot(ValueHash* h, const GameState* s, const Entity* e) {
    fold_i32(h, entity_slot_of(s, e));
}

// Pixel contents stay out of the hash: two images of equal size count as the same once both are
// loaded. The pointer is reduced to null or not because its address can differ between runs.
void fold_image(ValueHash* h, const LoadedImage& image) {
    const auto& [width, height, pixels] = image;
    fold_i32(h, width);
    fold_i32(h, height);
    fold_bool(h, pixels != nullptr);
}

void fold_sound(ValueHash* h, const SoundClip& clip) {
    const auto& [sample_count, samples] = clip;
    fold_u32(h, sample_count);
    fold_bool(h, samples != nullptr);
}

void fold_arena(ValueHash* h, const GameState* s, const MemoryArena& arena) {
    const auto& [used, size, base] = arena;
    // The state's own size differs between platforms; what lies beyond it
    // does not.
    const bool holds_state = used >= sizeof(GameState);
    // The flag keeps the two cases apart: 100 bytes used beyond the state folds true and 100,
    // while a bare used of 100 folds false and 100. Testing first also keeps the unsigned
    // subtraction from wrapping.
    fold_bool(h, holds_state);
    fold_u64(h, holds_state ? used - sizeof(GameState) : used);
    fold_u64(h, size);
    fold_bool(h, base == reinterpret_cast<const uint8_t*>(s));
}

void fold_tile_map(ValueHash* h, const TileMap& map) {
    const auto& [chunks] = map;
    for (const TileChunk& chunk : chunks) {
        const auto& [chunk_x, chunk_y, tiles] = chunk;
        fold_i32(h, chunk_x);
        fold_i32(h, chunk_y);
        for (uint16_t tile : tiles) fold_u16(h, tile);
    }
}

void fold_body(ValueHash* h, const EntityBody& body) {
    const auto& [prev_x, prev_y, x, y, vx, vy, width, height] = body;
    for (float v : {prev_x, prev_y, x, y, vx, vy, width, height}) fold_f32(h, v);
}

void fold_player(ValueHash* h, const GameState* s, const PlayerFields& player) {
    const auto& [max_hearts, hearts, facing, air_steps, jump_sustain, hanging, invulnerable_steps, anchor,
                 falling_steps] = player;
    fold_u16(h, max_hearts);
    fold_u16(h, hearts);
    fold_f32(h, facing);
    fold_i32(h, air_steps);
    fold_bool(h, jump_sustain);
    fold_bool(h, hanging);
    fold_i32(h, invulnerable_steps);
    fold_slot(h, s, anchor);
    fold_i32(h, falling_steps);
}

// The kind goes in first and decides which overlapping part is read, so stale bytes of another
// kind have no effect. A new kind needs its own case here, or just its kind and links are folded.
void fold_entity(ValueHash* h, const GameState* s, const Entity& e) {
    fold_i32(h, e.kind);
    switch (e.kind) {
        case EntityKind_Point: {
            const auto& [x, y] = e.point;
            fold_f32(h, x);
            fold_f32(h, y);
            break;
        }
        case EntityKind_Player:
            fold_body(h, e.body);
            fold_player(h, s, e.player);
            break;
        case EntityKind_Anchor: {
            fold_body(h, e.body);
            const auto& [held] = e.anchor;
            fold_bool(h, held);
            break;
        }
        case EntityKind_HeartPickup:
            fold_body(h, e.body);
            break;
        case EntityKind_Walker: {
            fold_body(h, e.body);
            const auto& [hurt_steps, hit_points] = e.walker;
            fold_i32(h, hurt_steps);
            fold_i32(h, hit_points);
            break;
        }
        case EntityKind_Camera: {
            fold_body(h, e.body);
            const auto& [target] = e.camera;
            fold_slot(h, s, target);
            break;
        }
        case EntityKind_None:
            break;
    }
    // Links are folded for None records too, so list order is part of the hash. next_in_bucket is
    // written by build_spatial_index, so building the index can change the result.
    fold_slot(h, s, e.next);
    fold_slot(h, s, e.prev);
    fold_slot(h, s, e.next_in_bucket);
}

}  // namespace

// The state must be hashed where it lives: in a byte copy at another address, entity pointers
// would still aim at the old array and fold as -2, and the arena base would no longer match.
uint64_t hash_game_state(const GameState* s) {
    // Names bind by position, so they must follow the order of declaration in GameState.
    const auto& [initialised, restart_requested, view_center_x, view_center_y, view_scale_x, view_scale_y,
                 image_planet, image_tile, image_heart, image_heart_container, image_walker,
                 sound_pickup_heart, sound_jump, arena, sim_time, step_accumulator, interp_alpha, tile_map,
                 camera, mode, mode_timer, entity_count, entities, free_entities, kind_lists] = *s;
    ValueHash h = value_hash_start();
    fold_bool(&h, initialised);
    fold_bool(&h, restart_requested);
    for (float v : {view_center_x, view_center_y, view_scale_x, view_scale_y}) fold_f32(&h, v);
    for (const LoadedImage* image :
         {&image_planet, &image_tile, &image_heart, &image_heart_container, &image_walker})
        fold_image(&h, *image);
    fold_sound(&h, sound_pickup_heart);
    fold_sound(&h, sound_jump);
    fold_arena(&h, s, arena);
    for (float v : {sim_time, step_accumulator, interp_alpha}) fold_f32(&h, v);
    fold_tile_map(&h, tile_map);
    fold_slot(&h, s, camera);
    fold_i32(&h, mode);
    fold_f32(&h, mode_timer);
    fold_u32(&h, entity_count);
    // Keeps the loop inside the array if the count is too high: 40000 is folded as it stands
    // above, but 32768 records are visited.
    const uint32_t used = entity_count < MAX_ENTITIES ? entity_count : MAX_ENTITIES;
    for (uint32_t i = 0; i < used; ++i) fold_entity(&h, s, entities[i]);
    fold_slot(&h, s, free_entities);
    for (const Entity* head : kind_lists) fold_slot(&h, s, head);
    return h.value;
}
