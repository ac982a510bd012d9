// A game played in-process by a fixed key script, for the benchmarks that
// need the game in a realistic state: the rendering benchmark takes the draw
// commands of one typical playing frame from it, the simulation benchmark its
// start-of-game state.
//
// The game is the headless game of headless/ (never closed: the
// captured commands point at images that live in its block) with the real
// image and sound loaders put in (run from the repository root so that data/
// is found). The keys come from the same key script as the tests'. Nothing
// here draws.
#pragma once

#include <vector>

#include "headless/headless_game.h"
#include "renderer/draw_command.h"

// The commands the draw service got since the game started.
struct LatestFrame {
    std::vector<DrawCommand> uploads;  // UploadImage commands, in order
    std::vector<DrawCommand> frame;    // the latest frame, Clear to Flush
};

// A fresh game with the real loaders, no frame run yet. Draw commands are
// kept by the stand-in services.
HeadlessGame start_played_game();
// What was captured so far, taken apart into uploads and the latest frame.
const LatestFrame* latest_frame();

// After the first frame: the title left (a tap of z), the tests' ledge climb (LEDGE_CLIMB), a
// forward throw and a rest while the anchor lies out on the tether.
void play_typical_session(HeadlessGame* game);
// play_typical_session in two halves: the title left, which is the frame a
// fresh game shows once z is pressed (what the steady playing run draws),
// then the rest of the session.
void leave_title_of_typical_session(HeadlessGame* game);
void play_rest_of_typical_session(HeadlessGame* game);

// The draw service that only counts, for timing the game itself.
void use_counting_draw();
uint64_t counted_draw_commands();
