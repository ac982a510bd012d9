// The state hash; see state_hash.h.
#include "game/world_data/state_hash.h"

#include "game/world_data/record_walk.h"
#include "game/world_data/value_hash.h"

// Reduces a GameState to one number by walking its fields and folding each value into a running
// hash. Pointers would differ from run to run, so entity pointers are turned into slot numbers
// first, by a helper the save codec also uses. That helper accepts the whole store, not just the
// used slots, so a pointer past entity_count still gives its index.
int32_t entity_slot_of(const GameState* state, const Entity* e) {
    if (!e) return -1;
    if (e >= state->entities && e < state->entities + MAX_ENTITIES)
        return static_cast<int32_t>(e - state->entities);
    return -2;
}

namespace {

struct HashVisitor {
    ValueHash h;
    const GameState* s;

    // The slot count needs no folding here because entity_count is a field of its own and is
    // folded as one.
    void store(const FieldDescription&, uint32_t) {}

    void value(const FieldDescription& f, const uint8_t* at) {
        switch (f.type) {
            case FieldType_Bool8:
                // Read as a byte and reduced to 0 or 1, so a stored 2 folds like 1.
                fold_bool(&h, read_element<uint8_t>(at) != 0);
                break;
            case FieldType_U16:
                fold_u16(&h, read_element<uint16_t>(at));
                break;
            case FieldType_I32:
            case FieldType_Kind:
            case FieldType_Mode:
                fold_i32(&h, read_element<int32_t>(at));
                break;
            case FieldType_U32:
                fold_u32(&h, read_element<uint32_t>(at));
                break;
            case FieldType_U64:
                fold_u64(&h, read_element<uint64_t>(at));
                break;
            case FieldType_F32:
                fold_f32(&h, read_element<float>(at));
                break;
            case FieldType_EntitySlot:
                fold_i32(&h, entity_slot_of(s, read_element<const Entity*>(at)));
                break;
            case FieldType_AssetData:
                // Only presence is folded; the dimensions or sample count are separate fields of
                // the same record.
                fold_bool(&h, read_element<const void*>(at) != nullptr);
                break;
            case FieldType_BlockBase:
                fold_bool(&h, read_element<const uint8_t*>(at) == reinterpret_cast<const uint8_t*>(s));
                break;
            case FieldType_ArenaUsed: {
                const uint64_t used = read_element<uint64_t>(at);
                const bool holds_state = used >= sizeof(GameState);
                fold_bool(&h, holds_state);
                // With 64 bytes beyond the state this folds true, then 64. The flag tells a used
                // size of exactly sizeof(GameState) from 0, as both fold 0 here.
                fold_u64(&h, holds_state ? used - sizeof(GameState) : used);
                break;
            }
            // The walk enters nested records itself and hands over only their scalar elements.
            case FieldType_Record:
                break;
        }
    }
};

}  // namespace

uint64_t hash_game_state(const GameState* s) {
    HashVisitor visitor{value_hash_start(), s};
    walk_game_state(visitor, s);
    return visitor.h.value;
}
