// The records through which the game asks for pixels.
//
// A DrawCommand is one fixed-size tagged record; the renderer executes each at
// once when the draw service gets it. All positions are in renderer space: x
// from -1 (left) to +1 (right) of the 16:9 drawing area, y from -0.5625
// (bottom) to +0.5625 (top), origin at the centre, equal scale on both axes.
// Plain data only: the game includes this header, so no GL here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/game_platform.h"

constexpr int32_t TEXTURE_SLOT_COUNT = 32;

enum DrawCommandKind : uint8_t {
    DrawCommandKind_Clear = 0,
    DrawCommandKind_Flush = 1,
    DrawCommandKind_UploadImage = 2,
    DrawCommandKind_LineStrip = 3,
    DrawCommandKind_Lines = 4,
    DrawCommandKind_Capsule = 5,
    DrawCommandKind_TexturedQuad = 6,
};

// r, g, b, a; premultiplied for the line kinds and capsules.
struct DrawColor {
    float r, g, b, a;
};

struct DrawClearPayload {
    DrawColor color;
};

// The pixels are copied before draw returns; the image need not outlive it.
struct DrawUploadImagePayload {
    const LoadedImage* image;
    int32_t slot;
};

// LineStrip and Lines: vertex_count (x, y) pairs, copied before draw returns.
struct DrawLinesPayload {
    DrawColor color;
    int32_t vertex_count;
    const float* vertices;
};

// A soft thick line with round caps centred on its two end points.
struct DrawCapsulePayload {
    float x0, y0, x1, y1;
    float radius;
    DrawColor color;
};

// Corner 0 shows the image's bottom left, 1 bottom right, 2 top right, 3 top
// left. time is the game's simulation time; the renderer does not read it.
struct DrawTexturedQuadPayload {
    float corners[8];
    int32_t slot;
    float time;
};

struct DrawCommand {
    DrawCommandKind kind;
    union {
        DrawClearPayload clear;
        DrawUploadImagePayload upload_image;
        DrawLinesPayload lines;
        DrawCapsulePayload capsule;
        DrawTexturedQuadPayload textured_quad;
    };
};

static_assert(sizeof(DrawCommandKind) == 1, "kind is an 8-bit value");
static_assert(offsetof(DrawCommand, kind) == 0, "kind comes first");
static_assert(sizeof(DrawTexturedQuadPayload) == 40, "largest payload: ten 32-bit fields");
static_assert(offsetof(DrawCommand, clear) == layout_for_pointer_size(8, 4), "payload after the kind");
static_assert(sizeof(DrawCommand) == layout_for_pointer_size(48, 44), "DrawCommand size");
static_assert(offsetof(DrawUploadImagePayload, slot) == layout_for_pointer_size(8, 4), "image, then slot");
static_assert(offsetof(DrawLinesPayload, vertices) == layout_for_pointer_size(24, 20), "vertices last");
