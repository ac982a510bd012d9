// The application icon: a rounded square of the title's night sky, the
// walker standing on its bottom edge, and the anchor (a stone block) hanging
// on its white tether just above the walker's head, about to come down. The
// shapes are large and outlined so they still read at 64 pixels.
#include <cmath>

#include "asset_images.h"
#include "noise.h"
#include "portable_math.h"
#include "shape_distance.h"

static const int ICON_MASTER = 256;
static const float BADGE_HALF = 118.0f;
static const float BADGE_CORNER = 44.0f;

static const float WALKER_SCALE = 1.8f;
static const float WALKER_LEFT = 128.0f - 48.0f * WALKER_SCALE;
static const float WALKER_TOP = 240.0f - 96.0f * WALKER_SCALE;

static const float ANCHOR_SCALE = 0.85f;
static const float ANCHOR_CX = 128.0f;
static const float ANCHOR_CY = 62.0f;
static const float TETHER_RADIUS = 3.4f;

static const int STAR_COUNT = 28;

static float badge_distance(float x, float y) {
    return distance_to_rounded_box(x, y, 128.0f, 128.0f, BADGE_HALF, BADGE_HALF, BADGE_CORNER);
}

static Rgba night_sky(float x, float y) {
    Rgba sky = lerp_rgba(rgb8(44, 34, 92), rgb8(12, 10, 30), clampf(y / 240.0f, 0.0f, 1.0f));
    float nebula = fractal_noise(x * 0.018f, y * 0.018f, 3, 0x1C0u);
    sky = over(scale_rgba(rgb8(110, 48, 140), 0.35f * smoothstepf(0.45f, 0.8f, nebula)), sky);
    Prng prng = prng_seeded(0x1C05);
    for (int i = 0; i < STAR_COUNT; ++i) {
        float sx = prng_range(&prng, 20.0f, 236.0f);
        float sy = prng_range(&prng, 16.0f, 200.0f);
        float radius = prng_range(&prng, 1.0f, 2.4f);
        float dx = x - sx, dy = y - sy;
        float glow = portable_expf(-(dx * dx + dy * dy) / (2.0f * radius * radius));
        sky = over(scale_rgba(rgb8(255, 250, 230), 0.9f * glow), sky);
    }
    return sky;
}

static Rgba shade_icon(float x, float y) {
    Rgba out{0, 0, 0, 0};
    float badge = badge_distance(x, y);
    float badge_cover = coverage_from_distance(badge, 1.0f);
    if (badge_cover <= 0.0f) return out;

    // A dark outer line keeps the edge on light desktops, a pale inner rim on
    // dark ones.
    paint(&out, rgb8(16, 12, 34), 1.0f);
    float inner = coverage_from_distance(badge + 3.0f, 1.0f);
    paint(&out, rgb8(120, 104, 190), inner);
    paint(&out, night_sky(x, y), coverage_from_distance(badge + 6.0f, 1.0f));

    // The tether from above the picture down to the top of the anchor.
    float tether = distance_to_capsule(x, y, ANCHOR_CX, -20.0f, ANCHOR_CX, ANCHOR_CY, TETHER_RADIUS);
    paint(&out, rgb8(250, 250, 250), coverage_from_distance(tether, 1.0f));

    float ax = (x - ANCHOR_CX) / ANCHOR_SCALE + 32.0f, ay = (y - ANCHOR_CY) / ANCHOR_SCALE + 32.0f;
    if (ax >= 0.0f && ax < 64.0f && ay >= 0.0f && ay < 64.0f) out = over(shade_tile(ax, ay), out);

    float wx = (x - WALKER_LEFT) / WALKER_SCALE, wy = (y - WALKER_TOP) / WALKER_SCALE;
    if (wx >= 0.0f && wx < 96.0f && wy >= 0.0f && wy < 96.0f) out = over(shade_walker(wx, wy), out);

    // Everything stays inside the rounded square.
    return scale_rgba(out, badge_cover);
}

Canvas draw_icon_image() {
    return render_supersampled(ICON_MASTER, ICON_MASTER, 4, shade_icon);
}

// The web masters are six desktop icons wide, one sample a pixel: shrunk
// by 3 (to 512) or 8 (to 192) they are sampled as finely as the desktop's.
static const float WEB_SCALE = static_cast<float>(WEB_ICON_MASTER) / ICON_MASTER;

static Rgba shade_web_icon(float x, float y) {
    return shade_icon(x / WEB_SCALE, y / WEB_SCALE);
}

// The badge's farthest point, a corner's arc, from the middle: the badge is
// shrunk so that, with its soft edge, it stays inside the circle a launcher
// may cut a maskable icon to (40 % of the side), on the sky's darkest colour.
static const float BADGE_REACH = 1.41421356f * (BADGE_HALF - BADGE_CORNER) + BADGE_CORNER;
static const float MASKABLE_SHRINK = 0.38f * ICON_MASTER / BADGE_REACH;

static Rgba shade_maskable_icon(float x, float y) {
    float ix = 128.0f + (x / WEB_SCALE - 128.0f) / MASKABLE_SHRINK;
    float iy = 128.0f + (y / WEB_SCALE - 128.0f) / MASKABLE_SHRINK;
    return over(shade_icon(ix, iy), MASKABLE_BACKGROUND);
}

Canvas draw_web_icon_master() {
    return render_supersampled(WEB_ICON_MASTER, WEB_ICON_MASTER, 1, shade_web_icon);
}

Canvas draw_maskable_icon_master() {
    return render_supersampled(WEB_ICON_MASTER, WEB_ICON_MASTER, 1, shade_maskable_icon);
}
