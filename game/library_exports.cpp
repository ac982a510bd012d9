// The game's entry for a code-swapping loader; see library_exports.h.
#include "game/library_exports.h"

#include <cstddef>

#include "game/game_state.h"

namespace {

// Every record the block holds, field by field: offset and size. A field
// added to one of these records belongs in this list too. Pointer fields
// count with the size of the pointer, which is what the block holds.
// NOLINTBEGIN(bugprone-sizeof-expression)
#define FIELD(record, field) offsetof(record, field), sizeof(record::field)
// The size comes from the type given as the third argument, not from the member itself, so that
// argument has to change together with the member's type in Entity.
#define NESTED(record, path, type) offsetof(record, path), sizeof(type)
// The order of the entries counts as well as their values. Swapping view_center_x and
// view_center_y in GameState turns their offsets from 4 and 8 into 8 and 4, which alters the list
// although no size changed. A new type or meaning that keeps offset and size moves no entry;
// GAME_LAYOUT_REVISION at the end is then what can still tell the layouts apart.
constexpr uint64_t LAYOUT[] = {
    sizeof(GameState),
    FIELD(GameState, initialised),
    FIELD(GameState, restart_requested),
    FIELD(GameState, view_center_x),
    FIELD(GameState, view_center_y),
    FIELD(GameState, view_scale_x),
    FIELD(GameState, view_scale_y),
    FIELD(GameState, image_planet),
    FIELD(GameState, image_tile),
    FIELD(GameState, image_heart),
    FIELD(GameState, image_heart_container),
    FIELD(GameState, image_walker),
    FIELD(GameState, sound_pickup_heart),
    FIELD(GameState, sound_jump),
    FIELD(GameState, arena),
    FIELD(GameState, sim_time),
    FIELD(GameState, step_accumulator),
    FIELD(GameState, interp_alpha),
    FIELD(GameState, tile_map),
    FIELD(GameState, camera),
    FIELD(GameState, mode),
    FIELD(GameState, mode_timer),
    FIELD(GameState, entity_count),
    FIELD(GameState, entities),
    FIELD(GameState, free_entities),
    FIELD(GameState, kind_lists),
    sizeof(MemoryArena),
    FIELD(MemoryArena, used),
    FIELD(MemoryArena, size),
    FIELD(MemoryArena, base),
    sizeof(LoadedImage),
    FIELD(LoadedImage, width),
    FIELD(LoadedImage, height),
    FIELD(LoadedImage, pixels),
    sizeof(SoundClip),
    FIELD(SoundClip, sample_count),
    FIELD(SoundClip, samples),
    sizeof(TileChunk),
    FIELD(TileChunk, chunk_x),
    FIELD(TileChunk, chunk_y),
    FIELD(TileChunk, tiles),
    sizeof(Entity),
    FIELD(Entity, kind),
    NESTED(Entity, point, PointFields),
    NESTED(Entity, body, EntityBody),
    NESTED(Entity, player, PlayerFields),
    NESTED(Entity, anchor, AnchorFields),
    NESTED(Entity, walker, WalkerFields),
    NESTED(Entity, camera, CameraFields),
    FIELD(Entity, next),
    FIELD(Entity, prev),
    FIELD(Entity, next_in_bucket),
    FIELD(PointFields, x),
    FIELD(PointFields, y),
    FIELD(EntityBody, prev_x),
    FIELD(EntityBody, prev_y),
    FIELD(EntityBody, x),
    FIELD(EntityBody, y),
    FIELD(EntityBody, vx),
    FIELD(EntityBody, vy),
    FIELD(EntityBody, width),
    FIELD(EntityBody, height),
    FIELD(PlayerFields, max_hearts),
    FIELD(PlayerFields, hearts),
    FIELD(PlayerFields, facing),
    FIELD(PlayerFields, air_steps),
    FIELD(PlayerFields, jump_sustain),
    FIELD(PlayerFields, hanging),
    FIELD(PlayerFields, invulnerable_steps),
    FIELD(PlayerFields, anchor),
    FIELD(PlayerFields, falling_steps),
    FIELD(AnchorFields, held),
    FIELD(WalkerFields, hurt_steps),
    FIELD(WalkerFields, hit_points),
    FIELD(CameraFields, target),
    GAME_LAYOUT_REVISION,
};
// NOLINTEND(bugprone-sizeof-expression)
#undef FIELD
#undef NESTED

// 32-bit FNV-1a over the numbers, eight bytes each.
constexpr uint32_t fingerprint() {
    uint32_t h = 2166136261u;
    for (uint64_t v : LAYOUT) {
        // Shifting takes the low byte first whatever the machine's byte order. The value 104 goes
        // in as 104 followed by seven zeros, and each zero still multiplies the hash.
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint32_t>((v >> (8 * i)) & 0xffu);
            // The product wraps modulo 2^32, which is well defined because h is unsigned.
            h *= 16777619u;
        }
    }
    return h;
}

// Worked out at compile time, so both functions below hand out the same constant.
constexpr uint32_t LAYOUT_VERSION = fingerprint();

}  // namespace

uint32_t game_layout_version() {
    return LAYOUT_VERSION;
}

// C linkage keeps the name unmangled so that it can be looked up as plain text, and the attribute
// keeps it exported when a build hides symbols by default.
extern "C" __attribute__((visibility("default"))) GameLibraryExports quillet_game_exports_v1() {
    // The function pointer leads into this library's code, so it is valid only while the library
    // stays loaded.
    return GameLibraryExports{sizeof(GameState), LAYOUT_VERSION, game_update_and_render};
}
