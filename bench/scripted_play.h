// A game played in-process by a fixed key script, for the benchmarks that
// need the game in a realistic state: the rendering benchmark takes the draw
// commands of one typical playing frame from it, the simulation benchmark its
// start-of-game state.
//
// The game gets a zeroed block of its own (never freed: the recorded
// commands point at images that live in it) and the stand-in services of
// tools/scripted_play with the real image and sound loaders put in (run from
// the repository root so that data/ is found). The keys come from the same
// key script as the tests'. Nothing here draws.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game_state.h"
#include "platform/game_platform.h"
#include "renderer/draw_command.h"
#include "tools/scripted_play/key_script.h"

struct PlayedGame {
    GameMemory* memory;
    GameState* state;
    GameInput input;
    PlatformServices services;
};

// The commands the draw service got since the game started.
struct InputRecordingFrame {
    std::vector<DrawCommand> uploads;  // UploadImage commands, in order
    std::vector<DrawCommand> frame;    // the latest frame, Clear to Flush
};

// A fresh game: first frame run (title shown, world built, assets loaded).
// Draw commands are recorded by the process-wide stand-in services.
PlayedGame start_played_game();
// What was recorded so far, taken apart into uploads and the latest frame.
const InputRecordingFrame* recorded_frame();

// Title, z, then the tests' ledge climb (LEDGE_CLIMB), a forward throw and a
// rest while the anchor lies out on the tether.
void play_typical_session(PlayedGame* game);

// The draw service that only counts, for timing the game itself.
void use_counting_draw(PlayedGame* game);
uint64_t counted_draw_commands();

// One call of the frame function; returns its result.
bool run_game_frame(PlayedGame* game, double dt);
