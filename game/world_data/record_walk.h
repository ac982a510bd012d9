// One walk over a GameState's values in the order of the field lists
// (record_fields.h): the state hash and the save encoder are both this walk
// with a different visitor.
//
// The walk enters nested records and arrays element by element, skips the
// variant parts an entity's kind does not use, and visits only the used
// slots of the store (0 .. entity_count - 1, at most MAX_ENTITIES). The
// visitor sees every scalar element as (field, address of the element); it
// also hears where the store starts, with how many slots follow.
#pragma once

#include <cstdint>
#include <cstring>

#include "game/world_data/record_fields.h"

// The value of one element the walk hands a visitor, as the field's C++ type
// (the address need not be aligned for it).
template <typename T>
T read_element(const uint8_t* at) {
    T v;
    memcpy(&v, at, sizeof v);  // NOLINT(bugprone-sizeof-expression): T may be a pointer field's type
    return v;
}

inline uint32_t used_entity_slots(const GameState* s) {
    return s->entity_count < MAX_ENTITIES ? s->entity_count : MAX_ENTITIES;
}

// The variant bit of a kind; 0 for a kind no list names.
inline uint8_t variant_bit(int32_t kind) {
    return kind >= 0 && kind < 8 ? static_cast<uint8_t>(1u << kind) : 0;
}

template <typename Visitor>
void walk_record(Visitor& visitor, const GameState* s, RecordId id, const uint8_t* record, uint8_t variant) {
    const RecordDescription& r = record_description(id);
    for (uint32_t i = 0; i < r.field_count; ++i) {
        const FieldDescription& f = r.fields[i];
        if (f.kinds != ANY_KIND && (f.kinds & variant) == 0) continue;
        const uint8_t* at = record + f.offset;
        const uint32_t element_size = f.size / f.count;
        if (f.type != FieldType_Record) {
            for (uint32_t k = 0; k < f.count; ++k)
                visitor.value(f, at + static_cast<size_t>(k) * element_size);
        } else if (f.nested == RecordId_Entity) {
            const uint32_t used = used_entity_slots(s);
            visitor.store(f, used);
            for (uint32_t k = 0; k < used; ++k) {
                const uint8_t* e = at + static_cast<size_t>(k) * element_size;
                walk_record(visitor, s, f.nested, e, variant_bit(reinterpret_cast<const Entity*>(e)->kind));
            }
        } else {
            for (uint32_t k = 0; k < f.count; ++k)
                walk_record(visitor, s, f.nested, at + static_cast<size_t>(k) * element_size, variant);
        }
    }
}

template <typename Visitor>
void walk_game_state(Visitor& visitor, const GameState* s) {
    walk_record(visitor, s, RecordId_GameState, reinterpret_cast<const uint8_t*>(s), 0);
}
