// The per-frame spatial index; see spatial_index.h.
#include "game/spatial_index.h"

#include "game/entity_store.h"
#include "game/float_to_int.h"

namespace {

// y in 4-row units, truncated; the float32 steps are part of the result.
int32_t bucket_units(float y) {
    float scaled = y * 0.00390625f;
    scaled = scaled * 64.0f;
    return truncate_to_int32(scaled);
}

}  // namespace

int32_t bucket_of(float y) {
    return clamp_int(bucket_units(y), 0, SPATIAL_BUCKET_COUNT - 1);
}

int32_t neighbourhood_center(float y) {
    return clamp_int(bucket_units(y), 1, SPATIAL_BUCKET_COUNT - 2);
}

void build_spatial_index(SpatialIndex* index, GameState* state) {
    for (Entity*& head : index->heads) head = nullptr;
    for (uint32_t i = 0; i < state->entity_count; ++i) {
        Entity* e = &state->entities[i];
        float* position = entity_position(e);
        if (position == nullptr) continue;
        int32_t b = bucket_of(position[1]);
        e->next_in_bucket = index->heads[b];
        index->heads[b] = e;
    }
}
