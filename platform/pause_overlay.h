// The picture of the pause (away_pause.h): the frame on screen dimmed, and
// "PAUSED" across its middle.
//
// Drawn by the platform after the game's last frame, through the renderer's
// own records: one capsule far wider than the drawing area dims it evenly
// (a capsule's middle is flat), then the six letters, stroked as capsules in
// the manner of the game's lettering, on a 3 x 3 grid of the platform's own
// (the platform does not draw with the game's font). Then a Flush. Nothing
// else is kept or allocated.
#pragma once

#include <cstdint>

#include "renderer/draw_command.h"

typedef void DrawFunction(const DrawCommand* commands, int32_t count);

void draw_pause_overlay(DrawFunction* draw);
