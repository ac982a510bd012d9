// The one description of every record the game keeps in its block: for each
// record, its fields in declaration order with name, kind of value, offset,
// size and element count. The state hash (state_hash.h), the development
// program's layout fingerprint (library_exports.h) and the save codec
// (world_codec.h) all walk these tables and nothing else.
//
// Adding a field to one of these records: add one line to the record's list
// below, in the field's place. The build refuses a list that misses a field:
// records without unions are bound name by name to their lists (a count that
// differs does not compile), every list must tile its record field after
// field, and every line's value kind must match the field's C++ type.
//
// What a value kind means:
// - Bool8, U16, I32, U32, U64, F32: the value itself, little-endian; floats
//   by their bits and finite in every saved world.
// - Kind, Mode: an EntityKind or GameMode (int32), checked to be in range.
// - EntitySlot: an Entity pointer stands for the slot it points to (-1 for
//   null, -2 for anywhere outside the store).
// - Record: a nested record with its own list (nested names it).
// - AssetData: the pixels or samples of a loaded image or clip. Never saved:
//   images and sounds come from data/ at start-up; the field's record names
//   which asset it is.
// - BlockBase: the arena's base, which is the block itself.
// - ArenaUsed: bytes the arena handed out; the state's own size differs
//   between 8- and 4-byte pointers, so only what lies beyond it counts.
// An entity's variant part is listed by member with the kinds it serves
// (kinds); a field with kinds 0 belongs to every entity. The store
// (`entities`) counts only its used slots, 0 .. entity_count - 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "game/game_state.h"

enum FieldType : uint8_t {
    FieldType_Bool8 = 1,
    FieldType_U16 = 2,
    FieldType_I32 = 3,
    FieldType_U32 = 4,
    FieldType_U64 = 5,
    FieldType_F32 = 6,
    FieldType_Kind = 7,
    FieldType_Mode = 8,
    FieldType_EntitySlot = 9,
    FieldType_Record = 10,
    FieldType_AssetData = 11,
    FieldType_BlockBase = 12,
    FieldType_ArenaUsed = 13,
};
constexpr uint8_t FIELD_TYPE_LAST = FieldType_ArenaUsed;

enum RecordId : uint8_t;

struct FieldDescription {
    const char* name;
    FieldType type;
    RecordId nested;     // for FieldType_Record
    uint8_t kinds;       // entity variants: bit k for EntityKind k; 0 for every entity
    uint32_t offset;     // in this build's layout
    uint32_t size;       // of the whole field, all elements
    uint32_t count;      // elements: 1, or the array's length
    uint32_t alignment;  // of one element
};

struct RecordDescription {
    const char* name;
    const FieldDescription* fields;
    uint32_t field_count;
    uint32_t size;  // sizeof in this build
    uint32_t alignment;
};

constexpr uint8_t kind_bit(EntityKind kind) {
    return static_cast<uint8_t>(1u << kind);
}
constexpr uint8_t ANY_KIND = 0;
constexpr uint8_t BODY_KINDS = kind_bit(EntityKind_Player) | kind_bit(EntityKind_Anchor) |
                               kind_bit(EntityKind_HeartPickup) | kind_bit(EntityKind_Walker) |
                               kind_bit(EntityKind_Camera);

// The lists. Each line: FIELD(name, value kind, nested record or None, kinds).
#define GAME_STATE_FIELDS(FIELD)                                \
    FIELD(initialised, Bool8, None, ANY_KIND)                   \
    FIELD(restart_requested, Bool8, None, ANY_KIND)             \
    FIELD(view_center_x, F32, None, ANY_KIND)                   \
    FIELD(view_center_y, F32, None, ANY_KIND)                   \
    FIELD(view_scale_x, F32, None, ANY_KIND)                    \
    FIELD(view_scale_y, F32, None, ANY_KIND)                    \
    FIELD(image_planet, Record, LoadedImage, ANY_KIND)          \
    FIELD(image_tile, Record, LoadedImage, ANY_KIND)            \
    FIELD(image_heart, Record, LoadedImage, ANY_KIND)           \
    FIELD(image_heart_container, Record, LoadedImage, ANY_KIND) \
    FIELD(image_walker, Record, LoadedImage, ANY_KIND)          \
    FIELD(sound_pickup_heart, Record, SoundClip, ANY_KIND)      \
    FIELD(sound_jump, Record, SoundClip, ANY_KIND)              \
    FIELD(arena, Record, MemoryArena, ANY_KIND)                 \
    FIELD(sim_time, F32, None, ANY_KIND)                        \
    FIELD(step_accumulator, F32, None, ANY_KIND)                \
    FIELD(interp_alpha, F32, None, ANY_KIND)                    \
    FIELD(tile_map, Record, TileMap, ANY_KIND)                  \
    FIELD(camera, EntitySlot, None, ANY_KIND)                   \
    FIELD(mode, Mode, None, ANY_KIND)                           \
    FIELD(mode_timer, F32, None, ANY_KIND)                      \
    FIELD(entity_count, U32, None, ANY_KIND)                    \
    FIELD(entities, Record, Entity, ANY_KIND)                   \
    FIELD(free_entities, EntitySlot, None, ANY_KIND)            \
    FIELD(kind_lists, EntitySlot, None, ANY_KIND)

#define MEMORY_ARENA_FIELDS(FIELD)         \
    FIELD(used, ArenaUsed, None, ANY_KIND) \
    FIELD(size, U64, None, ANY_KIND)       \
    FIELD(base, BlockBase, None, ANY_KIND)

#define LOADED_IMAGE_FIELDS(FIELD)     \
    FIELD(width, I32, None, ANY_KIND)  \
    FIELD(height, I32, None, ANY_KIND) \
    FIELD(pixels, AssetData, None, ANY_KIND)

#define SOUND_CLIP_FIELDS(FIELD)             \
    FIELD(sample_count, U32, None, ANY_KIND) \
    FIELD(samples, AssetData, None, ANY_KIND)

#define TILE_MAP_FIELDS(FIELD) FIELD(chunks, Record, TileChunk, ANY_KIND)

#define TILE_CHUNK_FIELDS(FIELD)        \
    FIELD(chunk_x, I32, None, ANY_KIND) \
    FIELD(chunk_y, I32, None, ANY_KIND) \
    FIELD(tiles, U16, None, ANY_KIND)

// Entity has anonymous unions, so it cannot be bound by name; its list is
// held to the record by the tiling check alone (and to both pointer sizes by
// the figures in game_state.h).
#define ENTITY_FIELDS(FIELD)                                         \
    FIELD(kind, Kind, None, ANY_KIND)                                \
    FIELD(point, Record, PointFields, kind_bit(EntityKind_Point))    \
    FIELD(body, Record, EntityBody, BODY_KINDS)                      \
    FIELD(player, Record, PlayerFields, kind_bit(EntityKind_Player)) \
    FIELD(anchor, Record, AnchorFields, kind_bit(EntityKind_Anchor)) \
    FIELD(walker, Record, WalkerFields, kind_bit(EntityKind_Walker)) \
    FIELD(camera, Record, CameraFields, kind_bit(EntityKind_Camera)) \
    FIELD(next, EntitySlot, None, ANY_KIND)                          \
    FIELD(prev, EntitySlot, None, ANY_KIND)                          \
    FIELD(next_in_bucket, EntitySlot, None, ANY_KIND)

#define POINT_FIELDS_FIELDS(FIELD) \
    FIELD(x, F32, None, ANY_KIND)  \
    FIELD(y, F32, None, ANY_KIND)

#define ENTITY_BODY_FIELDS(FIELD)      \
    FIELD(prev_x, F32, None, ANY_KIND) \
    FIELD(prev_y, F32, None, ANY_KIND) \
    FIELD(x, F32, None, ANY_KIND)      \
    FIELD(y, F32, None, ANY_KIND)      \
    FIELD(vx, F32, None, ANY_KIND)     \
    FIELD(vy, F32, None, ANY_KIND)     \
    FIELD(width, F32, None, ANY_KIND)  \
    FIELD(height, F32, None, ANY_KIND)

#define PLAYER_FIELDS_FIELDS(FIELD)                \
    FIELD(max_hearts, U16, None, ANY_KIND)         \
    FIELD(hearts, U16, None, ANY_KIND)             \
    FIELD(facing, F32, None, ANY_KIND)             \
    FIELD(air_steps, I32, None, ANY_KIND)          \
    FIELD(jump_sustain, Bool8, None, ANY_KIND)     \
    FIELD(hanging, Bool8, None, ANY_KIND)          \
    FIELD(invulnerable_steps, I32, None, ANY_KIND) \
    FIELD(anchor, EntitySlot, None, ANY_KIND)      \
    FIELD(falling_steps, I32, None, ANY_KIND)

#define ANCHOR_FIELDS_FIELDS(FIELD) FIELD(held, Bool8, None, ANY_KIND)

#define WALKER_FIELDS_FIELDS(FIELD)        \
    FIELD(hurt_steps, I32, None, ANY_KIND) \
    FIELD(hit_points, I32, None, ANY_KIND)

#define CAMERA_FIELDS_FIELDS(FIELD) FIELD(target, EntitySlot, None, ANY_KIND)

// Every record: its C++ type and its list.
#define GAME_RECORDS(RECORD)                   \
    RECORD(GameState, GAME_STATE_FIELDS)       \
    RECORD(MemoryArena, MEMORY_ARENA_FIELDS)   \
    RECORD(LoadedImage, LOADED_IMAGE_FIELDS)   \
    RECORD(SoundClip, SOUND_CLIP_FIELDS)       \
    RECORD(TileMap, TILE_MAP_FIELDS)           \
    RECORD(TileChunk, TILE_CHUNK_FIELDS)       \
    RECORD(Entity, ENTITY_FIELDS)              \
    RECORD(PointFields, POINT_FIELDS_FIELDS)   \
    RECORD(EntityBody, ENTITY_BODY_FIELDS)     \
    RECORD(PlayerFields, PLAYER_FIELDS_FIELDS) \
    RECORD(AnchorFields, ANCHOR_FIELDS_FIELDS) \
    RECORD(WalkerFields, WALKER_FIELDS_FIELDS) \
    RECORD(CameraFields, CAMERA_FIELDS_FIELDS)

// Bytes one element of a scalar value kind takes in a save (0 for Record and
// for the kinds that are not saved).
constexpr uint32_t saved_scalar_size(FieldType type) {
    switch (type) {
        case FieldType_Bool8:
            return 1;
        case FieldType_U16:
            return 2;
        case FieldType_I32:
        case FieldType_U32:
        case FieldType_F32:
        case FieldType_Kind:
        case FieldType_Mode:
        case FieldType_EntitySlot:
            return 4;
        case FieldType_U64:
        case FieldType_ArenaUsed:
            return 8;
        default:
            return 0;
    }
}

// ---- The tables, made from the lists ------------------------------------

#define QUILLET_RECORD_ID(Type, LIST) RecordId_##Type,
enum RecordId : uint8_t { RecordId_None = 0, GAME_RECORDS(QUILLET_RECORD_ID) RecordId_Count };
#undef QUILLET_RECORD_ID

namespace record_fields_detail {

template <RecordId>
struct RecordType {
    using type = void;
};
#define QUILLET_RECORD_TYPE(Type, LIST)  \
    template <>                          \
    struct RecordType<RecordId_##Type> { \
        using type = Type;               \
    };
GAME_RECORDS(QUILLET_RECORD_TYPE)
#undef QUILLET_RECORD_TYPE

// Whether a field's C++ element type E is what its value kind says.
template <FieldType T, RecordId N, typename E>
constexpr bool type_fits() {
    switch (T) {
        case FieldType_Bool8:
            return std::is_same_v<E, bool>;
        case FieldType_U16:
            return std::is_same_v<E, uint16_t>;
        case FieldType_I32:
            return std::is_same_v<E, int32_t>;
        case FieldType_U32:
            return std::is_same_v<E, uint32_t>;
        case FieldType_U64:
        case FieldType_ArenaUsed:
            return std::is_same_v<E, uint64_t>;
        case FieldType_F32:
            return std::is_same_v<E, float>;
        case FieldType_Kind:
            return std::is_same_v<E, EntityKind>;
        case FieldType_Mode:
            return std::is_same_v<E, GameMode>;
        case FieldType_EntitySlot:
            return std::is_same_v<E, Entity*>;
        case FieldType_Record:
            return std::is_same_v<E, typename RecordType<N>::type>;
        case FieldType_AssetData:
            return std::is_pointer_v<E>;
        case FieldType_BlockBase:
            return std::is_same_v<E, uint8_t*>;
    }
    return false;
}

constexpr uint32_t align_up(uint32_t n, uint32_t alignment) {
    return (n + alignment - 1) / alignment * alignment;
}

// Every field follows the one before it, with no more room between them
// than the record's alignment could leave as padding; an entity variant may
// instead start where another variant of other kinds starts. The last field
// ends the record, but for its closing padding.
template <size_t N>
constexpr bool fields_tile(const FieldDescription (&f)[N], uint32_t size, uint32_t alignment) {
    uint32_t end = 0;
    for (size_t i = 0; i < N; ++i) {
        const bool follows = f[i].offset >= end && f[i].offset <= align_up(end, alignment);
        bool overlays = false;
        for (size_t j = 0; j < i; ++j)
            if (f[i].kinds != 0 && f[j].kinds != 0 && (f[i].kinds & f[j].kinds) == 0 &&
                f[j].offset == f[i].offset)
                overlays = true;
        if (!follows && !overlays) return false;
        if (f[i].offset + f[i].size > end) end = f[i].offset + f[i].size;
    }
    return align_up(end, alignment) == size;
}

template <typename E>
using Element = std::remove_all_extents_t<E>;

#define QUILLET_DESCRIBE_FIELD(name, type, nested, kinds)                                         \
    FieldDescription{#name,                                                                       \
                     FieldType_##type,                                                            \
                     RecordId_##nested,                                                           \
                     kinds,                                                                       \
                     static_cast<uint32_t>(offsetof(R, name)),                                    \
                     static_cast<uint32_t>(sizeof(R::name)),                                      \
                     static_cast<uint32_t>(sizeof(R::name) / sizeof(Element<decltype(R::name)>)), \
                     static_cast<uint32_t>(alignof(Element<decltype(R::name)>))},
#define QUILLET_CHECK_FIELD(name, type, nested, kinds)                                          \
    static_assert(type_fits<FieldType_##type, RecordId_##nested, Element<decltype(R::name)>>(), \
                  "the value kind listed for " #name " does not match its C++ type");
#define QUILLET_RECORD_TABLE(Type, LIST)                                                                    \
    struct Type##Table {                                                                                    \
        using R = Type;                                                                                     \
        static constexpr FieldDescription fields[] = {LIST(QUILLET_DESCRIBE_FIELD)};                        \
        LIST(QUILLET_CHECK_FIELD)                                                                           \
        static_assert(fields_tile(fields, sizeof(Type), alignof(Type)),                                     \
                      #Type " has a field its list in record_fields.h lacks, or the list is out of order"); \
    };
// A pointer field's size is taken on purpose: it is the bytes the record holds.
GAME_RECORDS(QUILLET_RECORD_TABLE)  // NOLINT(bugprone-sizeof-expression)
#undef QUILLET_RECORD_TABLE
#undef QUILLET_CHECK_FIELD
#undef QUILLET_DESCRIBE_FIELD

// The records without unions are bound to their lists name by name: a list
// with one name fewer or more than the record has fields does not compile.
#define QUILLET_NAME(name, type, nested, kinds) , name
#define QUILLET_DROP_FIRST(first, ...) __VA_ARGS__
#define QUILLET_APPLY(macro, ...) macro(__VA_ARGS__)
#define QUILLET_BIND(Type, LIST)                                                                    \
    [[maybe_unused]] inline void bind_##Type(const Type& r) {                                       \
        [[maybe_unused]] const auto& [QUILLET_APPLY(QUILLET_DROP_FIRST, 0 LIST(QUILLET_NAME))] = r; \
    }
QUILLET_BIND(GameState, GAME_STATE_FIELDS)
QUILLET_BIND(MemoryArena, MEMORY_ARENA_FIELDS)
QUILLET_BIND(LoadedImage, LOADED_IMAGE_FIELDS)
QUILLET_BIND(SoundClip, SOUND_CLIP_FIELDS)
QUILLET_BIND(TileMap, TILE_MAP_FIELDS)
QUILLET_BIND(TileChunk, TILE_CHUNK_FIELDS)
QUILLET_BIND(PointFields, POINT_FIELDS_FIELDS)
QUILLET_BIND(EntityBody, ENTITY_BODY_FIELDS)
QUILLET_BIND(PlayerFields, PLAYER_FIELDS_FIELDS)
QUILLET_BIND(AnchorFields, ANCHOR_FIELDS_FIELDS)
QUILLET_BIND(WalkerFields, WALKER_FIELDS_FIELDS)
QUILLET_BIND(CameraFields, CAMERA_FIELDS_FIELDS)
#undef QUILLET_BIND
#undef QUILLET_APPLY
#undef QUILLET_DROP_FIRST
#undef QUILLET_NAME

}  // namespace record_fields_detail

#define QUILLET_RECORD_ENTRY(Type, LIST)                                                           \
    RecordDescription{#Type, record_fields_detail::Type##Table::fields,                            \
                      static_cast<uint32_t>(std::size(record_fields_detail::Type##Table::fields)), \
                      static_cast<uint32_t>(sizeof(Type)), static_cast<uint32_t>(alignof(Type))},
// Indexed by RecordId; entry 0 (RecordId_None) is empty.
inline constexpr RecordDescription RECORD_DESCRIPTIONS[RecordId_Count] = {
    RecordDescription{"", nullptr, 0, 0, 1}, GAME_RECORDS(QUILLET_RECORD_ENTRY)};
#undef QUILLET_RECORD_ENTRY

constexpr const RecordDescription& record_description(RecordId id) {
    return RECORD_DESCRIPTIONS[id];
}
