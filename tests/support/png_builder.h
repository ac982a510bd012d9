// Small PNG files for tests, written with stb_image_write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height pixels of `channels` bytes each (1 grey, 2 grey and
// alpha, 3 RGB, 4 RGBA) as a PNG under the test's temporary folder.
std::string write_temp_png(const std::string& name, int width, int height, int channels,
                           const std::vector<uint8_t>& pixels);

// The PNG signature and an IHDR chunk declaring width x height RGBA8, then a
// few bytes of nothing: a file whose header asks for any size at all.
std::vector<uint8_t> png_header_only(uint32_t width, uint32_t height);
