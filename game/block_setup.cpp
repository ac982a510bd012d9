// The first call's set-up; see block_setup.h.
#include "game/block_setup.h"

#include "game/draw/asset_setup.h"

// Turns a raw block into a working one: the arena gets its base and size before GameState is
// pushed as its first allocation, then the assets load.
void set_up_block(GameState* state, GameMemory* memory, uint64_t memory_size, PlatformServices* services) {
    state->arena = MemoryArena{};
    state->initialised = true;
    state->restart_requested = true;
    state->arena.size = memory_size;
    state->arena.base = reinterpret_cast<uint8_t*>(memory);
    arena_push(&state->arena, sizeof(GameState));
    load_assets(state, services);
}
