// The saved world: a GameState as bytes that any later build of the game can
// read, the same bytes from the desktop and from WebAssembly.
//
// Format (all numbers little-endian):
//   "QSAV", format version (uint32, SAVE_FORMAT_VERSION), record count
//   (uint32); then each record's description: its name, its field count
//   (uint32) and per field its name, value kind (uint8, FieldType), nested
//   record (uint8, 1-based index into this list, 0 for none), kinds (uint8),
//   flags (uint8, 1: the values start with their own element count) and
//   element count (uint32). A name is a length byte and that many bytes. The
//   first record is GameState.
//   Then the values of the one GameState, field after field as its
//   description lists them: scalars in their saved size (saved_scalar_size),
//   an entity pointer as its slot (int32, -1 null), nested records in place,
//   an entity's variant fields only when its kind uses them, and the store
//   only for its used slots, after their count. Pixels, samples and the
//   arena's base are not saved: images and sounds are loaded from data/ and
//   the block is the one the game runs in.
//
// Reading matches fields by name, record by record: a field the save lacks
// stays zero, a saved field the game no longer has is skipped, and a field
// whose value kind, nested record or element count differs refuses the save.
// A save is decoded into a scratch GameState and checked whole (counts
// within capacity, every slot in range, the free list and kind lists well
// formed, every used slot on exactly one list, enums in range, flags 0 or 1,
// floats finite, the arena's used size within the block, and what the rules
// take for granted: at most one player and one anchor, step counters and hit
// points not below zero, hearts within the row, bodies 0 to 32 tiles a side,
// a step backlog within a second) before anything of the live world changes.
// Input of any kind is safe: every read is bounded by the input's size, every
// loop by its bytes, and nesting by the record order.
//
// Pure: byte buffers in and out, no files, no allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/game_state.h"

constexpr char SAVE_MAGIC[4] = {'Q', 'S', 'A', 'V'};
constexpr uint32_t SAVE_FORMAT_VERSION = 1;

// Writes the save of state into out and returns its full size; writes
// nothing beyond capacity (call with capacity 0 to learn the size).
size_t encode_world(const GameState* state, uint8_t* out, size_t capacity);

// Decodes bytes into *scratch (zeroed first) with every entity pointer aimed
// at the same slot of live's store, and checks the result. On refusal
// returns false with a short reason ("cut short", "slot 40000 out of
// range in Entity.next", ...). live_memory_size is the size of the block
// the world will run in.
bool decode_world(const uint8_t* bytes, size_t size, GameState* scratch, const GameState* live,
                  uint64_t live_memory_size, char* reason, size_t reason_size);
