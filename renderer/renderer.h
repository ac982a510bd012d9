// The renderer's public face for the platform: set-up on start and on every
// resize, and the draw service.
//
// The first call loads the OpenGL entry points and creates the objects that
// live as long as the context (the vertex buffer and the 32 texture names);
// every call points the module at its block, fits the 16:9 drawing area into
// the window, sets blending and rebuilds the three programs. The textures'
// contents and the quad batch survive a resize untouched. There is no
// shutdown: the GL objects go with the context.
#pragma once

#include <cstdint>

#include "renderer/draw_command.h"

constexpr uint64_t RENDER_MEMORY_SIZE = 8388608ull;  // 8 MiB

// block: the renderer's zeroed 8 MiB block, the same on every call.
void renderer_init(void* block, int32_t width, int32_t height);
// The draw service (slot 0 of PlatformServices): executes count records in
// order, each at once.
void renderer_draw(const DrawCommand* commands, int32_t count);
