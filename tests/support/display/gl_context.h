// A real OpenGL context for tests: a hidden SDL window created with the same
// GL attributes the game's platform layer asks for, its context made current,
// and helpers to read the drawn pixels back.
//
// Under Xvfb this is Mesa's software rasteriser, a complete OpenGL
// implementation, so what a test reads back is what the game would show. It
// does not load GL entry points (the renderer does that through GLEW) and it
// never swaps buffers: tests read the back buffer they drew into.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

struct GlContext {
    SDL_Window* window;
    SDL_GLContext context;
    int32_t width;
    int32_t height;
};

// Opens a hidden width x height window with the platform's attributes and
// makes its context current. On failure returns false and puts SDL's reason
// in *error; the record is left closed.
bool open_gl_context(GlContext* gl, int32_t width, int32_t height, std::string* error);
void close_gl_context(GlContext* gl);

struct Rgba8 {
    uint8_t r, g, b, a;
};

// Window pixel (x from the left, y from the bottom) of the buffer being drawn.
Rgba8 read_pixel(int32_t x, int32_t y);
// width x height pixels from (x, y) upwards, bottom row first, as OpenGL
// gives them.
std::vector<Rgba8> read_pixels(int32_t x, int32_t y, int32_t width, int32_t height);
