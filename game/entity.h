// The entity record: a kind tag, a part laid out by the kind, and three links.
//
// Kind Point has only a bare position; every other live kind has an
// EntityBody followed by the kind's own fields. Units are tiles: x is the
// box's horizontal centre, y its bottom edge, velocities in tiles per second.
#pragma once

#include <cstdint>

enum EntityKind : int32_t {
    EntityKind_None = 0,
    EntityKind_Player = 1,
    EntityKind_Point = 2,
    EntityKind_Anchor = 3,
    EntityKind_HeartPickup = 4,
    EntityKind_Walker = 5,
    EntityKind_Camera = 6,
};

constexpr int32_t ENTITY_KIND_LIST_COUNT = 6;  // kinds 1..6, list index kind - 1

struct EntityBody {
    float prev_x, prev_y;  // position at the start of the current fixed step
    float x, y;
    float vx, vy;
    float width, height;
};

struct Entity;

struct PlayerFields {
    uint16_t max_hearts;
    uint16_t hearts;
    float facing;  // -1 left, +1 right
    int32_t air_steps;
    bool jump_sustain;
    bool hanging;
    int32_t invulnerable_steps;
    Entity* anchor;
    int32_t falling_steps;
};

struct AnchorFields {
    bool held;
};

struct WalkerFields {
    int32_t hurt_steps;
    int32_t hit_points;
};

struct CameraFields {
    Entity* target;
};

struct PointFields {
    float x, y;
};

struct Entity {
    EntityKind kind;
    union {
        PointFields point;  // EntityKind_Point
        struct {            // every other live kind
            EntityBody body;
            union {
                PlayerFields player;
                AnchorFields anchor;
                WalkerFields walker;
                CameraFields camera;
            };
        };
    };
    Entity* next;  // kind list or free list
    Entity* prev;
    Entity* next_in_bucket;  // this frame's spatial index
};

static_assert(sizeof(EntityKind) == 4, "kind is an int32");
static_assert(sizeof(bool) == 1, "flags are 8-bit");
