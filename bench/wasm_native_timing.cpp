// The game's own cost in one build, for setting WebAssembly beside native:
// the same program is compiled by the host compiler and by Emscripten (run
// under Node), and scripts/bench_web.sh puts the two reports side by side.
//
// Two figures, as the simulation benchmark defines them: a whole frame at the
// start of play (one fixed step and the scene's command stream into a draw
// service that only counts) and one fixed step over a full entity store
// (level generations added with F3 on the title until the store is nearly
// full). The services are the same small stand-ins in both builds (a
// 64 x 64 image, silent sounds), so only the compiled game differs. Each
// figure is the fastest of five batches of about 0.2 s, in microseconds.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/fixed_step.h"
#include "game/game_state.h"
#include "game/spatial_index.h"
#include "platform/game_platform.h"
#include "tools/scripted_play/key_script.h"

namespace {

uint64_t drawn_commands;
uint8_t image_pixels[64 * 64 * 4];

void count_draw(const DrawCommand*, int32_t count) {
    drawn_commands += static_cast<uint64_t>(count);
}
void no_sound(const SoundClip*) {}
LoadedImage stand_in_image(const char*) {
    return LoadedImage{64, 64, image_pixels};
}
SoundClip no_clip(const char*) {
    return SoundClip{0, nullptr};
}

struct Game {
    GameMemory* memory;
    GameState* state;
    GameInput input;
    PlatformServices services;
};

bool frame(Game* game) {
    return game_update_and_render(game->memory, GAME_MEMORY_SIZE, 1.0 / 60.0, &game->input, &game->services);
}

// Playing, standing at the start, after the given number of generations.
Game start_game(int generations) {
    Game game;
    memset(&game, 0, sizeof game);
    game.memory = static_cast<GameMemory*>(calloc(1, GAME_MEMORY_SIZE));
    if (!game.memory) {
        fprintf(stderr, "out of memory\n");
        exit(1);
    }
    game.state = reinterpret_cast<GameState*>(game.memory);
    game.services = PlatformServices{count_draw, no_sound, stand_in_image, no_clip};
    frame(&game);
    // A debug key acts once per press, so every frame gets a press of its own.
    for (int g = 1; g < generations; ++g) {
        set_key(&game.input.key_f3, true);
        frame(&game);
        set_key(&game.input.key_f3, false);
    }
    game.input.key_f3.half_transitions = 0;
    game.state->mode = GameMode_Playing;
    for (int f = 0; f < 60; ++f) frame(&game);
    return game;
}

template <typename Work>
double fastest_microseconds(Work work) {
    using Clock = std::chrono::steady_clock;
    uint64_t per_batch = 1;
    for (;;) {
        Clock::time_point start = Clock::now();
        for (uint64_t i = 0; i < per_batch; ++i) work();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (seconds > 0.05) {
            per_batch = static_cast<uint64_t>(static_cast<double>(per_batch) * 0.2 / seconds) + 1;
            break;
        }
        per_batch *= 2;
    }
    double best = 1e30;
    for (int batch = 0; batch < 5; ++batch) {
        Clock::time_point start = Clock::now();
        for (uint64_t i = 0; i < per_batch; ++i) work();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (seconds / static_cast<double>(per_batch) < best) best = seconds / static_cast<double>(per_batch);
    }
    return best * 1e6;
}

}  // namespace

int main() {
    static Game at_start = start_game(1);
    const int per_generation = static_cast<int>(at_start.state->entity_count) - 3;
    const int most = per_generation > 0 ? static_cast<int>(MAX_ENTITIES - 3) / per_generation : 1;
    static Game full = start_game(most);

    double whole_frame = fastest_microseconds([] { frame(&at_start); });
    static SpatialIndex index;
    double full_step = fastest_microseconds([] {
        build_spatial_index(&index, full.state);
        run_fixed_step(full.state, &full.input, &full.services, &index);
    });
    printf("whole_frame_us %.2f\n", whole_frame);
    printf("full_store_step_us %.2f\n", full_step);
    printf("full_store_entities %u\n", full.state->entity_count);
    return 0;
}
