// The title backdrop: deep space with faint nebula and stars, a banded gas
// giant lit from the upper left rising in the lower right, and a small moon
// in the upper left. The game stretches it over 1.6 × 0.8 of the screen and
// writes the title in white across the upper middle and the prompt just
// below the centre, so that band is kept dark and the bright planet stays
// clear of both.
#include <cmath>
#include <vector>

#include "asset_images.h"
#include "noise.h"
#include "portable_math.h"
#include "shape_distance.h"

namespace {

const int PLANET_W = 1024;
const int PLANET_H = 512;

const float PLANET_CX = 812.0f;
const float PLANET_CY = 520.0f;
const float PLANET_R = 240.0f;
const float MOON_CX = 104.0f;
const float MOON_CY = 118.0f;
const float MOON_R = 27.0f;

// Direction toward the sun (x right, y down, z toward the viewer), normalised.
const float SUN_X = -0.62f, SUN_Y = -0.48f, SUN_Z = 0.62f;

const int STAR_COUNT = 420;
const float STAR_REACH = 9.0f;  // pixels beyond which a star adds nothing
const int STAR_CELL = 32;
const int STAR_COLUMNS = PLANET_W / STAR_CELL;
const int STAR_ROWS = PLANET_H / STAR_CELL;

struct Star {
    float x, y, radius, brightness, warmth;
};

struct StarField {
    Star stars[STAR_COUNT];
    // For each cell of the picture, the stars that can reach into it.
    std::vector<int> near[STAR_ROWS][STAR_COLUMNS];
};

const StarField& star_field() {
    static StarField field;
    static bool made = false;
    if (!made) {
        Prng prng = prng_seeded(0x51A125);
        for (int i = 0; i < STAR_COUNT; ++i) {
            Star& s = field.stars[i];
            s.x = prng_range(&prng, 0.0f, static_cast<float>(PLANET_W));
            s.y = prng_range(&prng, 0.0f, static_cast<float>(PLANET_H));
            float size = prng_unit(&prng);
            s.radius = 0.45f + 1.1f * size * size * size;
            s.brightness = 0.25f + 0.75f * prng_unit(&prng);
            s.warmth = prng_range(&prng, -1.0f, 1.0f);
            int c0 = static_cast<int>(std::floor((s.x - STAR_REACH) / STAR_CELL));
            int c1 = static_cast<int>(std::floor((s.x + STAR_REACH) / STAR_CELL));
            int r0 = static_cast<int>(std::floor((s.y - STAR_REACH) / STAR_CELL));
            int r1 = static_cast<int>(std::floor((s.y + STAR_REACH) / STAR_CELL));
            for (int r = r0; r <= r1; ++r) {
                for (int c = c0; c <= c1; ++c) {
                    if (r >= 0 && r < STAR_ROWS && c >= 0 && c < STAR_COLUMNS) field.near[r][c].push_back(i);
                }
            }
        }
        made = true;
    }
    return field;
}

Rgba space(float x, float y) {
    float v = y / PLANET_H;
    Rgba sky = lerp_rgba(rgb8(4, 5, 16), rgb8(14, 9, 30), v);
    // Nebula: two faint, softly turbulent clouds of colour.
    float n1 = fractal_noise(x * 0.0045f, y * 0.006f, 5, 301u);
    float n2 = fractal_noise(x * 0.006f + 7.0f, y * 0.008f, 5, 577u);
    float violet = smoothstepf(0.48f, 0.8f, n1);
    float teal = smoothstepf(0.52f, 0.82f, n2);
    sky = over(scale_rgba(rgb8(84, 38, 110), 0.32f * violet), sky);
    sky = over(scale_rgba(rgb8(30, 70, 120), 0.22f * teal), sky);
    // Brighter haze low on the right, as if the sun's light scattered.
    float haze = portable_expf(-((x - 900.0f) * (x - 900.0f) + (y - 300.0f) * (y - 300.0f)) /
                               (2.0f * 170.0f * 170.0f));
    sky = over(scale_rgba(rgb8(60, 70, 140), 0.16f * haze), sky);

    const StarField& field = star_field();
    int column = clampf(x, 0.0f, PLANET_W - 1.0f) / STAR_CELL;
    int row = clampf(y, 0.0f, PLANET_H - 1.0f) / STAR_CELL;
    for (int i : field.near[row][column]) {
        const Star& s = field.stars[i];
        float dx = x - s.x, dy = y - s.y;
        if (std::fabs(dx) > STAR_REACH || std::fabs(dy) > STAR_REACH) continue;
        float r2 = dx * dx + dy * dy;
        float core = portable_expf(-r2 / (2.0f * s.radius * s.radius));
        // The biggest stars get a faint four-pointed glint.
        float glint = 0.0f;
        if (s.radius > 1.1f) {
            glint = 0.35f * (portable_expf(-dy * dy / 0.5f) * portable_expf(-std::fabs(dx) / 2.6f) +
                             portable_expf(-dx * dx / 0.5f) * portable_expf(-std::fabs(dy) / 2.6f));
        }
        float a = clampf((core + glint) * s.brightness, 0.0f, 1.0f);
        Rgba tint = s.warmth > 0.0f ? lerp_rgba(rgb8(255, 255, 255), rgb8(255, 214, 170), s.warmth)
                                    : lerp_rgba(rgb8(255, 255, 255), rgb8(176, 204, 255), -s.warmth);
        sky = over(scale_rgba(tint, a), sky);
    }
    return sky;
}

// Colour of the planet's cloud bands at a latitude (-1..1) and longitude.
Rgba band_colour(float latitude, float longitude) {
    float turbulence = fractal_noise(longitude * 3.0f, latitude * 9.0f, 5, 911u) - 0.5f;
    float t = latitude * 7.5f + turbulence * 1.6f;
    float bands = 0.5f + 0.5f * portable_sinf(t * 3.14159265f);
    float fine = 0.5f + 0.5f * portable_sinf(t * 3.14159265f * 3.1f + 1.3f);
    Rgba pale = rgb8(236, 214, 178);
    Rgba amber = rgb8(206, 138, 82);
    Rgba rust = rgb8(150, 84, 60);
    Rgba c = lerp_rgba(amber, pale, bands);
    c = lerp_rgba(c, rust, 0.35f * fine * (1.0f - bands));
    // A dark oval storm in the southern bands.
    float storm = distance_to_ellipse(longitude, latitude, -0.55f, 0.36f, 0.16f, 0.05f);
    c = lerp_rgba(c, rgb8(168, 76, 54), 0.75f * smoothstepf(0.02f, -0.03f, storm));
    return c;
}

Rgba planet(float x, float y, Rgba behind) {
    float dx = (x - PLANET_CX) / PLANET_R, dy = (y - PLANET_CY) / PLANET_R;
    float r = std::sqrt(dx * dx + dy * dy);
    float edge = (r - 1.0f) * PLANET_R;  // pixels outside the disc

    // Atmosphere glow just outside the limb, stronger on the lit side.
    float toward_sun = r > 0.0f ? (dx * SUN_X + dy * SUN_Y) / r : 0.0f;
    float lit_side = clampf(0.5f + 0.8f * toward_sun, 0.0f, 1.0f);
    float glow = portable_expf(-std::fmax(edge, 0.0f) / 10.0f) * (0.25f + 0.75f * lit_side);
    Rgba result = behind;
    if (edge > -1.0f) result = over(scale_rgba(rgb8(110, 170, 255), 0.55f * glow), result);

    float disc = coverage_from_distance(edge, 1.0f);
    if (disc <= 0.0f) return result;
    float rr = std::fmin(r, 1.0f);
    float nz = std::sqrt(1.0f - rr * rr);
    float nx = dx, ny = dy;
    // Tilt the bands a little so they are not parallel to the frame.
    float tilt = 0.2f;
    float lat_y = ny * portable_cosf(tilt) - nx * portable_sinf(tilt);
    float lat_x = nx * portable_cosf(tilt) + ny * portable_sinf(tilt);
    float latitude = lat_y;
    float longitude = portable_atan2f(lat_x, nz);
    Rgba surface = band_colour(latitude, longitude);

    float lambert = nx * SUN_X + ny * SUN_Y + nz * SUN_Z;
    float day = smoothstepf(-0.08f, 0.55f, lambert);
    float light = 0.04f + 1.05f * day * (0.55f + 0.45f * clampf(lambert, 0.0f, 1.0f));
    Rgba lit = shade_rgb(surface, light);
    // Limb: thin blue haze on the lit edge, darkening toward the limb elsewhere.
    float fresnel = portable_powf(1.0f - nz, 3.0f);
    lit = lerp_rgba(lit, rgb8(120, 170, 255), 0.7f * fresnel * day);
    lit = shade_rgb(lit, 1.0f - 0.25f * fresnel * (1.0f - day));
    return over(scale_rgba(lit, disc), result);
}

Rgba moon(float x, float y, Rgba behind) {
    float d = distance_to_circle(x, y, MOON_CX, MOON_CY, MOON_R);
    float disc = coverage_from_distance(d, 1.0f);
    if (disc <= 0.0f) return behind;
    float nx = (x - MOON_CX) / MOON_R, ny = (y - MOON_CY) / MOON_R;
    float nz = std::sqrt(std::fmax(0.0f, 1.0f - nx * nx - ny * ny));
    float lambert = nx * SUN_X + ny * SUN_Y + nz * SUN_Z;
    float rock = fractal_noise(x * 0.12f, y * 0.12f, 4, 1201u);
    Rgba surface = lerp_rgba(rgb8(120, 118, 130), rgb8(196, 192, 200), rock);
    static const float craters[][3] = {
        {96.0f, 110.0f, 5.0f}, {112.0f, 128.0f, 3.6f}, {92.0f, 129.0f, 2.6f}, {116.0f, 106.0f, 2.2f}};
    for (const auto& c : craters) {
        float inner = distance_to_circle(x, y, c[0], c[1], c[2]);
        float rim = distance_to_circle(x, y, c[0] + 0.8f, c[1] + 0.8f, c[2]);
        surface = shade_rgb(surface, 1.0f + 0.18f * coverage_from_distance(rim, 1.0f) *
                                                (1.0f - coverage_from_distance(inner, 1.0f)));
        surface = shade_rgb(surface, 1.0f - 0.3f * coverage_from_distance(inner, 1.0f));
    }
    float light = 0.03f + 0.97f * smoothstepf(-0.05f, 0.6f, lambert);
    return over(scale_rgba(shade_rgb(surface, light), disc), behind);
}

Rgba shade_planet(float x, float y) {
    Rgba c = space(x, y);
    c = moon(x, y, c);
    c = planet(x, y, c);
    c.a = 1.0f;
    return c;
}

}  // namespace

Canvas draw_planet_image() {
    star_field();  // fill the star table before the first sample
    return render_supersampled(PLANET_W, PLANET_H, 3, shade_planet);
}
