// The wall tile: one carved stone block with a bevelled rim, dark mortar
// edge and a soft rim of shadow. The game draws it 1.14 tiles wide, so the
// outer 0.07 tile (about 4 of the 64 pixels) on every side lies over the
// neighbouring tile: the block fills the cell and the mortar and shadow fall
// into that overlap, giving a wall of blocks with thin joints. Small (the
// anchor, the player) it still reads as one solid block.
#include <cmath>

#include "asset_images.h"
#include "noise.h"
#include "shape_distance.h"

static const int TILE_SIZE = 64;
static const float CENTRE = 32.0f;
static const float HALF = 29.6f;  // block edge about 2.4 px inside the picture
static const float CORNER = 6.5f;
static const float MORTAR = 2.2f;
static const float BEVEL = 4.5f;

static float block_distance(float x, float y) {
    // A block slightly irregular at the edge, like hand-cut stone.
    float wobble = (value_noise(x * 0.18f, y * 0.18f, 71u) - 0.5f) * 1.2f;
    return distance_to_rounded_box(x, y, CENTRE, CENTRE, HALF, HALF, CORNER) + wobble;
}

// A short hairline crack running in from the right edge.
static float crack_distance(float x, float y) {
    static const float points[][2] = {
        {59.0f, 40.0f}, {54.0f, 42.5f}, {50.5f, 41.5f}, {46.5f, 45.5f}, {44.0f, 45.5f}};
    float best = 1e9f;
    for (int i = 0; i + 1 < 5; ++i) {
        float width = 0.55f - i * 0.09f;
        best = std::fmin(best, distance_to_capsule(x, y, points[i][0], points[i][1], points[i + 1][0],
                                                   points[i + 1][1], width));
    }
    return best;
}

Rgba shade_tile(float x, float y) {
    Rgba out{0, 0, 0, 0};
    float d = block_distance(x, y);

    // Soft shadow around the block, fading out before the picture's edge.
    if (d > -MORTAR) {
        float fade = 1.0f - smoothstepf(0.0f, 2.3f, d);
        paint(&out, rgb8(14, 11, 16), 0.9f * fade);
    }
    // Mortar line: the darker joint just inside the block's edge.
    paint(&out, rgb8(40, 34, 40), coverage_from_distance(d, 1.0f));

    float inside = -d - MORTAR;
    float face = coverage_from_distance(-inside, 1.0f);
    if (face <= 0.0f) return out;

    // Stone colour: warm grey with large soft mottling and fine grain.
    float mottle = fractal_noise(x * 0.07f, y * 0.07f, 3, 11u);
    float grain = fractal_noise(x * 0.45f, y * 0.45f, 2, 23u);
    Rgba stone = lerp_rgba(rgb8(116, 104, 94), rgb8(164, 150, 130), mottle);
    float light = 0.9f + (grain - 0.5f) * 0.22f;

    // The face is a little domed: lighter towards the upper left.
    light += ((CENTRE - x) + (CENTRE - y)) * 0.0022f;

    // Bevel: the rim slopes away from the face, lit from the upper left.
    if (inside < BEVEL) {
        float e = 0.6f;
        float gx = block_distance(x + e, y) - block_distance(x - e, y);
        float gy = block_distance(x, y + e) - block_distance(x, y - e);
        float g = std::sqrt(gx * gx + gy * gy);
        if (g > 1e-6f) {
            gx /= g;
            gy /= g;
        }
        // Outward normal dotted with the direction towards the light.
        float facing = -(gx * 0.70710678f + gy * 0.70710678f);
        // A flat chamfer with a crisp inner edge, so the block reads as cut
        // stone even when the game draws it small.
        float chamfer = 1.0f - smoothstepf(BEVEL - 1.2f, BEVEL, inside);
        light += facing * 0.36f * chamfer;
        light -= 0.04f * chamfer;
    }

    // Pits: a few small round dents, dark with a lit lower lip.
    Prng prng = prng_seeded(0x5707E);
    for (int i = 0; i < 6; ++i) {
        float px = prng_range(&prng, 13.0f, 51.0f);
        float py = prng_range(&prng, 13.0f, 51.0f);
        float r = prng_range(&prng, 0.8f, 1.8f);
        float pit = distance_to_circle(x, y, px, py, r);
        float lip = distance_to_circle(x, y, px + 0.6f, py + 0.7f, r);
        light += 0.16f * coverage_from_distance(lip, 1.0f) * (1.0f - coverage_from_distance(pit, 1.0f));
        light -= 0.2f * coverage_from_distance(pit, 1.0f);
    }

    // The crack, with a thin highlight on its lower edge.
    float crack = crack_distance(x, y);
    light += 0.14f * coverage_from_distance(crack_distance(x - 0.4f, y - 0.9f), 0.8f) *
             (1.0f - coverage_from_distance(crack, 0.8f));
    light -= 0.3f * coverage_from_distance(crack, 0.8f);

    paint(&out, shade_rgb(stone, clampf(light, 0.2f, 1.5f)), face);
    return out;
}

Canvas draw_tile_image() {
    return render_supersampled(TILE_SIZE, TILE_SIZE, 4, shade_tile);
}
