// Image drawing helpers for the asset generator: premultiplied colours, a
// float canvas filled by supersampling a per-point shading function, and the
// conversion to the 8-bit straight-alpha PNG the game loads.
//
// Pictures are described as functions of a point in pixel units (x to the
// right, y downward, pixel centres at +0.5), so every edge is anti-aliased by
// the same supersampling grid. Nothing here knows what a picture shows.
#pragma once

#include <cstdint>
#include <vector>

// A colour with its red, green and blue already multiplied by alpha.
struct Rgba {
    float r, g, b, a;
};

// An opaque colour from 0..255 components.
Rgba rgb8(int r, int g, int b);
Rgba lerp_rgba(Rgba from, Rgba to, float t);
Rgba scale_rgba(Rgba c, float k);
// Brightens or darkens the colour part only, keeping alpha.
Rgba shade_rgb(Rgba c, float k);
// `top` over `bottom`, both premultiplied.
Rgba over(Rgba top, Rgba bottom);
// Paints `colour` with the given coverage (0..1) over `*target`.
void paint(Rgba* target, Rgba colour, float coverage);

float clampf(float x, float lo, float hi);
float smoothstepf(float edge0, float edge1, float x);
float mixf(float a, float b, float t);

// Coverage of a shape at a point `distance` pixels from its edge (negative
// inside), with an edge softened over `softness` pixels.
float coverage_from_distance(float distance, float softness);

struct Canvas {
    int width;
    int height;
    std::vector<Rgba> pixels;  // row-major, top row first
};

using ShadeFunction = Rgba (*)(float x, float y);

// Fills the canvas with the average of grid × grid samples of `shade` per pixel.
Canvas render_supersampled(int width, int height, int grid, ShadeFunction shade);

// The canvas `factor` times smaller, each pixel the average of the
// factor x factor block it covers: more supersampling, not a blur.
Canvas shrink_canvas(const Canvas& canvas, int factor);

// Straight-alpha RGBA bytes, rounded. Fully transparent pixels take the colour
// of their nearest visible neighbours so linear filtering at a silhouette does
// not pull in black.
std::vector<uint8_t> canvas_to_straight_rgba8(const Canvas& canvas);

// Writes the canvas as a PNG; returns false when the file cannot be written.
bool write_canvas_png(const Canvas& canvas, const char* path);
