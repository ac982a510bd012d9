// The draw-command builders; see draw_builders.h.
#include "game/draw/draw_builders.h"

#include <cstring>

#include "renderer/draw_command.h"

namespace {

// Zeroes every byte, padding included: recorded streams are compared byte for
// byte, and the renderer must never see stale fields.
DrawCommand zeroed_command(DrawCommandKind kind) {
    DrawCommand cmd;
    std::memset(static_cast<void*>(&cmd), 0, sizeof cmd);
    // The kind goes in after the wipe, which would otherwise erase it.
    cmd.kind = kind;
    return cmd;
}

// cmd points at a local of the calling builder, so the draw service must read or copy the record
// before it returns; a kept pointer would dangle.
void submit(PlatformServices* services, const DrawCommand* cmd) {
    services->draw(cmd, 1);
}

}  // namespace

void draw_clear(PlatformServices* services, float r, float g, float b, float a) {
    DrawCommand cmd = zeroed_command(DrawCommandKind_Clear);
    cmd.clear.color = DrawColor{r, g, b, a};
    submit(services, &cmd);
}

void draw_flush(PlatformServices* services) {
    DrawCommand cmd = zeroed_command(DrawCommandKind_Flush);
    submit(services, &cmd);
}

void upload_image(PlatformServices* services, const LoadedImage* image, int32_t slot) {
    DrawCommand cmd = zeroed_command(DrawCommandKind_UploadImage);
    // Only the pointer is stored, not the pixels, so the LoadedImage has to stay valid for as long
    // as the receiver of the command uses it.
    cmd.upload_image.image = image;
    cmd.upload_image.slot = slot;
    submit(services, &cmd);
}

void draw_capsule(PlatformServices* services, float x0, float y0, float x1, float y1, float radius, float r,
                  float g, float b, float a) {
    DrawCommand cmd = zeroed_command(DrawCommandKind_Capsule);
    cmd.capsule.x0 = x0;
    cmd.capsule.y0 = y0;
    cmd.capsule.x1 = x1;
    cmd.capsule.y1 = y1;
    cmd.capsule.radius = radius;
    cmd.capsule.color = DrawColor{r, g, b, a};
    submit(services, &cmd);
}

void draw_textured_quad(PlatformServices* services, int32_t slot, const float* corners, float time) {
    DrawCommand cmd = zeroed_command(DrawCommandKind_TexturedQuad);
    // Copies all eight floats into the record, so the caller's array may go away after the call; a
    // shorter array would be read past its end.
    for (int i = 0; i < 8; ++i) cmd.textured_quad.corners[i] = corners[i];
    cmd.textured_quad.slot = slot;
    cmd.textured_quad.time = time;
    submit(services, &cmd);
}

void draw_textured_rect(PlatformServices* services, int32_t slot, float x, float y, float w, float h,
                        float time) {
    const float right = x + w;
    const float top = y + h;
    // Corners run counter-clockwise from the bottom left: x 1, y 2, w 3, h 4 gives (1,2), (4,2),
    // (4,6), (1,6).
    const float corners[8] = {x, y, right, y, right, top, x, top};
    draw_textured_quad(services, slot, corners, time);
}
