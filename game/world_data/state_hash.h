// The hash of everything in GameState that a replay must reproduce, the same
// on every platform.
//
// It folds field values in declaration order (value_hash.h): flags as one
// byte, numbers as their little-endian bytes, floats as their bits. What an
// address means is folded in its place, never the address: an entity pointer
// becomes the slot it points to (-1 for null, -2 for anywhere outside the
// store), an image or sound becomes its size and whether it has data, and the
// arena becomes its size, whether its base is the block the state opens, and
// what it handed out beyond the state itself. Used entity slots only
// (0 .. entity_count - 1), each by its kind's own fields; a free slot counts by
// its kind and links alone, as nothing reads the rest.
//
// The fields and their order come from the one description of the records
// (record_fields.h), walked by record_walk.h: a field added there is folded
// here with no further change. Bools fold as one byte, so does a flag; the
// arena's used size folds as whether it holds the state, then the bytes
// beyond it.
#pragma once

#include <cstdint>

#include "game/game_state.h"

uint64_t hash_game_state(const GameState* state);

// The slot e points to in the state's store: -1 for null, -2 outside it.
int32_t entity_slot_of(const GameState* state, const Entity* e);
