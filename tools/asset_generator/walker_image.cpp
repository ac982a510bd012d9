// The walker: a round, grumpy green creature with two stubby feet, big eyes
// under frowning brows, a wide mouth with two fangs and a pair of curved
// horns. It stands on the bottom edge of the picture, which the game puts on
// the floor, and leaves the rest transparent.
#include <cmath>

#include "asset_images.h"
#include "shape_distance.h"

namespace {

const int WALKER_SIZE = 96;
const float BODY_CX = 48.0f;
const float BODY_CY = 53.0f;
const float BODY_RX = 37.0f;
const float BODY_RY = 33.5f;
const float OUTLINE = 2.6f;
const Rgba OUTLINE_COLOUR = {0.07f, 0.14f, 0.07f, 1.0f};

// Paints a shape with a dark outline: the outline band first, then the fill
// `OUTLINE` pixels inside it. Returns the fill coverage.
float paint_outlined(Rgba* out, float distance, Rgba fill) {
    paint(out, OUTLINE_COLOUR, coverage_from_distance(distance, 1.0f));
    float cover = coverage_from_distance(distance + OUTLINE, 1.0f);
    paint(out, fill, cover);
    return cover;
}

float horn_distance(float x, float y, float side) {
    // A short curved horn: a chain of shrinking capsules bending outward.
    float base_x = BODY_CX + side * 21.0f, base_y = 30.0f;
    float best = 1e9f;
    float px = base_x, py = base_y;
    for (int i = 1; i <= 4; ++i) {
        float t = i / 4.0f;
        float nx = base_x + side * (4.0f * t + 6.0f * t * t);
        float ny = base_y - 20.0f * t;
        float radius = 8.0f * (1.0f - t) + 2.6f;
        best = smooth_union(best, distance_to_capsule(x, y, px, py, nx, ny, radius), 2.0f);
        px = nx;
        py = ny;
    }
    return best;
}

float body_distance(float x, float y) {
    return distance_to_ellipse(x, y, BODY_CX, BODY_CY, BODY_RX, BODY_RY);
}

}  // namespace

Rgba shade_walker(float x, float y) {
    Rgba out{0, 0, 0, 0};

    // Horns behind the body.
    for (float side = -1.0f; side <= 1.0f; side += 2.0f) {
        float h = horn_distance(x, y, side);
        float cover = paint_outlined(&out, h, rgb8(236, 222, 184));
        // Darker toward the root.
        float root = clampf((y - 14.0f) / 14.0f, 0.0f, 1.0f);
        paint(&out, rgb8(170, 142, 100), cover * root * 0.6f);
    }

    // Feet, also behind the body, resting on the bottom edge.
    for (float side = -1.0f; side <= 1.0f; side += 2.0f) {
        float fx = BODY_CX + side * 17.0f;
        float foot = distance_to_ellipse(x, y, fx, 87.5f, 12.5f, 7.5f);
        float cover = paint_outlined(&out, foot, rgb8(56, 112, 48));
        float lit = clampf((87.5f - y) / 7.5f, -1.0f, 1.0f);
        paint(&out, rgb8(104, 168, 80), cover * clampf(lit, 0.0f, 1.0f) * 0.6f);
    }

    // Body: a sphere lit from the upper left.
    float body = body_distance(x, y);
    float body_cover = coverage_from_distance(body, 1.0f);
    paint(&out, OUTLINE_COLOUR, body_cover);
    float fill = coverage_from_distance(body + OUTLINE, 1.0f);
    if (fill > 0.0f) {
        float nx = (x - BODY_CX) / BODY_RX, ny = (y - BODY_CY) / BODY_RY;
        float r2 = nx * nx + ny * ny;
        float nz = std::sqrt(std::fmax(0.0f, 1.0f - r2));
        float diffuse = clampf(-0.45f * nx - 0.55f * ny + 0.7f * nz, 0.0f, 1.0f);
        Rgba skin = lerp_rgba(rgb8(40, 104, 44), rgb8(122, 204, 86), diffuse);
        // Belly: a paler patch low on the front.
        float belly = distance_to_ellipse(x, y, BODY_CX, 71.0f, 21.0f, 14.0f);
        skin = lerp_rgba(skin, shade_rgb(rgb8(196, 226, 140), 0.75f + 0.3f * diffuse),
                         0.9f * coverage_from_distance(belly, 2.5f));
        // Spots on the back.
        static const float spots[][3] = {{22.0f, 47.0f, 3.2f}, {17.0f, 58.0f, 2.2f}, {75.0f, 47.0f, 3.0f},
                                         {79.0f, 59.0f, 2.0f}, {32.0f, 27.5f, 2.2f}, {64.0f, 27.0f, 2.4f}};
        for (const auto& s : spots) {
            float spot = distance_to_circle(x, y, s[0], s[1], s[2]);
            skin = lerp_rgba(skin, shade_rgb(skin, 0.72f), coverage_from_distance(spot, 1.0f));
        }
        paint(&out, skin, fill);
        // Rim light along the lower right and a soft shine on the upper left.
        float rim = smoothstepf(-5.0f, -OUTLINE, body) * clampf(nx + ny, 0.0f, 1.0f);
        paint(&out, rgb8(150, 230, 150), 0.4f * rim * fill);
        float shine = distance_to_ellipse(x, y, 30.0f, 33.0f, 8.0f, 5.0f);
        paint(&out, rgb8(230, 255, 220), 0.45f * smoothstepf(2.5f, -2.5f, shine) * fill);
    }

    // Eyes: white with a dark rim, pupils looking slightly down and ahead,
    // each with a catch light.
    for (float side = -1.0f; side <= 1.0f; side += 2.0f) {
        float ex = BODY_CX + side * 12.5f, ey = 45.0f;
        float eye = distance_to_ellipse(x, y, ex, ey, 9.5f, 11.0f);
        float white = paint_outlined(&out, eye, rgb8(250, 250, 244));
        // Lid shadow at the top of the eye.
        paint(&out, rgb8(180, 190, 190), white * smoothstepf(ey - 3.0f, ey - 10.0f, y) * 0.7f);
        float pupil = distance_to_circle(x, y, ex - 2.0f, ey + 2.5f, 5.2f);
        paint(&out, rgb8(24, 18, 30), coverage_from_distance(pupil, 1.0f) * white);
        float catchlight = distance_to_circle(x, y, ex - 4.0f, ey - 0.5f, 1.9f);
        paint(&out, rgb8(255, 255, 255), coverage_from_distance(catchlight, 1.0f) * white);
        // Frowning brow: thick, slanting down toward the middle.
        float brow =
            distance_to_capsule(x, y, ex + side * 9.5f, ey - 15.5f, ex - side * 6.5f, ey - 10.0f, 2.6f);
        paint(&out, OUTLINE_COLOUR, coverage_from_distance(brow, 1.0f));
    }

    // Mouth: a wide grimace, dark red inside, with two fangs from the top lip.
    float mouth_top = 64.0f;
    float mouth = std::fmax(distance_to_ellipse(x, y, BODY_CX, mouth_top, 15.0f, 9.5f), mouth_top - y);
    float mouth_cover = paint_outlined(&out, mouth, rgb8(112, 22, 36));
    // Tongue at the bottom of the mouth.
    float tongue = distance_to_ellipse(x, y, BODY_CX + 3.0f, mouth_top + 8.0f, 7.0f, 4.0f);
    paint(&out, rgb8(214, 80, 96), coverage_from_distance(tongue, 1.0f) * mouth_cover);
    for (float side = -1.0f; side <= 1.0f; side += 2.0f) {
        float fx = BODY_CX + side * 7.5f;
        // A triangle pointing down: inside when below the lip and within both slanted edges.
        float dx = std::fabs(x - fx);
        float edge = (dx * 0.93f + (y - mouth_top) * 0.37f) - 2.7f * 0.93f;
        float fang = std::fmax(edge, mouth_top - y);
        paint(&out, rgb8(252, 250, 236), coverage_from_distance(fang, 1.0f) * mouth_cover);
    }
    // The upper lip line over the fangs' roots.
    float lip = distance_to_capsule(x, y, BODY_CX - 15.0f, mouth_top, BODY_CX + 15.0f, mouth_top, 1.3f);
    paint(&out, OUTLINE_COLOUR, coverage_from_distance(lip, 1.0f));
    return out;
}

Canvas draw_walker_image() {
    return render_supersampled(WALKER_SIZE, WALKER_SIZE, 4, shade_walker);
}
