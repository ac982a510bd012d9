// The command-stream hash; see stream_hash.h.
#include "headless/stream_hash.h"

#include <initializer_list>

namespace {

void fold_color(ValueHash* h, const DrawColor& color) {
    const auto& [r, g, b, a] = color;
    for (float v : {r, g, b, a}) fold_f32(h, v);
}

}  // namespace

// Roles go by address, never by content: a copy of state->image_tile gives ROLE_ELSEWHERE, while
// the field itself gives 1. Null is tested before state, so a missing image folds the same with or
// without a state.
uint8_t image_role(const GameState* state, const LoadedImage* image) {
    if (!image) return ROLE_NONE;
    if (!state) return ROLE_ELSEWHERE;
    // The position in this array is the role that goes into the hash, so reordering it changes the
    // hashes of streams that upload these images. A new entry also needs the loop bound raised.
    const LoadedImage* fields[] = {&state->image_planet, &state->image_tile, &state->image_heart,
                                   &state->image_heart_container, &state->image_walker};
    for (uint8_t i = 0; i < 5; ++i)
        if (image == fields[i]) return i;
    return ROLE_ELSEWHERE;
}

uint8_t sound_role(const GameState* state, const SoundClip* clip) {
    if (!clip) return ROLE_NONE;
    if (!state) return ROLE_ELSEWHERE;
    if (clip == &state->sound_pickup_heart) return 0;
    if (clip == &state->sound_jump) return 1;
    return ROLE_ELSEWHERE;
}

// Each payload's fields are bound by name, so a field added to a payload
// stops the build here until it is folded.
void fold_draw_command(ValueHash* h, const GameState* state, const DrawCommand& c) {
    // The kind goes first and separates commands in the stream. Known kinds end at 6, so a sound
    // request's leading 0xFE cannot be taken for one of them.
    fold_u8(h, c.kind);
    switch (c.kind) {
        case DrawCommandKind_Clear: {
            const auto& [color] = c.clear;
            fold_color(h, color);
            break;
        }
        case DrawCommandKind_Flush:
            break;
        case DrawCommandKind_UploadImage: {
            const auto& [image, slot] = c.upload_image;
            fold_i32(h, slot);
            fold_u8(h, image_role(state, image));
            if (image) {
                fold_i32(h, image->width);
                fold_i32(h, image->height);
            }
            break;
        }
        case DrawCommandKind_LineStrip:
        case DrawCommandKind_Lines: {
            const auto& [color, vertex_count, vertices] = c.lines;
            fold_color(h, color);
            fold_i32(h, vertex_count);
            // Vertices are x, y pairs: a count of 3 reads floats 0 to 5. With a null pointer the
            // count is still folded, so the hash records what was asked for.
            if (vertices)
                for (int32_t i = 0; i < vertex_count; ++i) {
                    fold_f32(h, vertices[2 * i]);
                    fold_f32(h, vertices[2 * i + 1]);
                }
            break;
        }
        case DrawCommandKind_Capsule: {
            const auto& [x0, y0, x1, y1, radius, color] = c.capsule;
            for (float v : {x0, y0, x1, y1, radius}) fold_f32(h, v);
            fold_color(h, color);
            break;
        }
        case DrawCommandKind_TexturedQuad: {
            const auto& [corners, slot, time] = c.textured_quad;
            for (float v : corners) fold_f32(h, v);
            fold_i32(h, slot);
            fold_f32(h, time);
            break;
        }
    }
}

void fold_sound_request(ValueHash* h, const GameState* state, const SoundClip* clip) {
    fold_u8(h, SOUND_REQUEST_MARK);
    fold_u8(h, sound_role(state, clip));
    // A null clip adds no count, but its ROLE_NONE byte already tells it apart from a clip.
    if (clip) fold_u32(h, clip->sample_count);
}
