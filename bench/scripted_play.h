// A game played in-process by a fixed key script, for the benchmarks that
// need the game in a realistic state: the rendering benchmark takes the draw
// commands of one typical playing frame from it, the simulation benchmark its
// start-of-game state.
//
// The game gets a zeroed block of its own (never freed: the recorded
// commands point at images that live in it), the real image and sound
// loaders (run from the repository root so that data/ is found) and a draw
// service that keeps the commands of the latest frame. Nothing here draws.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game_state.h"
#include "platform/game_platform.h"
#include "renderer/draw_command.h"

struct PlayedGame {
    GameMemory* memory;
    GameState* state;
    GameInput input;
    PlatformServices services;
};

// Every command the draw service got since the game started.
struct RecordedFrame {
    std::vector<DrawCommand> uploads;  // UploadImage commands, in order
    std::vector<DrawCommand> frame;    // the latest frame, Clear to Flush
};

// A fresh game: first frame run (title shown, world built, assets loaded).
// Draw commands are recorded into the process-wide RecordedFrame.
PlayedGame start_played_game();
const RecordedFrame* recorded_frame();

// Title, z, then the climbing script: two ledges up with the anchor, a
// forward throw and a rest while the anchor lies out on the tether.
void play_typical_session(PlayedGame* game);

// The draw service that only counts, for timing the game itself.
void use_counting_draw(PlayedGame* game);
uint64_t counted_draw_commands();

// One call of the frame function; returns its result.
bool run_game_frame(PlayedGame* game, double dt);
void set_button(ButtonState* button, bool down);
