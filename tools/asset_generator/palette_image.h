// A picture of at most 256 colours, and its indexed-colour PNG: the same
// look as the 8-bit RGBA file in a fraction of the bytes, read by the game's
// loader (stb_image expands the palette to RGBA).
//
// The palette comes from a median cut of the picture's colours, weighted by
// how many pixels use each, refined by a few rounds of moving each entry to
// the mean of the colours it stands for. Each pixel then takes the nearest
// entry, with a share of the error carried on to the next pixels (error
// diffusion) so smooth skies do not band; `dither` 0 carries none.
// Alpha counts as a fourth channel, written as a tRNS chunk when any entry
// is not opaque.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct PaletteImage {
    int width;
    int height;
    std::vector<std::array<uint8_t, 4>> palette;  // straight RGBA
    std::vector<uint8_t> indices;                 // row-major, top row first
};

// rgba: width × height straight-alpha pixels.
PaletteImage quantise_to_palette(const std::vector<uint8_t>& rgba, int width, int height, int colours,
                                 float dither);

// The PNG's bytes: colour type 3, 8 bits an index, no filtering.
std::vector<uint8_t> encode_palette_png(const PaletteImage& image);
bool write_palette_png(const PaletteImage& image, const char* path);
