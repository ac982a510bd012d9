// The game's own cost in one build, for setting WebAssembly beside native:
// the same program is compiled by the host compiler and by Emscripten (run
// under Node), and scripts/bench_web.sh puts the two reports side by side.
//
// Two figures, as the simulation benchmark defines them: a whole frame at the
// start of play (one fixed step and the scene's command stream into a draw
// service that only counts) and one fixed step over a full entity store
// (level generations added with F3 on the title until the store is nearly
// full). The game is the headless game of headless/, its stand-in
// services only counting draw commands, the same in both builds, so only
// the compiled game differs. Each figure is the fastest of five batches of
// about 0.2 s, in microseconds.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/fixed_step.h"
#include "game/game_state.h"
#include "game/spatial_index.h"
#include "headless/headless_game.h"
#include "headless/stand_in_services.h"

namespace {

// Playing, standing at the start, after the given number of generations.
HeadlessGame start_game(int generations) {
    HeadlessGame game = headless_game_open();
    if (!game.block) {
        fprintf(stderr, "out of memory\n");
        exit(1);
    }
    capture_settings().keep_commands = false;
    capture_settings().hash_stream = false;
    start_playing(&game, generations);
    run_frames(&game, 60, 1.0 / 60.0);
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
    static HeadlessGame at_start = start_game(1);
    const int per_generation = static_cast<int>(at_start.state->entity_count) - 3;
    const int most = per_generation > 0 ? static_cast<int>(MAX_ENTITIES - 3) / per_generation : 1;
    static HeadlessGame full = start_game(most);

    double whole_frame = fastest_microseconds([] { run_frame(&at_start, 1.0 / 60.0); });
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
