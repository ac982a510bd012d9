// PNG writing for tests; see png_builder.h.
#include "tests/support/png_builder.h"

#include <cstdlib>

#include "tests/support/wav_builder.h"

// Static, so no other user of stb_image_write can clash with this copy.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

std::string write_temp_png(const std::string& name, int width, int height, int channels,
                           const std::vector<uint8_t>& pixels) {
    std::string path = temp_path(name);
    if (!stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels)) abort();
    return path;
}

std::vector<uint8_t> png_header_only(uint32_t width, uint32_t height) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto u32be = [&b](uint32_t v) {
        for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    u32be(13);
    for (char c : {'I', 'H', 'D', 'R'}) b.push_back(static_cast<uint8_t>(c));
    u32be(width);
    u32be(height);
    b.push_back(8);  // bit depth
    b.push_back(6);  // RGBA
    b.push_back(0);  // deflate
    b.push_back(0);  // adaptive filtering
    b.push_back(0);  // not interlaced
    u32be(0);        // CRC, which the decoder does not check
    for (int i = 0; i < 16; ++i) b.push_back(0);
    return b;
}
