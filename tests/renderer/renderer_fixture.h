// A renderer set up on a real 1280 x 720 OpenGL context, and small builders
// for the records the tests submit.
//
// At 1280 x 720 the drawing area fills the window and one renderer unit is
// 640 pixels on both axes, so a renderer point maps to a pixel by hand.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "renderer/draw_command.h"
#include "renderer/renderer.h"
#include "renderer/renderer_state.h"
#include "tests/support/display/gl_context.h"

struct TestImage {
    std::vector<uint8_t> bytes;
    LoadedImage image;
};

// rows: top row first, four bytes (r, g, b, a) per texel.
inline TestImage make_image(int32_t width, int32_t height, std::vector<uint8_t> rgba) {
    TestImage t;
    t.bytes = std::move(rgba);
    t.image = LoadedImage{width, height, t.bytes.data()};
    return t;
}

inline DrawCommand clear_command(float r, float g, float b, float a) {
    DrawCommand c{};
    c.kind = DrawCommandKind_Clear;
    c.clear.color = DrawColor{r, g, b, a};
    return c;
}

inline DrawCommand flush_command() {
    DrawCommand c{};
    c.kind = DrawCommandKind_Flush;
    return c;
}

inline DrawCommand upload_command(const LoadedImage* image, int32_t slot) {
    DrawCommand c{};
    c.kind = DrawCommandKind_UploadImage;
    c.upload_image.image = image;
    c.upload_image.slot = slot;
    return c;
}

// An upright rectangle from (x0, y0) at the bottom left to (x1, y1).
inline DrawCommand quad_command(float x0, float y0, float x1, float y1, int32_t slot) {
    DrawCommand c{};
    c.kind = DrawCommandKind_TexturedQuad;
    float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    memcpy(c.textured_quad.corners, corners, sizeof(corners));
    c.textured_quad.slot = slot;
    return c;
}

inline DrawCommand capsule_command(float x0, float y0, float x1, float y1, float radius, DrawColor color) {
    DrawCommand c{};
    c.kind = DrawCommandKind_Capsule;
    c.capsule = DrawCapsulePayload{x0, y0, x1, y1, radius, color};
    return c;
}

inline DrawCommand lines_command(DrawCommandKind kind, DrawColor color, int32_t count,
                                 const float* vertices) {
    DrawCommand c{};
    c.kind = kind;
    c.lines.color = color;
    c.lines.vertex_count = count;
    c.lines.vertices = vertices;
    return c;
}

inline void submit(const DrawCommand& command) {
    renderer_draw(&command, 1);
}

// Renderer point to window pixel, for the full-window 1280 x 720 area.
inline int32_t pixel_x(float x) {
    return (int32_t)std::floor((x + 1.0f) * 640.0f);
}
inline int32_t pixel_y(float y) {
    return (int32_t)std::floor((y + 0.5625f) * 640.0f);
}
inline Rgba8 pixel_at(float x, float y) {
    return read_pixel(pixel_x(x), pixel_y(y));
}

// The renderer point at the centre of window pixel (px, py).
inline float renderer_x(int32_t px) {
    return ((float)px + 0.5f) / 640.0f - 1.0f;
}
inline float renderer_y(int32_t py) {
    return ((float)py + 0.5f) / 640.0f - 0.5625f;
}

inline std::string describe(Rgba8 p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// Colour within 2 of (r, g, b): the rasteriser may round a blend either way.
inline testing::AssertionResult is_rgb(Rgba8 p, int r, int g, int b) {
    if (std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "pixel " << describe(p) << ", expected (" << r << ", " << g << ", " << b << ")";
}

class RendererTest : public testing::Test {
   protected:
    void SetUp() override { open(1280, 720); }

    void open(int32_t width, int32_t height) {
        std::string error;
        ASSERT_TRUE(open_gl_context(&gl, width, height, &error)) << error;
        block = calloc(1, RENDER_MEMORY_SIZE);
        state = (RendererState*)block;
        renderer_init(block, width, height);
    }

    void TearDown() override {
        close_gl_context(&gl);
        free(block);
    }

    std::vector<Rgba8> whole_window() { return read_pixels(0, 0, gl.width, gl.height); }

    GlContext gl{};
    void* block = nullptr;
    RendererState* state = nullptr;
};
