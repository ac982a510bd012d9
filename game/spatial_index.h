// A per-frame index of the entities by height: 64 buckets of 4 rows each, a
// chain listing its entities in descending slot order.
//
// Built from scratch once per frame and never updated, so entities that move
// or die during the frame stay where they were filed; callers skip records
// whose kind has become None.
#pragma once

#include <cstdint>

#include "game/game_state.h"

constexpr int32_t SPATIAL_BUCKET_COUNT = 64;

struct SpatialIndex {
    Entity* heads[SPATIAL_BUCKET_COUNT];
};

// The bucket whose rows hold y, clamped to 0..63.
int32_t bucket_of(float y);
void build_spatial_index(SpatialIndex* index, GameState* state);
// The middle of the three buckets searched around y, clamped to 1..62:
// callers visit centre - 1, centre, centre + 1 in that order.
int32_t neighbourhood_center(float y);
