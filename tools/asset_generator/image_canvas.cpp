// Image drawing helpers: colour arithmetic, supersampled rendering and PNG
// output through stb_image_write. See image_canvas.h.
#include "image_canvas.h"

#include <stb_image_write.h>

#include <cmath>

// Alpha is 1, so the components already count as premultiplied. Nothing is clamped here.
Rgba rgb8(int r, int g, int b) {
    return Rgba{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

// Works on premultiplied channels, so a transparent end adds no colour of its own. `t` is not
// clamped: outside 0..1 it extrapolates.
Rgba lerp_rgba(Rgba from, Rgba to, float t) {
    return Rgba{mixf(from.r, to.r, t), mixf(from.g, to.g, t), mixf(from.b, to.b, t), mixf(from.a, to.a, t)};
}

// Scaling alpha along with the colour keeps it premultiplied, so this fades rather than darkens:
// opaque red at k = 0.5 becomes (0.5, 0, 0, 0.5), half-transparent red.
Rgba scale_rgba(Rgba c, float k) {
    return Rgba{c.r * k, c.g * k, c.b * k, c.a * k};
}

// With k above 1 a channel may exceed alpha; the excess is carried along and clamped only in
// to_byte.
Rgba shade_rgb(Rgba c, float k) {
    return Rgba{c.r * k, c.g * k, c.b * k, c.a};
}

Rgba over(Rgba top, Rgba bottom) {
    // The share of `bottom` that still shows through; an opaque `top` leaves none.
    float keep = 1.0f - top.a;
    return Rgba{top.r + bottom.r * keep, top.g + bottom.g * keep, top.b + bottom.b * keep,
                top.a + bottom.a * keep};
}

void paint(Rgba* target, Rgba colour, float coverage) {
    if (coverage <= 0.0f) return;
    *target = over(scale_rgba(colour, clampf(coverage, 0.0f, 1.0f)), *target);
}

float clampf(float x, float lo, float hi) {
    return x < lo ? lo : (x > hi ? hi : x);
}

// The edges may be given in falling order: smoothstepf(3, -3, x) rises from 0 at x = 3 to 1 at x =
// -3. They must differ, or the division is by zero.
float smoothstepf(float edge0, float edge1, float x) {
    float t = clampf((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float mixf(float a, float b, float t) {
    return a + (b - a) * t;
}

// The ramp is centred on the edge and reaches softness / 2 to either side. With softness 1,
// distance 0 gives 0.5, 0.25 gives 0.25, and 0.5 or more gives 0.
float coverage_from_distance(float distance, float softness) {
    return clampf(0.5f - distance / softness, 0.0f, 1.0f);
}

Canvas render_supersampled(int width, int height, int grid, ShadeFunction shade) {
    Canvas canvas{width, height, std::vector<Rgba>(static_cast<size_t>(width) * height)};
    float weight = 1.0f / static_cast<float>(grid * grid);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < grid; ++sy) {
                for (int sx = 0; sx < grid; ++sx) {
                    // Samples sit at the centres of the sub-cells: grid 4 takes offsets 0.125,
                    // 0.375, 0.625 and 0.875, and grid 1 takes the pixel centre.
                    float x = column + (sx + 0.5f) / grid;
                    float y = row + (sy + 0.5f) / grid;
                    Rgba c = shade(x, y);
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                    sum.a += c.a;
                }
            }
            // Averaging premultiplied samples lets transparent ones lower the alpha without
            // darkening the visible colour.
            canvas.pixels[static_cast<size_t>(row) * width + column] = scale_rgba(sum, weight);
        }
    }
    return canvas;
}

Canvas shrink_canvas(const Canvas& canvas, int factor) {
    // Integer division: right-hand columns and bottom rows that do not fill a whole block are
    // dropped.
    int width = canvas.width / factor, height = canvas.height / factor;
    Canvas small{width, height, std::vector<Rgba>(static_cast<size_t>(width) * height)};
    float weight = 1.0f / static_cast<float>(factor * factor);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            Rgba sum{0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    const Rgba& c = canvas.pixels[static_cast<size_t>(row * factor + dy) * canvas.width +
                                                  column * factor + dx];
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                    sum.a += c.a;
                }
            }
            small.pixels[static_cast<size_t>(row) * width + column] = scale_rgba(sum, weight);
        }
    }
    return small;
}

namespace {

uint8_t to_byte(float v) {
    // Clamping first keeps the cast in range; adding 0.5 before the floor rounds to nearest, so
    // 0.5 becomes 128.
    return static_cast<uint8_t>(std::floor(clampf(v, 0.0f, 1.0f) * 255.0f + 0.5f));
}

}  // namespace

std::vector<uint8_t> canvas_to_straight_rgba8(const Canvas& canvas) {
    size_t count = static_cast<size_t>(canvas.width) * canvas.height;
    std::vector<uint8_t> bytes(count * 4);
    // Marks the pixels whose colour bytes hold a usable colour; the growing passes below read only
    // from these.
    std::vector<uint8_t> known(count);
    for (size_t i = 0; i < count; ++i) {
        const Rgba& c = canvas.pixels[i];
        uint8_t alpha = to_byte(c.a);
        bytes[i * 4 + 3] = alpha;
        // Tests the rounded alpha, so a trace too faint for 8 bits also counts as transparent, and
        // the divisions below never meet a zero alpha.
        if (alpha == 0) continue;
        bytes[i * 4 + 0] = to_byte(c.r / c.a);
        bytes[i * 4 + 1] = to_byte(c.g / c.a);
        bytes[i * 4 + 2] = to_byte(c.b / c.a);
        known[i] = 1;
    }
    // Grow the visible colours outward a few pixels into the transparent area.
    for (int pass = 0; pass < 4; ++pass) {
        // Pixels filled in this pass are marked only in the copy. Each pass thus reads colours
        // known before it and grows by one pixel in every direction, whatever the scan order.
        std::vector<uint8_t> next = known;
        for (int y = 0; y < canvas.height; ++y) {
            for (int x = 0; x < canvas.width; ++x) {
                size_t i = static_cast<size_t>(y) * canvas.width + x;
                if (known[i]) continue;
                int sum[3] = {0, 0, 0};
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= canvas.width || ny >= canvas.height) continue;
                        size_t j = static_cast<size_t>(ny) * canvas.width + nx;
                        if (!known[j]) continue;
                        for (int k = 0; k < 3; ++k) sum[k] += bytes[j * 4 + k];
                        ++n;
                    }
                }
                if (n == 0) continue;
                // Adding n / 2 rounds the mean: a sum of 500 over 3 neighbours gives 167, not 166.
                // Alpha stays 0, so the pixel remains invisible.
                for (int k = 0; k < 3; ++k) bytes[i * 4 + k] = static_cast<uint8_t>((sum[k] + n / 2) / n);
                next[i] = 1;
            }
        }
        known.swap(next);
    }
    return bytes;
}

bool write_canvas_png(const Canvas& canvas, const char* path) {
    std::vector<uint8_t> bytes = canvas_to_straight_rgba8(canvas);
    // The rows are tightly packed, so the stride is width * 4 bytes.
    return stbi_write_png(path, canvas.width, canvas.height, 4, bytes.data(), canvas.width * 4) != 0;
}
