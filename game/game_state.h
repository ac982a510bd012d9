// Everything the game keeps between frames, at the very start of its memory
// block. The block arrives zeroed, so every field starts as zero, false or null.
#pragma once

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
