// The headless replay; see replay_runner.h.
#include "tools/replay/replay_runner.h"

#include <cstdlib>

#include "game/game_state.h"
#include "game/saved_world.h"
#include "game/state_hash.h"
#include "tools/scripted_play/recording_services.h"

namespace {

void draw_nothing(const DrawCommand*, int32_t) {}

}  // namespace

ReplayResult replay_frames(const std::vector<InputRecordingFrame>& frames) {
    return replay_split(frames, ReplaySplit{}, nullptr);
}

ReplayResult replay_split(const std::vector<InputRecordingFrame>& frames, const ReplaySplit& split,
                          std::string* load_error) {
    uint8_t* block = static_cast<uint8_t*>(calloc(1, GAME_MEMORY_SIZE));
    ReplayResult result{};
    if (!block) return result;
    const GameState* state = reinterpret_cast<const GameState*>(block);
    PlatformServices services = recording_services_reset(state);
    recording_settings().keep_commands = false;
    uint64_t first = 0, end = frames.size();
    if (split.load) {
        PlatformServices quiet = services;
        quiet.draw = draw_nothing;
        char reason[256] = "";
        if (!game_load_world(reinterpret_cast<GameMemory*>(block), GAME_MEMORY_SIZE, split.load->data(),
                             split.load->size(), &quiet, false, reason, sizeof reason)) {
            if (load_error) *load_error = reason;
            free(block);
            return result;
        }
        recording().stream.value = split.stream_start;
        first = split.first_frame < end ? split.first_frame : end;
    }
    if (split.save_out && split.stop_after < end) end = split.stop_after;
    GameInput input;
    for (uint64_t i = first; i < end; ++i) {
        const InputRecordingFrame& frame = frames[i];
        input = frame.input;
        result.frames_run += 1;
        if (!game_update_and_render(reinterpret_cast<GameMemory*>(block), GAME_MEMORY_SIZE, frame.dt, &input,
                                    &services)) {
            result.ended_by_game = true;
            break;
        }
    }
    result.state_hash = hash_game_state(state);
    result.command_hash = recording().stream.value;
    result.command_count = recording().command_count;
    result.sound_count = recording().sounds_played.size();
    if (split.save_out) {
        GameMemory* memory = reinterpret_cast<GameMemory*>(block);
        split.save_out->resize(game_save_world(memory, GAME_MEMORY_SIZE, nullptr, 0));
        game_save_world(memory, GAME_MEMORY_SIZE, split.save_out->data(), split.save_out->size());
    }
    free(block);
    return result;
}
