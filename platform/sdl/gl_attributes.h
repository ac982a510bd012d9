// The GL attributes of the game's window, asked for before it is made.
//
// The game, the benchmarks' floor and plain start, and the tests' GL context
// all ask for exactly these, so a bench compares like with like and a test
// draws into the framebuffer the player gets.
#pragma once

// RGBA 5 bits each, then a 16-bit depth buffer, in that order; nothing else:
// double buffering stays at SDL's default, and no context version or
// profile is asked for.
void set_game_gl_attributes();
