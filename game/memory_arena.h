// A bump allocator over the game's memory block: it hands out bytes and never
// takes them back.
//
// No alignment, no freeing and no reporting of failures: a push that does not
// fit reserves nothing and reports nothing.
#pragma once

#include <cstdint>

struct MemoryArena {
    uint64_t used;
    uint64_t size;
    uint8_t* base;
};

// Reserves n bytes when strictly more than n are left; returns the start of
// the reserved bytes, or nullptr when they did not fit.
void* arena_push(MemoryArena* arena, uint64_t n);
