// Drawing one frame's scene; see scene_drawing.h.
#include "game/draw/scene_drawing.h"

#include "game/draw/asset_setup.h"
#include "game/draw/draw_builders.h"
#include "game/draw/stroke_font.h"
#include "game/entity_store.h"
#include "game/float_to_int.h"

namespace {

// Turns the world into one frame of draw commands. The camera's interpolated position becomes a
// View, which maps world units to screen units by subtracting the centre and multiplying by the
// scale. Tiles and chunk labels go out first, then entities found through the spatial index, then
// the hearts and the mode's overlay, which use fixed screen positions, and last a flush. Later
// commands are meant to lie over earlier ones, so the order of the calls matters.
struct View {
    float center_x, center_y;
    float scale_x, scale_y;
};

// Alpha 0 gives prev and alpha 1 gives current: from 2 to 4 at 0.25 the result is 2.5.
float lerp_position(float prev, float current, float alpha) {
    return (current - prev) * alpha + prev;
}

View compute_view(GameState* state, const EntityBody& cam) {
    const float a = state->interp_alpha;
    const float cx = lerp_position(cam.prev_x, cam.x, a);
    const float cy = lerp_position(cam.prev_y, cam.y, a);
    state->view_center_x = cx;
    // A body's y is its bottom edge, so half the height is added to reach the middle; x is already
    // the middle.
    state->view_center_y = cam.height * 0.5f + cy;
    state->view_scale_x = 2.0f / cam.width;
    // The screen spans -1 to 1 across and -0.5625 to 0.5625 upwards. A camera 16 by 9 gets 0.125
    // for both scales, so tiles stay square; other proportions would stretch them.
    state->view_scale_y = 1.125f / cam.height;
    return View{state->view_center_x, state->view_center_y, state->view_scale_x, state->view_scale_y};
}

char hex_digit(int32_t c) {
    // Gives a hex digit only for 0 to 15; a larger c runs on into the letters after f.
    return static_cast<char>(c < 10 ? '0' + c : 'a' + (c - 10));
}

// Culling uses the camera's current box, not the interpolated one.
void draw_tiles_and_labels(GameState* state, PlatformServices* services, const EntityBody& cam,
                           const View& v) {
    // 0.0625 is one sixteenth, so this finds the right chunk only while TILE_CHUNK_SIZE is 16:
    // cam.y 40 gives 2.5, chunk 2. The clamp keeps the index inside the map when the camera
    // reaches beyond it.
    const int32_t c_first = clamp_int(truncate_to_int32(cam.y * 0.0625f), 0, TILE_CHUNK_COUNT - 1);
    const int32_t c_last =
        clamp_int(truncate_to_int32((cam.height + cam.y) * 0.0625f), 0, TILE_CHUNK_COUNT - 1);
    for (int32_t c = c_first; c <= c_last; ++c) {
        const TileChunk& chunk = state->tile_map.chunks[c];
        for (int32_t i = 0; i < TILE_CHUNK_SIZE; ++i) {
            const float r = static_cast<float>(i + TILE_CHUNK_SIZE * c);
            // The margin keeps rows that are partly in view or shown by interpolation: with cam.y
            // 10, row 8 is skipped and row 9 is drawn.
            if (cam.y > r + 1.5f) continue;
            // Rows only rise within a chunk, so the rest can be dropped: with the view's top at
            // 19, row 20 is still drawn and row 21 stops the loop.
            if (r - 1.0f > cam.height + cam.y) break;
            for (int32_t j = 0; j < TILE_CHUNK_SIZE; ++j) {
                if (chunk.tiles[i * TILE_CHUNK_SIZE + j] == 0) continue;
                // Each picture overhangs its cell by 0.07 so neighbours overlap and no seams show.
                draw_textured_rect(services, TEXTURE_SLOT_TILE,
                                   (static_cast<float>(j) - v.center_x - 0.07f) * v.scale_x,
                                   (r - v.center_y - 0.07f) * v.scale_y, v.scale_x * 1.14f, v.scale_y * 1.14f,
                                   state->sim_time);
            }
        }
        // The label goes out even after an early stop and even off screen.
        const float label_y = static_cast<float>((c + 1) * TILE_CHUNK_SIZE) - 3.0f - v.center_y;
        // The label sits left of column 0, three rows below the chunk's top edge. The cast to
        // uint8_t keeps a signed char from giving a negative table index.
        draw_glyph(services, v.scale_x * (-0.4f - v.center_x), v.scale_y * label_y, v.scale_x * 0.3f,
                   v.scale_y * 0.3f, glyph_masks[static_cast<uint8_t>(hex_digit(c))], 1.0f, 0.0f, 0.0f, 1.0f,
                   0.005f);
    }
}

bool overlaps_view(const EntityBody& e, const EntityBody& cam) {
    // x is a body's middle and y its bottom, hence half widths sideways but whole heights upwards.
    // The comparisons are strict, so boxes that only share an edge do not overlap.
    return e.x + e.width * 0.5f > cam.x - cam.width * 0.5f &&
           cam.x + cam.width * 0.5f > e.x - e.width * 0.5f && e.height + e.y > cam.y &&
           cam.height + cam.y > e.y;
}

void draw_sprite(GameState* state, PlatformServices* services, int32_t slot, const EntityBody& e, float ix,
                 float iy, const View& v) {
    // draw_textured_rect wants the bottom left corner, so half the width comes off x while y is
    // used as it is.
    draw_textured_rect(services, slot, (ix - v.center_x - e.width * 0.5f) * v.scale_x,
                       (iy - v.center_y) * v.scale_y, v.scale_x * e.width, v.scale_y * e.height,
                       state->sim_time);
}

void draw_tether(PlatformServices* services, const EntityBody& player, float ix, float iy,
                 const EntityBody& anchor, float alpha, const View& v) {
    // The player's position arrives already interpolated; the anchor's must use the same alpha, or
    // the tether's end would drift from the anchor's sprite.
    const float bx = lerp_position(anchor.prev_x, anchor.x, alpha);
    const float by = lerp_position(anchor.prev_y, anchor.y, alpha);
    draw_capsule(services, (ix - v.center_x) * v.scale_x,
                 (iy + player.height * 0.5f - v.center_y) * v.scale_y, (bx - v.center_x) * v.scale_x,
                 (by + anchor.height * 0.5f - v.center_y) * v.scale_y, v.scale_x * 0.08f, 1.0f, 1.0f, 1.0f,
                 1.0f);
}

void draw_entity(GameState* state, PlatformServices* services, const Entity* e, const View& v) {
    const float a = state->interp_alpha;
    const EntityBody& body = e->body;
    const float ix = lerp_position(body.prev_x, body.x, a);
    const float iy = lerp_position(body.prev_y, body.y, a);
    switch (e->kind) {
        case EntityKind_Player: {
            // The tether shows even while the sprite blinks off.
            const Entity* anchor = e->player.anchor;
            if (anchor != nullptr && !anchor->anchor.held)
                draw_tether(services, body, ix, iy, anchor->body, a, v);
            // Even counts draw and odd counts hide, so the sprite blinks as the counter falls and
            // is steady at 0.
            if (e->player.invulnerable_steps % 2 == 0)
                draw_sprite(state, services, TEXTURE_SLOT_TILE, body, ix, iy, v);
            break;
        }
        case EntityKind_Anchor:
            draw_sprite(state, services, TEXTURE_SLOT_TILE, body, ix, iy, v);
            break;
        case EntityKind_HeartPickup:
            draw_sprite(state, services, TEXTURE_SLOT_HEART, body, ix, iy, v);
            break;
        case EntityKind_Walker:
            if (e->walker.hurt_steps % 2 == 0)
                draw_sprite(state, services, TEXTURE_SLOT_WALKER, body, ix, iy, v);
            break;
        default:
            break;
    }
}

// Only the buckets the camera's box spans; an entity whose bottom lies below
// them is not drawn even when its top reaches into view.
void draw_entities(GameState* state, PlatformServices* services, const SpatialIndex* index,
                   const EntityBody& cam, const View& v) {
    const int32_t b_first = bucket_of(cam.y);
    const int32_t b_last = bucket_of(cam.height + cam.y);
    for (int32_t b = b_first; b <= b_last; ++b) {
        for (const Entity* e = index->heads[b]; e != nullptr; e = e->next_in_bucket) {
            // Tested before overlaps_view reads e->body, since a chain can still hold records
            // freed after the index was built.
            if (entity_body(e) == nullptr) continue;
            if (!overlaps_view(e->body, cam)) continue;
            draw_entity(state, services, e, v);
        }
    }
}

void draw_hearts_row(GameState* state, PlatformServices* services) {
    // The lists start at kind 1, hence the minus one.
    for (const Entity* p = state->kind_lists[EntityKind_Player - 1]; p != nullptr; p = p->next) {
        for (int32_t j = 0; j < p->player.max_hearts; ++j) {
            // Hearts run right from the left edge in steps of their own width. Their top, 0.4925 +
            // 0.07, is 0.5625, the upper edge of the screen.
            const float x = static_cast<float>(j) * 0.07f - 1.0f;
            const int32_t slot = j < p->player.hearts ? TEXTURE_SLOT_HEART : TEXTURE_SLOT_HEART_CONTAINER;
            draw_textured_rect(services, slot, x, 0.4925f, 0.07f, 0.07f, state->sim_time);
        }
    }
}

// The countdown digit for the seconds left. A timer outside what the table
// can index (never reached by the frame's own countdown) shows no digit.
uint16_t countdown_mask(float mode_timer) {
    // The fraction is dropped, so 2.7 shows 2 and the last second shows 0.
    const int32_t n = truncate_to_int32(mode_timer);
    // '0' is 48, so n from -48 to 207 maps onto indices 0 to 255; the test must come before the
    // lookup.
    if (n < -'0' || n > 255 - '0') return 0;
    return glyph_masks['0' + n];
}

void draw_mode_overlay(GameState* state, PlatformServices* services) {
    switch (state->mode) {
        case GameMode_Title:
            draw_textured_rect(services, TEXTURE_SLOT_PLANET, -0.8f, -0.4f, 1.6f, 0.8f, state->sim_time);
            draw_text(services, "Quillet", -0.5f, 0.0f, 0.1f, 0.1f, 1.0f, 1.0f, 1.0f, 1.0f, 0.02f);
            draw_text(services, "z to start", -0.13f, -0.1f, 0.02f, 0.02f, 1.0f, 1.0f, 1.0f, 1.0f, 0.005f);
            break;
        case GameMode_Dead:
            draw_text(services, "You Died", -0.6f, 0.0f, 0.1f, 0.1f, 1.0f, 0.0f, 0.0f, 1.0f, 0.02f);
            // A mask of 0 is passed on like any other, so the call needs no special case for a
            // timer out of range.
            draw_glyph(services, 0.0f, -0.3f, 0.1f, 0.1f, countdown_mask(state->mode_timer), 1.0f, 0.0f, 0.0f,
                       1.0f, 0.02f);
            break;
        default:
            break;
    }
}

}  // namespace

void draw_scene(GameState* state, PlatformServices* services, const SpatialIndex* index) {
    // The world exists from the first frame on; without a camera only the
    // screen-fixed parts can be drawn.
    const Entity* camera = state->camera;
    if (camera != nullptr && entity_body(camera) != nullptr) {
        // The copy gives the tile, label and entity passes one and the same camera box.
        const EntityBody cam = camera->body;
        const View v = compute_view(state, cam);
        draw_tiles_and_labels(state, services, cam, v);
        // Without an index the entities are left out, but tiles, hearts and overlay still appear.
        if (index != nullptr) draw_entities(state, services, index, cam, v);
    }
    draw_hearts_row(state, services);
    draw_mode_overlay(state, services);
    // Sent last and on every path, with or without a camera, so that it follows all of the scene's
    // commands.
    draw_flush(services);
}
