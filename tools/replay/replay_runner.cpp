// The headless replay; see replay_runner.h.
#include "tools/replay/replay_runner.h"

#include <cstdlib>

#include "game/game_state.h"
#include "game/state_hash.h"
#include "tools/scripted_play/recording_services.h"

ReplayResult replay_frames(const std::vector<InputRecordingFrame>& frames) {
    uint8_t* block = static_cast<uint8_t*>(calloc(1, GAME_MEMORY_SIZE));
    ReplayResult result{};
    if (!block) return result;
    const GameState* state = reinterpret_cast<const GameState*>(block);
    PlatformServices services = recording_services_reset(state);
    recording_settings().keep_commands = false;
    GameInput input;
    for (const InputRecordingFrame& frame : frames) {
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
    free(block);
    return result;
}
