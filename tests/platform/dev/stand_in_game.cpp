// A game library small enough to build in several variants for the reload
// tests. Its state is a counter that moves by STAND_IN_STEP per frame, so the
// frame after a swap shows which code ran and from which state. The variants
// differ only by defines: the step (new code, same layout), the layout
// version (a changed layout), whether the exports exist at all, and whether
// the world can be saved and loaded (or every save is refused).
#include <cstdio>
#include <cstring>

#include "platform/game_entry.h"

#ifndef STAND_IN_STEP
#define STAND_IN_STEP 1
#endif
#ifndef STAND_IN_LAYOUT_VERSION
#define STAND_IN_LAYOUT_VERSION 0x5ad0001u
#endif

struct StandInState {
    bool initialised;
    int32_t position;  // 100 on the first call, then + STAND_IN_STEP per frame
    int32_t last_step;
    uint32_t first_calls;
};

static bool stand_in_frame(GameMemory* memory, uint64_t memory_size, double dt, GameInput* input,
                           PlatformServices* services) {
    (void)memory_size;
    (void)dt;
    (void)services;
    StandInState* state = reinterpret_cast<StandInState*>(memory);
    if (!state->initialised) {
        state->initialised = true;
        state->position = 100;
        state->first_calls += 1;
    }
    state->position += STAND_IN_STEP;
    state->last_step = STAND_IN_STEP;
    return !(input->key_escape.ended_down && input->key_escape.half_transitions != 0);
}

#ifndef STAND_IN_NO_EXPORTS
#ifdef STAND_IN_SAVES
// Saving variants: the world is the position, four bytes; one variant
// refuses every save, as a changed field type does.
static size_t stand_in_save(const GameMemory* memory, uint64_t, uint8_t* out, size_t capacity) {
    const StandInState* state = reinterpret_cast<const StandInState*>(memory);
    if (capacity >= 4) memcpy(out, &state->position, 4);
    return 4;
}
static bool stand_in_load(GameMemory* memory, uint64_t, const uint8_t* bytes, size_t size, PlatformServices*,
                          bool, char* reason, size_t reason_size) {
#ifdef STAND_IN_REFUSES
    (void)memory;
    (void)bytes;
    (void)size;
    snprintf(reason, reason_size, "field StandInState.position changed type");
    return false;
#else
    (void)reason;
    (void)reason_size;
    StandInState* state = reinterpret_cast<StandInState*>(memory);
    if (size != 4) return false;
    state->initialised = true;
    memcpy(&state->position, bytes, 4);
    return true;
#endif
}
#define STAND_IN_SAVE stand_in_save
#define STAND_IN_LOAD stand_in_load
#else
// No saving: a changed layout restarts the stand-in's world.
#define STAND_IN_SAVE nullptr
#define STAND_IN_LOAD nullptr
#endif

extern "C" __attribute__((visibility("default"))) GameLibraryExports quillet_game_exports_v3() {
    GameEntry entry = {};
    entry.frame = stand_in_frame;
    entry.save_world = STAND_IN_SAVE;
    entry.load_world = STAND_IN_LOAD;
    return GameLibraryExports{sizeof(StandInState), STAND_IN_LAYOUT_VERSION, 1, entry};
}
#else
extern "C" __attribute__((visibility("default"))) bool stand_in_only_frame(GameMemory* m, uint64_t s,
                                                                           double dt, GameInput* i,
                                                                           PlatformServices* p) {
    return stand_in_frame(m, s, dt, i, p);
}
#endif
