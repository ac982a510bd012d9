// The stroke font: every letter and digit the game shows, drawn as up to
// twelve capsule strokes between the points of a 3 x 3 grid, like a segment
// display, looked up by character through a 16-bit mask per byte value. No
// texture and no set-up; each lit stroke is one Capsule command.
//
// A glyph cell has its origin at its bottom left; its grid columns lie at
// x offsets 0, w/2 and w and its rows at y offsets 0, 1.25 h and 2.5 h, so a
// cell is w wide and 2.5 h tall. Coordinates and radius are in renderer space.
//
// It only lays glyphs out in a row: no line breaks, no kerning, no measuring,
// and no upper-case or punctuation glyphs of their own (upper case is folded).
#pragma once

#include <cstdint>

#include "platform/game_platform.h"

// One stroke between two grid points: columns 0..2 left to right, rows 0..2
// bottom to top.
struct GlyphSegment {
    uint8_t col0;
    uint8_t row0;
    uint8_t col1;
    uint8_t row1;
};

extern const GlyphSegment glyph_segments[16];
extern const uint16_t glyph_masks[256];

// One capsule per set bit of mask, in bit order, cell's bottom left at (x, y).
void draw_glyph(PlatformServices* services, float x, float y, float w, float h, uint16_t mask, float r,
                float g, float b, float a, float radius);
// A zero-terminated string left to right, upper case folded to lower case,
// the pen advancing 1.5 w per byte.
void draw_text(PlatformServices* services, const char* text, float x, float y, float w, float h, float r,
               float g, float b, float a, float radius);
