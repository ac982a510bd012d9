// The bump allocator over the game's block; see memory_arena.h.
#include "game/memory_arena.h"

void* arena_push(MemoryArena* arena, uint64_t n) {
    // used can only exceed size if someone wrote the record by hand; treat that
    // as full rather than letting the subtraction wrap.
    if (arena->used > arena->size || arena->size - arena->used <= n) return nullptr;
    void* start = arena->base + arena->used;
    arena->used += n;
    return start;
}
