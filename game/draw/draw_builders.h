// The draw-command builders: the one place where DrawCommand records are
// filled. Each builder zeroes a whole record on its own stack, names the
// fields of one kind and hands it to the draw service at once with a count of
// 1, so no field of an earlier command can leak into a later one.
//
// They do no drawing logic of their own: no clipping, no batching, no checks
// of slots or sizes (the renderer and the callers own those).
#pragma once

#include <cstdint>

#include "platform/game_platform.h"

void draw_clear(PlatformServices* services, float r, float g, float b, float a);
void draw_flush(PlatformServices* services);
void upload_image(PlatformServices* services, const LoadedImage* image, int32_t slot);
void draw_capsule(PlatformServices* services, float x0, float y0, float x1, float y1, float radius, float r,
                  float g, float b, float a);
// corners: eight floats, corner 0 x, corner 0 y, ... corner 3 y.
void draw_textured_quad(PlatformServices* services, int32_t slot, const float* corners, float time);
// An upright rectangle with its bottom left corner at (x, y).
void draw_textured_rect(PlatformServices* services, int32_t slot, float x, float y, float w, float h,
                        float time);
