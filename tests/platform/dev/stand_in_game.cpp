// A game library small enough to build in several variants for the reload
// tests. Its state is a counter that moves by STAND_IN_STEP per frame, so the
// frame after a swap shows which code ran and from which state. The variants
// differ only by defines: the step (new code, same layout), the layout
// version (a changed layout) and whether the exports exist at all.
#include <cstring>

#include "game/library_exports.h"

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
extern "C" __attribute__((visibility("default"))) GameLibraryExports quillet_game_exports_v1() {
    return GameLibraryExports{sizeof(StandInState), STAND_IN_LAYOUT_VERSION, stand_in_frame};
}
#else
extern "C" __attribute__((visibility("default"))) bool stand_in_only_frame(GameMemory* m, uint64_t s,
                                                                           double dt, GameInput* i,
                                                                           PlatformServices* p) {
    return stand_in_frame(m, s, dt, i, p);
}
#endif
