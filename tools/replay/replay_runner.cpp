// The headless replay; see replay_runner.h.
#include "tools/replay/replay_runner.h"

#include <cstdlib>

#include "game/game_state.h"
#include "game/world_data/saved_world.h"
#include "game/world_data/state_hash.h"
#include "headless/headless_game.h"
#include "headless/stand_in_services.h"

namespace {

// Stands in for draw during a load, so that what the loading draws stays out of the stream hash.
void draw_nothing(const DrawCommand*, int32_t) {}

}  // namespace

ReplayResult replay_frames(const std::vector<InputRecordingFrame>& frames) {
    return replay_split(frames, ReplaySplit{}, nullptr);
}

ReplayResult replay_split(const std::vector<InputRecordingFrame>& frames, const ReplaySplit& split,
                          std::string* load_error) {
    HeadlessGame game = headless_game_open();
    ReplayResult result{};
    if (!game.block) return result;
    capture_settings().keep_commands = false;
    uint64_t first = 0, end = frames.size();
    if (split.load) {
        // A copy, so game.services keeps its own draw for the frames that follow.
        PlatformServices quiet = game.services;
        quiet.draw = draw_nothing;
        char reason[256] = "";
        if (!game_load_world(game.memory, GAME_MEMORY_SIZE, split.load->data(), split.load->size(), &quiet,
                             false, reason, sizeof reason)) {
            if (load_error) *load_error = reason;
            headless_game_close(&game);
            return result;
        }
        // Set after the load and before the first frame, so the hash goes on from the first part's
        // value.
        captured_calls().stream.value = split.stream_start;
        // Clamped to the recording: with 250 frames, first_frame 100 runs 100 to 249, while 300
        // runs none and hashes the loaded world as it is.
        first = split.first_frame < end ? split.first_frame : end;
    }
    // stop_after is an index into frames, not a count from first, and is ignored without save_out.
    if (split.save_out && split.stop_after < end) end = split.stop_after;
    for (uint64_t i = first; i < end; ++i) {
        game.input = frames[i].input;
        // Counted before the run, so the frame that ends the game is included.
        result.frames_run += 1;
        if (!run_frame(&game, frames[i].dt)) {
            result.ended_by_game = true;
            break;
        }
    }
    result.state_hash = hash_game_state(game.state);
    result.command_hash = captured_calls().stream.value;
    result.command_count = captured_calls().command_count;
    result.sound_count = captured_calls().sounds_played.size();
    if (split.save_out) {
        // The first call, with no buffer, only gives the size; the second fills it. Both need the
        // block, so they come before the close.
        split.save_out->resize(game_save_world(game.memory, GAME_MEMORY_SIZE, nullptr, 0));
        game_save_world(game.memory, GAME_MEMORY_SIZE, split.save_out->data(), split.save_out->size());
    }
    headless_game_close(&game);
    return result;
}
