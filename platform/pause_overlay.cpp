// The picture of the pause; see pause_overlay.h.
#include "platform/pause_overlay.h"

#include <cstring>

namespace {

// A stroke between two points of a letter's grid: x 0..2 left to right, y
// 0..2 bottom to top, in halves so that the D can round its corners.
struct Stroke {
    int8_t x0, y0, x1, y1;  // in half grid units, 0..4
};

struct Letter {
    int count;
    Stroke strokes[6];
};

const Letter P = {4, {{0, 0, 0, 4}, {0, 4, 4, 4}, {4, 4, 4, 2}, {4, 2, 0, 2}}};
const Letter A = {4, {{0, 0, 0, 4}, {0, 4, 4, 4}, {4, 4, 4, 0}, {0, 2, 4, 2}}};
const Letter U = {3, {{0, 4, 0, 0}, {0, 0, 4, 0}, {4, 0, 4, 4}}};
const Letter S = {5, {{4, 4, 0, 4}, {0, 4, 0, 2}, {0, 2, 4, 2}, {4, 2, 4, 0}, {4, 0, 0, 0}}};
const Letter E = {4, {{4, 4, 0, 4}, {0, 4, 0, 0}, {0, 0, 4, 0}, {0, 2, 3, 2}}};
const Letter D = {6, {{0, 0, 0, 4}, {0, 4, 3, 4}, {3, 4, 4, 3}, {4, 3, 4, 1}, {4, 1, 3, 0}, {3, 0, 0, 0}}};

const Letter* const WORD[] = {&P, &A, &U, &S, &E, &D};
constexpr int WORD_LENGTH = 6;

// In renderer space: a letter is LETTER_WIDTH wide and twice that tall.
constexpr float LETTER_WIDTH = 0.07f;
constexpr float LETTER_GAP = 0.045f;
constexpr float STROKE_RADIUS = 0.011f;
// The share of the picture left: the capsule's middle covers alpha about
// 1.45 times its colour's (the renderer's capsule peaks at 1.5).
constexpr float DIM_ALPHA = 0.45f;

DrawCommand capsule(float x0, float y0, float x1, float y1, float radius, DrawColor color) {
    DrawCommand command;
    memset(&command, 0, sizeof command);
    command.kind = DrawCommandKind_Capsule;
    command.capsule = DrawCapsulePayload{x0, y0, x1, y1, radius, color};
    return command;
}

}  // namespace

void draw_pause_overlay(DrawFunction* draw) {
    // Wide and thick enough that the 2 x 1.125 area lies deep in its
    // middle, where the shade varies by a few hundredths only.
    DrawCommand dim = capsule(-40.0f, 0.0f, 40.0f, 0.0f, 12.0f, DrawColor{0.0f, 0.0f, 0.0f, DIM_ALPHA});
    draw(&dim, 1);

    const float unit = LETTER_WIDTH / 4.0f;
    const float width = WORD_LENGTH * LETTER_WIDTH + (WORD_LENGTH - 1) * LETTER_GAP;
    float left = -width / 2.0f;
    const float bottom = -LETTER_WIDTH;  // letters are 2 wide units tall: centred
    const DrawColor white = {1.0f, 1.0f, 1.0f, 1.0f};
    for (const Letter* letter : WORD) {
        for (int i = 0; i < letter->count; ++i) {
            const Stroke& s = letter->strokes[i];
            // Half grid units: x spans 4 halves of LETTER_WIDTH, y 4 halves of twice it.
            DrawCommand stroke = capsule(left + s.x0 * unit, bottom + s.y0 * 2.0f * unit, left + s.x1 * unit,
                                         bottom + s.y1 * 2.0f * unit, STROKE_RADIUS, white);
            draw(&stroke, 1);
        }
        left += LETTER_WIDTH + LETTER_GAP;
    }
    DrawCommand flush;
    memset(&flush, 0, sizeof flush);
    flush.kind = DrawCommandKind_Flush;
    draw(&flush, 1);
}
