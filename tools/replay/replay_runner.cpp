// The headless replay; see replay_runner.h.
#include "tools/replay/replay_runner.h"

#include <cstdlib>

#include "game/game_state.h"
#include "game/state_hash.h"
#include "tools/scripted_play/headless_game.h"
#include "tools/scripted_play/stand_in_services.h"

ReplayResult replay_frames(const std::vector<InputRecordingFrame>& frames) {
    HeadlessGame game = headless_game_open();
    ReplayResult result{};
    if (!game.block) return result;
    capture_settings().keep_commands = false;
    for (const InputRecordingFrame& frame : frames) {
        game.input = frame.input;
        result.frames_run += 1;
        if (!run_frame(&game, frame.dt)) {
            result.ended_by_game = true;
            break;
        }
    }
    result.state_hash = hash_game_state(game.state);
    result.command_hash = captured_calls().stream.value;
    result.command_count = captured_calls().command_count;
    result.sound_count = captured_calls().sounds_played.size();
    headless_game_close(&game);
    return result;
}
