// The renderer's public face for the platform: set-up on start and on every
// resize, and the draw service.
#pragma once

#include <cstdint>

#include "renderer/draw_command.h"

constexpr uint64_t RENDER_MEMORY_SIZE = 8388608ull;  // 8 MiB

// block: the renderer's zeroed 8 MiB block, the same on every call.
void renderer_init(void* block, int32_t width, int32_t height);
// The draw service (slot 0 of PlatformServices): executes count records in
// order, each at once.
void renderer_draw(const DrawCommand* commands, int32_t count);
