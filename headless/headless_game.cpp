// The game in-process; see headless_game.h.
#include "headless/headless_game.h"

#include <cstdlib>

#include "headless/stand_in_services.h"

// Drives the game by calling its frame entry point directly on one heap block, which memory and
// state both point into. The drivers all go through run_frame, which passes the same input struct
// each time, so a key set here stays set until other code changes it.
HeadlessGame headless_game_open() {
    HeadlessGame game = {};
    game.block = static_cast<uint8_t*>(calloc(1, GAME_MEMORY_SIZE));
    game.memory = reinterpret_cast<GameMemory*>(game.block);
    game.state = reinterpret_cast<GameState*>(game.block);
    game.services = stand_in_services_reset(game.state);
    return game;
}

void headless_game_close(HeadlessGame* game) {
    // The struct is cleared afterwards, so a second close frees null, which does nothing.
    free(game->block);
    *game = HeadlessGame{};
}

bool run_frame(HeadlessGame* game, double dt) {
    return game_update_and_render(game->memory, GAME_MEMORY_SIZE, dt, &game->input, &game->services);
}

bool run_frames(HeadlessGame* game, int count, double dt) {
    for (int i = 0; i < count; ++i)
        if (!run_frame(game, dt)) return false;
    return true;
}

bool play_segments(HeadlessGame* game, const Segment* segments, size_t count) {
    for (size_t s = 0; s < count; ++s) {
        for (int f = 0; f < segments[s].frames; ++f) {
            // Repeating this each frame is harmless: set_key counts a transition only on a change,
            // so a key held for 30 frames adds one press. The last segment's keys stay down on
            // return.
            hold_keys(&game->input, segments[s].keys);
            if (!run_frame(game, 1.0 / 60.0)) return false;
        }
    }
    return true;
}

void leave_title(HeadlessGame* game) {
    set_key(&game->input.key_z, true);
    run_frame(game, 1.0 / 60.0);
    set_key(&game->input.key_z, false);
}

void start_from_title(HeadlessGame* game) {
    run_frame(game, 0.0);
    leave_title(game);
}

void start_playing(HeadlessGame* game, int generations) {
    run_frame(game, 0.0);
    // A debug key acts once per press, so every frame gets a press of its own.
    for (int g = 1; g < generations; ++g) {
        // With generations 3 this runs twice; with 1 or less, never.
        set_key(&game->input.key_f3, true);
        run_frame(game, 1.0 / 60.0);
        set_key(&game->input.key_f3, false);
    }
    // The final release came after the last frame and was counted as a transition, which the next
    // frame would otherwise receive.
    game->input.key_f3.half_transitions = 0;
    game->state->mode = GameMode_Playing;
}
