// Saving and loading the world in the block; see saved_world.h.
#include "game/world_data/saved_world.h"

#include <cstdio>
#include <cstring>

#include "game/block_setup.h"
#include "game/game_state.h"
#include "game/world_data/world_codec.h"

namespace {

// Moves the world between the live block and saved bytes. Saving hands the live state straight to
// the encoder. Loading decodes into a scratch GameState placed in the same block beyond the
// arena's used bytes, and only an accepted result is copied over the live state. The running
// game's assets and arena bounds are then put back, and the scratch is zeroed again on both
// outcomes.
constexpr uint64_t SCRATCH_ALIGNMENT = 16;

// Where the scratch state goes: past everything the arena handed out.
uint64_t scratch_offset(const GameState* state) {
    // A fresh block has used 0, so the floor of sizeof(GameState) keeps the scratch off the state
    // itself.
    const uint64_t used = state->arena.used > sizeof(GameState) ? state->arena.used : sizeof(GameState);
    // Rounds up: 100001 gives 100016, while 100016 stays.
    return (used + SCRATCH_ALIGNMENT - 1) / SCRATCH_ALIGNMENT * SCRATCH_ALIGNMENT;
}

}  // namespace

size_t game_save_world(const GameMemory* memory, uint64_t memory_size, uint8_t* out, size_t capacity) {
    if (memory == nullptr || memory_size < sizeof(GameState)) return 0;
    const GameState* state = reinterpret_cast<const GameState*>(memory);
    if (!state->initialised) return 0;
    return encode_world(state, out, capacity);
}

bool game_load_world(GameMemory* memory, uint64_t memory_size, const uint8_t* bytes, size_t size,
                     PlatformServices* services, bool at_title, char* reason, size_t reason_size) {
    if (memory == nullptr || memory_size < sizeof(GameState)) {
        if (reason && reason_size) snprintf(reason, reason_size, "no block to load into");
        return false;
    }
    GameState* state = reinterpret_cast<GameState*>(memory);
    const uint64_t offset = scratch_offset(state);
    // The offset is tested first because the unsigned subtraction would wrap if it were larger
    // than memory_size.
    if (offset > memory_size || memory_size - offset < sizeof(GameState)) {
        if (reason && reason_size) snprintf(reason, reason_size, "no room in the block to check it");
        return false;
    }
    // The unused part of the block is zero and stays zero afterwards.
    GameState* scratch = reinterpret_cast<GameState*>(reinterpret_cast<uint8_t*>(memory) + offset);
    const bool ok = decode_world(bytes, size, scratch, state, memory_size, reason, reason_size);
    if (ok) {
        if (!state->initialised) set_up_block(state, memory, memory_size, services);
        // Taken before the copy below, since a save carries no pixels, samples or base and the
        // scratch holds null there. arena.used is not kept: it comes from the save.
        const LoadedImage images[] = {state->image_planet, state->image_tile, state->image_heart,
                                      state->image_heart_container, state->image_walker};
        const SoundClip sounds[] = {state->sound_pickup_heart, state->sound_jump};
        const uint64_t arena_size = state->arena.size;
        uint8_t* const arena_base = state->arena.base;
        // Entity pointers in the scratch already aim at the live store, so they need no adjusting.
        memcpy(state, scratch, sizeof(GameState));
        state->image_planet = images[0];
        state->image_tile = images[1];
        state->image_heart = images[2];
        state->image_heart_container = images[3];
        state->image_walker = images[4];
        state->sound_pickup_heart = sounds[0];
        state->sound_jump = sounds[1];
        state->arena.size = arena_size;
        state->arena.base = arena_base;
        // Must come before the next line, which overwrites the mode tested here.
        if (at_title && state->mode == GameMode_Dead) state->restart_requested = true;
        if (at_title) state->mode = GameMode_Title;
    }
    // A refused save may have been partly decoded, so this runs on failure too.
    memset(scratch, 0, sizeof(GameState));
    return ok;
}
