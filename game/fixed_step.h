// The playing mode's clock: real time goes into an accumulator and comes out
// in whole fixed steps of 1/60 s, each running the passes over every entity in
// slot order.
//
// The per-kind rules live in their own files; this only decides when each
// runs. It does not draw and does not rebuild the spatial index between
// steps. The accumulator and sim_time are float32 fields updated through
// double, and that mixed arithmetic decides how many steps a given dt buys,
// so it is kept exactly as it is.
#pragma once

#include "game/game_state.h"
#include "game/spatial_index.h"

// Adds dt to the accumulator, runs every whole step it holds and sets
// interp_alpha for the drawing.
void advance_fixed_steps(GameState* state, double dt, GameInput* input, PlatformServices* services,
                         const SpatialIndex* index);
// One step: snapshot, control, integration, interaction, then the input's
// transition counts cleared.
void run_fixed_step(GameState* state, GameInput* input, PlatformServices* services,
                    const SpatialIndex* index);
