// The heart pickup and the empty heart container. Both share one heart
// outline so a filled heart and an empty slot line up in the hearts row; the
// filled one is glossy red, the empty one a dark hollow inside a pale rim, so
// the two read apart even at about 24 pixels. Straight alpha: the game's
// shader premultiplies.
#include <cmath>

#include "asset_images.h"
#include "portable_math.h"
#include "shape_distance.h"

namespace {

const int HEART_SIZE = 64;
const float HEART_CX = 32.0f;
const float HEART_CY = 32.5f;
const float HEART_WIDTH = 57.0f;

float heart_distance(float x, float y) {
    return distance_to_heart(x, y, HEART_CX, HEART_CY, HEART_WIDTH);
}

// How deep a point lies inside the heart, from the shape's coverage averaged
// over a disc of `radius` pixels: about 0.5 on the edge, 1 well inside. Unlike
// the distance field inside a union of shapes it has no creases, so shading
// built on it stays smooth.
float heart_depth(float x, float y, float inset, float radius) {
    float sum = coverage_from_distance(heart_distance(x, y) + inset, 1.0f);
    int count = 1;
    for (int ring = 1; ring <= 3; ++ring) {
        float r = radius * ring / 3.0f;
        for (int k = 0; k < 12; ++k) {
            float angle = (k + 0.5f * ring) * 0.52359878f;
            sum += coverage_from_distance(
                heart_distance(x + r * portable_cosf(angle), y + r * portable_sinf(angle)) + inset, 1.0f);
            ++count;
        }
    }
    return sum / count;
}

// Distance to an ellipse turned by `angle` radians.
float rotated_ellipse(float x, float y, float cx, float cy, float rx, float ry, float angle) {
    float c = portable_cosf(angle), s = portable_sinf(angle);
    float dx = x - cx, dy = y - cy;
    return distance_to_ellipse(dx * c + dy * s, -dx * s + dy * c, 0.0f, 0.0f, rx, ry);
}

Rgba shade_heart(float x, float y) {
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
    float rim = 1.0f - smoothstepf(0.5f, 1.0f, heart_depth(x, y, outline, 8.0f));
    float side = clampf(((x - HEART_CX) + (y - HEART_CY)) / 40.0f, -1.0f, 1.0f);
    body = shade_rgb(body, 1.0f - rim * (0.22f + 0.18f * side));
    paint(&out, body, fill);

    // Reflected light along the lower right rim.
    float edge_offset = 1.0f - coverage_from_distance(heart_distance(x + 1.6f, y + 1.6f) + outline, 2.0f);
    float reflect = edge_offset * smoothstepf(0.2f, 0.8f, side);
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

Rgba shade_heart_container(float x, float y) {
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

    // The hollow: dark, shadowed under the rim's upper edge and with a faint
    // sheen where the lower rim catches light, so it looks recessed.
    float hollow_inset = outer_line + rim_width;
    float hollow_cover = coverage_from_distance(d + hollow_inset, 1.0f);
    if (hollow_cover <= 0.0f) return out;
    paint(&out, rgb8(16, 10, 16), hollow_cover);  // inner edge line
    float hollow_fill = coverage_from_distance(d + hollow_inset + 1.0f, 1.0f);
    float vertical = clampf((y - 10.0f) / 46.0f, 0.0f, 1.0f);
    Rgba hollow = lerp_rgba(rgb8(36, 22, 34), rgb8(66, 40, 58), vertical);
    float shadow = 1.0f - coverage_from_distance(heart_distance(x - 2.0f, y - 3.5f) + hollow_inset, 4.0f);
    paint(&out, shade_rgb(hollow, 1.0f - 0.5f * shadow), hollow_fill);
    float sheen =
        1.0f - coverage_from_distance(heart_distance(x + 1.5f, y + 2.0f) + hollow_inset + 1.0f, 2.5f);
    paint(&out, rgb8(136, 108, 126), 0.4f * sheen * hollow_fill);
    return out;
}

}  // namespace

Canvas draw_heart_image() {
    return render_supersampled(HEART_SIZE, HEART_SIZE, 4, shade_heart);
}

Canvas draw_heart_container_image() {
    return render_supersampled(HEART_SIZE, HEART_SIZE, 4, shade_heart_container);
}
