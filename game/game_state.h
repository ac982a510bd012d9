// Everything the game keeps between frames, at the very start of its memory
// block. The block arrives zeroed, so every field starts as zero, false or null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/entity.h"
#include "game/memory_arena.h"
#include "game/tile_map.h"
#include "platform/game_platform.h"

constexpr uint32_t MAX_ENTITIES = 32768;
constexpr float FIXED_STEP = 1.0f / 60.0f;  // 0.016666668

enum GameMode : int32_t {
    GameMode_Title = 0,
    GameMode_Playing = 1,
    GameMode_Dead = 2,
};

struct GameState {
    bool initialised;
    bool restart_requested;
    float view_center_x, view_center_y;
    float view_scale_x, view_scale_y;
    LoadedImage image_planet;
    LoadedImage image_tile;
    LoadedImage image_heart;
    LoadedImage image_heart_container;
    LoadedImage image_walker;
    SoundClip sound_pickup_heart;
    SoundClip sound_jump;
    MemoryArena arena;
    float sim_time;
    float step_accumulator;
    float interp_alpha;
    TileMap tile_map;
    Entity* camera;
    GameMode mode;
    float mode_timer;
    uint32_t entity_count;  // high-water mark since the last restart
    Entity entities[MAX_ENTITIES];
    Entity* free_entities;
    Entity* kind_lists[ENTITY_KIND_LIST_COUNT];
};

static_assert(sizeof(GameMode) == 4, "mode is an int32");
static_assert(FIXED_STEP == 0.016666668f, "one sixtieth of a second in float32");
static_assert(sizeof(GameState) < GAME_MEMORY_SIZE, "the state fits in the block");
// Both pointer sizes (see game_platform.h): the records with pointers in them.
static_assert(offsetof(PlayerFields, anchor) == layout_for_pointer_size(24, 20), "PlayerFields layout");
static_assert(offsetof(Entity, body) == layout_for_pointer_size(8, 4), "Entity: kind, then the part");
static_assert(offsetof(Entity, next) == layout_for_pointer_size(80, 64), "Entity: then the three links");
static_assert(sizeof(Entity) == layout_for_pointer_size(104, 76), "Entity size");
static_assert(offsetof(GameState, image_planet) == layout_for_pointer_size(24, 20), "GameState: images");
static_assert(offsetof(GameState, arena) == layout_for_pointer_size(136, 96), "GameState: arena");
static_assert(offsetof(GameState, camera) == layout_for_pointer_size(8496, 8452), "GameState: camera");
static_assert(offsetof(GameState, entities) == layout_for_pointer_size(8520, 8468), "GameState: entities");
