// The game's one entry point. Each call: first-call set-up, a pending world
// rebuild, the frame's Clear, the debug keys and Escape, the spatial index,
// the mode machine (title, playing with its fixed steps, dead with its real-
// time countdown) and the scene. It keeps nothing outside the block and
// leaves the rules of each kind and all drawing to their own files.
#include "game/block_setup.h"
#include "game/draw/asset_setup.h"
#include "game/draw/draw_builders.h"
#include "game/draw/scene_drawing.h"
#include "game/fixed_step.h"
#include "game/game_state.h"
#include "game/level_generation.h"
#include "game/spatial_index.h"
#include "game/world_rebuild.h"

namespace {

// A debug key acts once per press in every mode. On the title and death
// screens no fixed step runs to clear the count, so a held key would act on
// every frame: the key's press is used up here instead, as F11's is.
bool take_press(ButtonState* button) {
    if (!pressed(*button)) return false;
    button->half_transitions = 0;
    return true;
}

}  // namespace

bool game_update_and_render(GameMemory* memory, uint64_t memory_size, double dt, GameInput* input,
                            PlatformServices* services) {
    // A block that cannot even hold the state is a broken platform; quitting
    // beats writing past its end.
    if (memory == nullptr || memory_size < sizeof(GameState)) return false;
    GameState* state = reinterpret_cast<GameState*>(memory);

    if (!state->initialised) set_up_block(state, memory, memory_size, services);

    if (state->restart_requested) {
        rebuild_world(state);
        state->restart_requested = false;
    }

    draw_clear(services, 0.0f, 0.0f, 0.0f, 0.0f);

    if (take_press(&input->key_f5)) load_assets(state, services);
    if (take_press(&input->key_f3)) generate_level(state, &state->tile_map, TILE_CHUNK_COUNT);
    if (take_press(&input->key_f4)) state->restart_requested = true;
    if (pressed(input->key_escape)) return false;

    SpatialIndex index;
    build_spatial_index(&index, state);

    switch (state->mode) {
        case GameMode_Playing:
            advance_fixed_steps(state, dt, input, services, &index);
            break;
        case GameMode_Dead:
            state->mode_timer = static_cast<float>(static_cast<double>(state->mode_timer) - dt);
            if (!(state->mode_timer > 0.0f)) {
                state->restart_requested = true;
                state->mode = GameMode_Playing;
            }
            break;
        case GameMode_Title:
        default:
            if (input->key_z.ended_down) state->mode = GameMode_Playing;
            break;
    }

    draw_scene(state, services, &index);
    return true;
}
