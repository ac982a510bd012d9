// Simulation: the cost of the game itself, without a renderer behind it.
//
// BM_WholeFrameAtStart times one whole call of game_update_and_render at the
// start of a game (playing, the player standing on the floor, dt 1/60 s),
// with a draw service that only counts the commands: one fixed step plus the
// scene's command stream. Its budget is the 16.7 ms of a 60 Hz frame.
//
// BM_FixedStep/G times one fixed step (the spatial index rebuilt, then
// run_fixed_step) after G level generations: the first frame generates one,
// and a fresh F3 press on the title screen adds one more per frame, each adding the
// same pickups and walkers again. G runs 1, 10, 100 and the largest count
// that stays below the 32,768-record limit, to show that the cost per entity
// stays flat and that a full store still steps well inside a frame.
//
// BM_EncodeWorld/G and BM_DecodeWorld/G time the saved world's bytes
// (game/world_data/world_codec.h) after G generations, and BM_SaveWorld/G one whole
// save as the desktop makes it: encode, then the atomic write (temporary
// file, fsync, rename, fsync of the folder) into a scratch folder, beside
// the 16.7 ms of a frame. The desktop encodes on the main thread and writes
// on another; this row is both, on one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "bench/played_frames.h"
#include "game/fixed_step.h"
#include "game/spatial_index.h"
#include "game/world_data/world_codec.h"
#include "platform/sdl/saved_world_file.h"

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;

// Playing, standing still at the start, without the z press that would
// make the player jump.
HeadlessGame game_at_start(int generations) {
    HeadlessGame game = start_played_game();
    use_counting_draw();
    start_playing(&game, generations);
    run_frames(&game, 60, FRAME_SECONDS);
    return game;
}

void BM_WholeFrameAtStart(benchmark::State& state) {
    static HeadlessGame game = game_at_start(1);
    uint64_t commands_before = counted_draw_commands();
    float time_before = game.state->sim_time;
    uint64_t frames = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(run_frame(&game, FRAME_SECONDS));
        ++frames;
    }
    state.counters["entities"] = game.state->entity_count;
    state.counters["draw_commands"] = (double)(counted_draw_commands() - commands_before) / (double)frames;
    state.counters["steps"] = (double)(game.state->sim_time - time_before) / FRAME_SECONDS / (double)frames;
}

void BM_FixedStep(benchmark::State& state) {
    static std::map<int, HeadlessGame> games;
    const int generations = (int)state.range(0);
    if (!games.count(generations)) games[generations] = game_at_start(generations);
    HeadlessGame* game = &games[generations];
    SpatialIndex index;
    for (auto _ : state) {
        build_spatial_index(&index, game->state);
        run_fixed_step(game->state, &game->input, &game->services, &index);
        benchmark::ClobberMemory();
    }
    // The same counters as the whole frame's: the CSV report needs them in
    // every row.
    state.counters["entities"] = game->state->entity_count;
    state.counters["draw_commands"] = 0;
    state.counters["steps"] = 1;
}

HeadlessGame* game_with(int generations) {
    static std::map<int, HeadlessGame> games;
    if (!games.count(generations)) games[generations] = game_at_start(generations);
    return &games[generations];
}

void no_frame_counters(benchmark::State& state, const HeadlessGame* game) {
    state.counters["entities"] = game->state->entity_count;
    state.counters["draw_commands"] = 0;
    state.counters["steps"] = 0;
}

void BM_EncodeWorld(benchmark::State& state) {
    HeadlessGame* game = game_with(static_cast<int>(state.range(0)));
    std::vector<uint8_t> bytes(encode_world(game->state, nullptr, 0));
    for (auto _ : state) benchmark::DoNotOptimize(encode_world(game->state, bytes.data(), bytes.size()));
    no_frame_counters(state, game);
}

void BM_DecodeWorld(benchmark::State& state) {
    HeadlessGame* game = game_with(static_cast<int>(state.range(0)));
    std::vector<uint8_t> bytes(encode_world(game->state, nullptr, 0));
    encode_world(game->state, bytes.data(), bytes.size());
    static std::vector<GameState> scratch(1);
    char reason[256];
    for (auto _ : state)
        if (!decode_world(bytes.data(), bytes.size(), scratch.data(), game->state, GAME_MEMORY_SIZE, reason,
                          sizeof reason))
            state.SkipWithError(reason);
    no_frame_counters(state, game);
}

void BM_SaveWorld(benchmark::State& state) {
    HeadlessGame* game = game_with(static_cast<int>(state.range(0)));
    std::vector<uint8_t> bytes(encode_world(game->state, nullptr, 0));
    char folder[] = "/tmp/quillet_save_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    char error[512];
    for (auto _ : state) {
        encode_world(game->state, bytes.data(), bytes.size());
        if (!write_file_atomically(folder, SAVED_WORLD_NAME, bytes.data(), bytes.size(), error, sizeof error))
            state.SkipWithError(error);
    }
    char path[256];
    snprintf(path, sizeof path, "%s/%s", folder, SAVED_WORLD_NAME);
    unlink(path);
    rmdir(folder);
    no_frame_counters(state, game);
}

}  // namespace

int main(int argc, char** argv) {
    // One generation's records decide how many fit below the limit.
    HeadlessGame probe = start_played_game();
    run_frame(&probe, 0.0);
    const int per_generation = (int)probe.state->entity_count - 3;
    const int most = (MAX_ENTITIES - 3) / per_generation;
    printf("one generation: %d entities; %d generations fill %d of %d records\n", per_generation, most,
           3 + most * per_generation, MAX_ENTITIES);

    benchmark::RegisterBenchmark("BM_WholeFrameAtStart", BM_WholeFrameAtStart)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_FixedStep", BM_FixedStep)
        ->Arg(1)
        ->Arg(10)
        ->Arg(100)
        ->Arg(most)
        ->Unit(benchmark::kMicrosecond);
    for (int g : {1, most}) {
        HeadlessGame* game = game_with(g);
        printf("saved world after %d generation(s): %u entities, %zu bytes\n", g, game->state->entity_count,
               encode_world(game->state, nullptr, 0));
    }
    for (const char* name : {"BM_EncodeWorld", "BM_DecodeWorld", "BM_SaveWorld"}) {
        auto* b = benchmark::RegisterBenchmark(name, name[3] == 'E'   ? BM_EncodeWorld
                                                     : name[3] == 'D' ? BM_DecodeWorld
                                                                      : BM_SaveWorld);
        b->Arg(1)->Arg(most)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
