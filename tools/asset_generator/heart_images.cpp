// The heart pickup and the empty heart container. Both share one heart
// outline so a filled heart and an empty slot line up in the hearts row; the
// filled one is glossy red, the empty one a dark hollow inside a pale rim, so
// the two read apart even at about 24 pixels. Straight alpha: the game's
// shader premultiplies.
#include <cmath>

#include "asset_images.h"
#include "shape_distance.h"

static const int HEART_SIZE = 64;
static const float HEART_CX = 32.0f;
static const float HEART_CY = 32.5f;
static const float HEART_WIDTH = 57.0f;

static float heart_distance(float x, float y) {
    return distance_to_heart(x, y, HEART_CX, HEART_CY, HEART_WIDTH);
}

// Distance to an ellipse turned by `angle` radians.
static float rotated_ellipse(float x, float y, float cx, float cy, float rx, float ry, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    float dx = x - cx, dy = y - cy;
    return distance_to_ellipse(dx * c + dy * s, -dx * s + dy * c, 0.0f, 0.0f, rx, ry);
}

static Rgba shade_heart(float x, float y) {
    Rgba out{0, 0, 0, 0};
    float d = heart_distance(x, y);
    const float outline = 2.6f;

    paint(&out, rgb8(92, 8, 24), coverage_from_distance(d, 1.0f));
    float inside = -d - outline;
    float fill = coverage_from_distance(-inside, 1.0f);
    if (fill <= 0.0f) return out;

    // Body: bright red at the top to deep red at the point, darker towards
    // the rim on the side away from the light, like a rounded gem.
    float vertical = clampf((y - 6.0f) / 52.0f, 0.0f, 1.0f);
    Rgba body = lerp_rgba(rgb8(246, 64, 78), rgb8(178, 14, 38), vertical);
    float rim = 1.0f - smoothstepf(0.0f, 9.0f, inside);
    float side = clampf(((x - HEART_CX) + (y - HEART_CY)) / 40.0f, -1.0f, 1.0f);
    body = shade_rgb(body, 1.0f - rim * (0.22f + 0.18f * side));
    paint(&out, body, fill);

    // Reflected light along the lower right rim.
    float reflect = smoothstepf(3.5f, 0.5f, inside) * smoothstepf(0.2f, 0.8f, side);
    paint(&out, rgb8(255, 120, 130), 0.35f * reflect * fill);

    // Gloss: a broad soft highlight on the left lobe and a crisp spot in it.
    float gloss = rotated_ellipse(x, y, 19.0f, 18.5f, 8.5f, 5.0f, -0.75f);
    paint(&out, rgb8(255, 235, 238), 0.55f * smoothstepf(3.0f, -3.0f, gloss) * fill);
    float spot = distance_to_circle(x, y, 16.5f, 16.0f, 2.4f);
    paint(&out, rgb8(255, 255, 255), 0.95f * coverage_from_distance(spot, 1.2f) * fill);
    float glint = distance_to_circle(x, y, 44.0f, 15.5f, 1.6f);
    paint(&out, rgb8(255, 220, 225), 0.6f * coverage_from_distance(glint, 1.2f) * fill);
    return out;
}

static Rgba shade_heart_container(float x, float y) {
    Rgba out{0, 0, 0, 0};
    float d = heart_distance(x, y);
    const float outer_line = 1.8f;
    const float rim_width = 3.6f;

    // A thin near-black outline keeps the rim visible over pale stone.
    paint(&out, rgb8(16, 10, 16), coverage_from_distance(d, 1.0f));

    // The rim: pale pewter, lit on its upper left.
    float rim_inside = -d - outer_line;
    float rim_cover = coverage_from_distance(-rim_inside, 1.0f);
    if (rim_cover <= 0.0f) return out;
    float side = clampf(((HEART_CX - x) + (HEART_CY - y)) / 40.0f, -1.0f, 1.0f);
    Rgba rim = shade_rgb(rgb8(176, 160, 172), 0.85f + 0.25f * side);
    paint(&out, rim, rim_cover);

    // The hollow: dark and partly see-through, with a shadow under its top
    // edge so it looks recessed.
    float hollow_inside = rim_inside - rim_width;
    float hollow_cover = coverage_from_distance(-hollow_inside, 1.0f);
    if (hollow_cover <= 0.0f) return out;
    paint(&out, rgb8(16, 10, 16), hollow_cover);  // inner edge line
    float hollow_depth = hollow_inside - 1.0f;
    float hollow_fill = coverage_from_distance(-hollow_depth, 1.0f);
    float vertical = clampf((y - 10.0f) / 46.0f, 0.0f, 1.0f);
    Rgba hollow = lerp_rgba(rgb8(34, 22, 32), rgb8(62, 40, 54), vertical);
    float shadow = 1.0f - smoothstepf(0.0f, 6.0f, hollow_depth);
    hollow = shade_rgb(hollow, 1.0f - 0.45f * shadow * clampf(0.5f + side, 0.0f, 1.0f));
    // Keep the hollow mostly opaque so it stays dark over a lit wall.
    Rgba hollow_colour{hollow.r, hollow.g, hollow.b, 1.0f};
    paint(&out, hollow_colour, 0.86f * hollow_fill);
    // A faint sheen on the lower right of the hollow, where the rim catches light.
    float sheen = smoothstepf(3.0f, 0.0f, hollow_depth) * clampf(-side, 0.0f, 1.0f);
    paint(&out, rgb8(120, 96, 112), 0.35f * sheen * hollow_fill);
    return out;
}

Canvas draw_heart_image() {
    return render_supersampled(HEART_SIZE, HEART_SIZE, 4, shade_heart);
}

Canvas draw_heart_container_image() {
    return render_supersampled(HEART_SIZE, HEART_SIZE, 4, shade_heart_container);
}
