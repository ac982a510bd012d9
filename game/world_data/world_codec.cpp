// The saved world's bytes; see world_codec.h.
#include "game/world_data/world_codec.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/world_data/record_fields.h"
#include "game/world_data/record_walk.h"
#include "game/world_data/state_hash.h"

namespace {

constexpr uint8_t FIELD_FLAG_COUNTED = 1;
// Bounds on what a save may describe: twice the game's own records and
// fields, so the decoder's tables fit on a small stack (WebAssembly's too).
constexpr uint32_t MAX_SAVED_RECORDS = 32;
constexpr uint32_t MAX_SAVED_FIELDS = 256;
constexpr uint32_t MAX_SAVED_FIELDS_IN_ALL = 256;
constexpr float MAX_BODY_SIDE = 2.0f * MAP_COLUMNS;  // tiles

// ---- Writing -------------------------------------------------------------

struct Writer {
    uint8_t* out;
    size_t capacity;
    size_t size;

    void bytes(const void* data, size_t n) {
        if (size + n <= capacity) memcpy(out + size, data, n);
        size += n;
    }
    void le(uint64_t v, int n) {
        uint8_t b[8];
        for (int i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
        bytes(b, static_cast<size_t>(n));
    }
    void name(const char* s) {
        const size_t n = strlen(s);
        le(n, 1);
        bytes(s, n);
    }
};

uint8_t field_flags(const FieldDescription& f) {
    return f.type == FieldType_Record && f.nested == RecordId_Entity ? FIELD_FLAG_COUNTED : 0;
}

struct EncodeVisitor {
    Writer* w;
    const GameState* s;

    void store(const FieldDescription&, uint32_t used) { w->le(used, 4); }

    void value(const FieldDescription& f, const uint8_t* at) {
        switch (f.type) {
            case FieldType_Bool8:
                w->le(read_element<uint8_t>(at) != 0 ? 1 : 0, 1);
                break;
            case FieldType_U16:
                w->le(read_element<uint16_t>(at), 2);
                break;
            case FieldType_I32:
            case FieldType_Kind:
            case FieldType_Mode:
                w->le(static_cast<uint32_t>(read_element<int32_t>(at)), 4);
                break;
            case FieldType_U32:
                w->le(read_element<uint32_t>(at), 4);
                break;
            case FieldType_U64:
                w->le(read_element<uint64_t>(at), 8);
                break;
            case FieldType_F32:
                w->le(read_element<uint32_t>(at), 4);
                break;
            case FieldType_EntitySlot:
                w->le(static_cast<uint32_t>(entity_slot_of(s, read_element<const Entity*>(at))), 4);
                break;
            case FieldType_ArenaUsed: {
                const uint64_t used = read_element<uint64_t>(at);
                w->le(used >= sizeof(GameState) ? used - sizeof(GameState) : 0, 8);
                break;
            }
            case FieldType_AssetData:
            case FieldType_BlockBase:
            case FieldType_Record:
                break;
        }
    }
};

// ---- Reading -------------------------------------------------------------

struct SavedField {
    char name[32];
    FieldType type;
    uint8_t nested;  // 1-based index into the saved records, 0 for none
    uint8_t kinds;
    uint8_t flags;
    uint32_t count;
    const FieldDescription* live;  // the game's field of that name, or null
};

struct SavedRecord {
    char name[32];
    uint32_t field_count;
    uint32_t first_field;  // index into Decoder::fields
    uint64_t least_bytes;  // the fewest value bytes one instance can take
    RecordId live;         // the game's record of that name, or None
};

struct Decoder {
    const uint8_t* in;
    size_t size;
    size_t pos;
    bool failed;
    char* reason;
    size_t reason_size;
    GameState* scratch;
    const GameState* live;
    uint32_t record_count;
    SavedRecord records[MAX_SAVED_RECORDS];
    uint32_t field_total;
    SavedField fields[MAX_SAVED_FIELDS_IN_ALL];
    bool store_seen;
    uint32_t store_count;
};

// mingw's printf attribute is Microsoft's, which knows no %zu; its stdio is the GNU one.
#if defined(__MINGW32__)
bool fail(Decoder* d, const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
#else
bool fail(Decoder* d, const char* format, ...) __attribute__((format(printf, 2, 3)));
#endif
bool fail(Decoder* d, const char* format, ...) {
    if (!d->failed && d->reason && d->reason_size > 0) {
        va_list args;
        va_start(args, format);
        vsnprintf(d->reason, d->reason_size, format, args);
        va_end(args);
    }
    d->failed = true;
    return false;
}

// The next n bytes, or null (and the decoder failed) when they are not there.
const uint8_t* take(Decoder* d, size_t n) {
    if (d->failed || !d->in) return nullptr;
    if (n > d->size - d->pos) {
        fail(d, "cut short");
        return nullptr;
    }
    const uint8_t* at = d->in + d->pos;
    d->pos += n;
    return at;
}

uint64_t le_value(const uint8_t* at, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(at[i]) << (8 * i);
    return v;
}

bool read_le(Decoder* d, int n, uint64_t* v) {
    const uint8_t* at = take(d, static_cast<size_t>(n));
    if (!at) return false;
    *v = le_value(at, n);
    return true;
}

bool read_name(Decoder* d, char* name) {
    uint64_t n;
    if (!read_le(d, 1, &n)) return false;
    const uint8_t* at = take(d, n);
    if (!at) return false;
    if (n == 0 || n > 31) return fail(d, "a name of %u bytes", static_cast<unsigned>(n));
    for (uint64_t i = 0; i < n; ++i) {
        const uint8_t c = at[i];
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return fail(d, "a name with byte %u", static_cast<unsigned>(c));
    }
    memcpy(name, at, n);
    name[n] = '\0';
    return true;
}

const FieldDescription* live_field(RecordId record, const char* name) {
    if (record == RecordId_None) return nullptr;
    const RecordDescription& r = record_description(record);
    for (uint32_t i = 0; i < r.field_count; ++i)
        if (strcmp(r.fields[i].name, name) == 0) return &r.fields[i];
    return nullptr;
}

bool read_descriptions(Decoder* d) {
    uint64_t count;
    if (!read_le(d, 4, &count)) return false;
    if (count == 0 || count > MAX_SAVED_RECORDS)
        return fail(d, "%u records described", static_cast<unsigned>(count));
    d->record_count = static_cast<uint32_t>(count);
    for (uint32_t r = 0; r < d->record_count; ++r) {
        SavedRecord& rec = d->records[r];
        uint64_t field_count;
        if (!read_name(d, rec.name) || !read_le(d, 4, &field_count)) return false;
        if (field_count > MAX_SAVED_FIELDS || d->field_total + field_count > std::size(d->fields))
            return fail(d, "record %s has %u fields", rec.name, static_cast<unsigned>(field_count));
        rec.field_count = static_cast<uint32_t>(field_count);
        rec.first_field = d->field_total;
        rec.live = RecordId_None;
        for (uint8_t id = 1; id < RecordId_Count; ++id)
            if (strcmp(record_description(static_cast<RecordId>(id)).name, rec.name) == 0)
                rec.live = static_cast<RecordId>(id);
        for (uint32_t i = 0; i < rec.field_count; ++i) {
            SavedField& f = d->fields[d->field_total++];
            uint64_t type, nested, kinds, flags, n;
            if (!read_name(d, f.name) || !read_le(d, 1, &type) || !read_le(d, 1, &nested) ||
                !read_le(d, 1, &kinds) || !read_le(d, 1, &flags) || !read_le(d, 4, &n))
                return false;
            if (type == 0 || type > FIELD_TYPE_LAST)
                return fail(d, "%s.%s has an unknown value kind %u", rec.name, f.name,
                            static_cast<unsigned>(type));
            // A record may only hold records listed after it: no nesting
            // cycle, and depth bounded by the list.
            const bool is_record = type == FieldType_Record;
            if (is_record != (nested != 0) || (is_record && (nested <= r + 1 || nested > d->record_count)))
                return fail(d, "%s.%s names no usable record", rec.name, f.name);
            if (n == 0 || flags > FIELD_FLAG_COUNTED) return fail(d, "%s.%s is malformed", rec.name, f.name);
            f.type = static_cast<FieldType>(type);
            f.nested = static_cast<uint8_t>(nested);
            f.kinds = static_cast<uint8_t>(kinds);
            f.flags = static_cast<uint8_t>(flags);
            f.count = static_cast<uint32_t>(n);
            f.live = live_field(rec.live, f.name);
        }
    }
    if (strcmp(d->records[0].name, "GameState") != 0) return fail(d, "the first record is not GameState");
    // Least sizes, innermost first; a record that could take no bytes at
    // all would let a count loop without reading, so it is refused.
    for (uint32_t r = d->record_count; r-- > 0;) {
        SavedRecord& rec = d->records[r];
        uint64_t least = 0;
        for (uint32_t i = 0; i < rec.field_count; ++i) {
            const SavedField& f = d->fields[rec.first_field + i];
            if (f.kinds != ANY_KIND) continue;
            if (f.flags & FIELD_FLAG_COUNTED) {
                least += 4;
                continue;
            }
            const uint64_t each =
                f.type == FieldType_Record ? d->records[f.nested - 1].least_bytes : saved_scalar_size(f.type);
            least += each * f.count;
            if (least > (uint64_t{1} << 40)) least = uint64_t{1} << 40;
        }
        if (least == 0) return fail(d, "record %s holds no values", rec.name);
        rec.least_bytes = least;
    }
    // The fields the game still has must mean the same.
    for (uint32_t r = 0; r < d->record_count; ++r) {
        const SavedRecord& rec = d->records[r];
        for (uint32_t i = 0; i < rec.field_count; ++i) {
            const SavedField& f = d->fields[rec.first_field + i];
            if (!f.live) continue;
            const bool counted = (f.flags & FIELD_FLAG_COUNTED) != 0;
            const bool same =
                f.type == f.live->type && counted == (field_flags(*f.live) != 0) &&
                (counted || f.count == f.live->count) &&
                (f.type != FieldType_Record ||
                 strcmp(d->records[f.nested - 1].name, record_description(f.live->nested).name) == 0);
            if (!same) return fail(d, "field %s.%s changed type", rec.name, f.name);
        }
    }
    return true;
}

bool store_scalar(Decoder* d, const SavedRecord& rec, const SavedField& f, uint64_t v, uint8_t* to) {
    switch (f.type) {
        case FieldType_Bool8: {
            if (v > 1) return fail(d, "%s.%s is %u, not a flag", rec.name, f.name, static_cast<unsigned>(v));
            const bool b = v != 0;
            if (to) memcpy(to, &b, 1);
            return true;
        }
        case FieldType_U16: {
            const uint16_t x = static_cast<uint16_t>(v);
            if (to) memcpy(to, &x, 2);
            return true;
        }
        case FieldType_I32:
        case FieldType_U32: {
            const uint32_t x = static_cast<uint32_t>(v);
            if (to) memcpy(to, &x, 4);
            return true;
        }
        case FieldType_Kind:
        case FieldType_Mode: {
            const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(v));
            const int32_t last =
                f.type == FieldType_Kind ? int32_t{EntityKind_Camera} : int32_t{GameMode_Dead};
            if (x < 0 || x > last) return fail(d, "%s.%s is %d, out of range", rec.name, f.name, x);
            if (to) memcpy(to, &x, 4);
            return true;
        }
        case FieldType_U64: {
            if (to) memcpy(to, &v, 8);
            return true;
        }
        case FieldType_ArenaUsed: {
            if (v > GAME_MEMORY_SIZE) return fail(d, "the arena's used size is past its size");
            const uint64_t used = v + sizeof(GameState);
            if (to) memcpy(to, &used, 8);
            return true;
        }
        case FieldType_F32: {
            const uint32_t bits = static_cast<uint32_t>(v);
            float x;
            memcpy(&x, &bits, 4);
            if (!std::isfinite(x)) return fail(d, "%s.%s is not a finite number", rec.name, f.name);
            if (to) memcpy(to, &x, 4);
            return true;
        }
        case FieldType_EntitySlot: {
            const int32_t slot = static_cast<int32_t>(static_cast<uint32_t>(v));
            if (slot < -1 || slot >= static_cast<int32_t>(MAX_ENTITIES))
                return fail(d, "slot %d out of range in %s.%s", slot, rec.name, f.name);
            // Aimed at the live store: the scratch is copied over it whole.
            const Entity* e = slot < 0 ? nullptr : &d->live->entities[slot];
            if (to) memcpy(to, &e, sizeof e);  // NOLINT(bugprone-sizeof-expression): the pointer itself
            return true;
        }
        case FieldType_AssetData:
        case FieldType_BlockBase:
        case FieldType_Record:
            break;
    }
    return true;
}

// Values of one saved record into `to` (a live record of the matching kind),
// or skipped when `to` is null.
bool read_record(Decoder* d, uint32_t index, uint8_t* to) {
    const SavedRecord& rec = d->records[index];
    uint8_t variant = 0;
    for (uint32_t i = 0; i < rec.field_count && !d->failed; ++i) {
        const SavedField& f = d->fields[rec.first_field + i];
        if (f.kinds != ANY_KIND && (f.kinds & variant) == 0) continue;
        uint8_t* field_to = to && f.live ? to + f.live->offset : nullptr;
        uint32_t n = f.count;
        if (f.flags & FIELD_FLAG_COUNTED) {
            uint64_t v;
            if (!read_le(d, 4, &v)) return false;
            if (v > f.count || (f.live && v > f.live->count))
                return fail(d, "%s.%s holds %u, past its capacity", rec.name, f.name,
                            static_cast<unsigned>(v));
            n = static_cast<uint32_t>(v);
            if (field_to && f.live && f.live->nested == RecordId_Entity) {
                d->store_seen = true;
                d->store_count = n;  // held against entity_count once all is read
            }
        }
        const uint32_t element = f.live ? f.live->size / f.live->count : 0;
        if (f.type == FieldType_Record) {
            const SavedRecord& nested = d->records[f.nested - 1];
            if (n > (d->size - d->pos) / nested.least_bytes) return fail(d, "cut short");
            for (uint32_t k = 0; k < n && !d->failed; ++k)
                read_record(d, f.nested - 1,
                            field_to ? field_to + static_cast<size_t>(k) * element : nullptr);
            continue;
        }
        const int bytes = static_cast<int>(saved_scalar_size(f.type));
        if (bytes == 0) continue;  // not saved: nothing to read or store
        if (n > (d->size - d->pos) / static_cast<uint32_t>(bytes)) return fail(d, "cut short");
        for (uint32_t k = 0; k < n; ++k) {
            uint64_t v = 0;
            if (!read_le(d, bytes, &v)) return false;
            if (!store_scalar(d, rec, f, v, field_to ? field_to + static_cast<size_t>(k) * element : nullptr))
                return false;
            if (f.type == FieldType_Kind && k == 0) variant = variant_bit(static_cast<int32_t>(v));
        }
    }
    return !d->failed;
}

// ---- Checking the decoded world ------------------------------------------

struct SlotCheck {
    const GameState* live;
    uint32_t count;
    bool bad;
    int32_t bad_slot;
    const char* bad_field;

    void store(const FieldDescription&, uint32_t) {}
    void value(const FieldDescription& f, const uint8_t* at) {
        if (f.type != FieldType_EntitySlot || bad) return;
        const int32_t slot = entity_slot_of(live, read_element<const Entity*>(at));
        if (slot >= static_cast<int32_t>(count)) {
            bad = true;
            bad_slot = slot;
            bad_field = f.name;
        }
    }
};

int32_t slot_in(const GameState* live, const Entity* e) {
    return entity_slot_of(live, e);
}

// One list from its head: kinds match, links agree both ways, and no slot is
// met twice, in this list or any before it (seen is shared).
bool check_list(Decoder* d, const GameState* s, const Entity* head, EntityKind kind, const char* list,
                uint8_t* seen) {
    const Entity* prev = nullptr;
    for (const Entity* at = head; at != nullptr;) {
        const int32_t slot = slot_in(d->live, at);
        const Entity& e = s->entities[slot];
        if (seen[slot / 8] & (1u << (slot % 8)))
            return fail(d, "entity %d is met twice walking the %s (a cycle, or in two lists)", slot, list);
        seen[slot / 8] = static_cast<uint8_t>(seen[slot / 8] | (1u << (slot % 8)));
        if (e.kind != kind) return fail(d, "entity %d of kind %d is on the %s", slot, e.kind, list);
        if (e.prev != prev)  // both aimed at the live store
            return fail(d, "entity %d's back link breaks the %s", slot, list);
        prev = at;
        at = e.next;
    }
    return true;
}

bool below_zero(Decoder* d, uint32_t slot, const char* field, int32_t v) {
    if (v >= 0) return false;
    fail(d, "entity %u's %s is %d, below zero", slot, field, v);
    return true;
}

// What the rules keep true of every world they make, where a world without
// it would break them: a player's anchor is an anchor, counters that only count down to zero or up from it
// (one past the end of the int32 range is undefined), hearts within the
// row, and a step backlog that one frame can work off. One player and one
// anchor, as every world has: each of them scans its neighbourhood every
// step and the hearts row is drawn per player, so a store full of them
// would make a frame last minutes. Bodies no larger than twice the map is
// wide (the camera's box, the largest, is 17 by 9.5625): each step scans the
// tiles a body covers, and a store of bodies wider than the map scans all of
// it for each.
bool check_rules(Decoder* d, const GameState* s) {
    if (!(std::fabs(s->step_accumulator) <= 1.0f))
        return fail(d, "step_accumulator %g is past a second", static_cast<double>(s->step_accumulator));
    uint32_t players = 0, anchors = 0;
    for (uint32_t i = 0; i < s->entity_count; ++i) {
        const Entity& e = s->entities[i];
        // Every live kind but the bare point has a body.
        const EntityBody* body = e.kind != EntityKind_None && e.kind != EntityKind_Point ? &e.body : nullptr;
        if (body && !(body->width >= 0.0f && body->width <= MAX_BODY_SIDE && body->height >= 0.0f &&
                      body->height <= MAX_BODY_SIDE))
            return fail(d, "entity %u's body is %g by %g tiles, not within 0 to %g", i,
                        static_cast<double>(body->width), static_cast<double>(body->height),
                        static_cast<double>(MAX_BODY_SIDE));
        if (e.kind == EntityKind_Anchor && ++anchors > 1) return fail(d, "more than one anchor");
        if (e.kind == EntityKind_Player) {
            if (++players > 1) return fail(d, "more than one player");
            const PlayerFields& p = e.player;
            if (p.anchor && s->entities[slot_in(d->live, p.anchor)].kind != EntityKind_Anchor)
                return fail(d, "entity %u's anchor is not an anchor", i);
            if (p.hearts > p.max_hearts)
                return fail(d, "entity %u has %u hearts of %u", i, static_cast<unsigned>(p.hearts),
                            static_cast<unsigned>(p.max_hearts));
            if (below_zero(d, i, "air_steps", p.air_steps) ||
                below_zero(d, i, "falling_steps", p.falling_steps) ||
                below_zero(d, i, "invulnerable_steps", p.invulnerable_steps))
                return false;
        } else if (e.kind == EntityKind_Walker) {
            if (below_zero(d, i, "hurt_steps", e.walker.hurt_steps) ||
                below_zero(d, i, "hit_points", e.walker.hit_points))
                return false;
        }
    }
    return true;
}

bool check_world(Decoder* d, uint64_t live_memory_size) {
    const GameState* s = d->scratch;
    if (!s->initialised) return fail(d, "the world was never started");
    if (s->entity_count > MAX_ENTITIES)
        return fail(d, "entity_count %u is past the capacity %u", s->entity_count, MAX_ENTITIES);
    if (s->entity_count != (d->store_seen ? d->store_count : 0))
        return fail(d, "entity_count %u but %u entities saved", s->entity_count, d->store_count);
    if (s->arena.used > live_memory_size) return fail(d, "the arena's used size is past its size");
    SlotCheck slots{d->live, s->entity_count, false, 0, nullptr};
    walk_game_state(slots, s);
    if (slots.bad) return fail(d, "slot %d out of range in %s", slots.bad_slot, slots.bad_field);

    static_assert(MAX_ENTITIES % 8 == 0, "one bit a slot");
    uint8_t seen[MAX_ENTITIES / 8] = {};
    if (!check_list(d, s, s->free_entities, EntityKind_None, "free list", seen)) return false;
    char name[32];
    for (int32_t k = 0; k < ENTITY_KIND_LIST_COUNT; ++k) {
        snprintf(name, sizeof name, "kind list %d", k + 1);
        if (!check_list(d, s, s->kind_lists[k], static_cast<EntityKind>(k + 1), name, seen)) return false;
    }
    for (uint32_t i = 0; i < s->entity_count; ++i)
        if (!(seen[i / 8] & (1u << (i % 8)))) return fail(d, "entity %u is on no list", i);

    // The pointers the rules follow without asking what they point to.
    const Entity* camera = s->camera ? &s->entities[slot_in(d->live, s->camera)] : nullptr;
    if (camera && camera->kind != EntityKind_Camera) return fail(d, "the camera is not a camera");
    return check_rules(d, s);
}

}  // namespace

size_t encode_world(const GameState* state, uint8_t* out, size_t capacity) {
    Writer w{out, capacity, 0};
    w.bytes(SAVE_MAGIC, sizeof SAVE_MAGIC);
    w.le(SAVE_FORMAT_VERSION, 4);
    w.le(RecordId_Count - 1, 4);
    for (uint8_t id = 1; id < RecordId_Count; ++id) {
        const RecordDescription& r = record_description(static_cast<RecordId>(id));
        w.name(r.name);
        w.le(r.field_count, 4);
        for (uint32_t i = 0; i < r.field_count; ++i) {
            const FieldDescription& f = r.fields[i];
            w.name(f.name);
            w.le(f.type, 1);
            w.le(f.nested, 1);  // RecordId order is the saved order: 1-based already
            w.le(f.kinds, 1);
            w.le(field_flags(f), 1);
            w.le(f.count, 4);
        }
    }
    EncodeVisitor visitor{&w, state};
    walk_game_state(visitor, state);
    return w.size;
}

bool decode_world(const uint8_t* bytes, size_t size, GameState* scratch, const GameState* live,
                  uint64_t live_memory_size, char* reason, size_t reason_size) {
    static_assert(RecordId_Count - 1 <= MAX_SAVED_RECORDS / 2, "room for the game's own records");
    Decoder decoder{};
    Decoder* d = &decoder;
    d->in = bytes;
    d->size = bytes ? size : 0;
    d->reason = reason;
    d->reason_size = reason_size;
    d->scratch = scratch;
    d->live = live;
    memset(scratch, 0, sizeof *scratch);
    // Zero as saved: nothing handed out past the state itself. A save that
    // lacks the field must not leave the arena free to hand out the state.
    scratch->arena.used = sizeof(GameState);

    if (d->size < sizeof SAVE_MAGIC || memcmp(bytes, SAVE_MAGIC, sizeof SAVE_MAGIC) != 0)
        return fail(d, "not a saved world");
    take(d, sizeof SAVE_MAGIC);
    uint64_t version;
    if (!read_le(d, 4, &version)) return false;
    if (version != SAVE_FORMAT_VERSION)
        return fail(d, "format version %u, this game reads %u", static_cast<unsigned>(version),
                    SAVE_FORMAT_VERSION);
    if (!read_descriptions(d) || !read_record(d, 0, reinterpret_cast<uint8_t*>(scratch))) return false;
    if (d->pos != d->size) return fail(d, "%zu bytes after the end", d->size - d->pos);
    return check_world(d, live_memory_size);
}
