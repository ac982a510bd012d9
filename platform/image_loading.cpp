// The image service: PNG files decoded by stb_image into RGBA8, and the drawn
// 64 x 64 picture that stands in for any file that cannot be used.
//
// It never fails from the caller's side and never frees what it returns; it
// does not cache, so every call allocates anew. It refuses images whose size
// alone would exhaust memory before asking the decoder for their pixels, and
// PNG files whose chunk list would lead the decoder astray.
#include "platform/image_loading.h"

#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kept_forever.h"

namespace {

// Far above anything the game draws, far below what a forged header can ask
// for: at most 8192 pixels a side and 64 MiB of decoded pixels.
constexpr int MAX_IMAGE_SIDE = 8192;
constexpr long long MAX_IMAGE_PIXELS = 16ll * 1024 * 1024;

bool dimensions_acceptable(int width, int height) {
    return width > 0 && height > 0 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE &&
           static_cast<long long>(width) * height <= MAX_IMAGE_PIXELS;
}

LoadedImage report_failure(const char* path, const char* reason) {
    fprintf(stderr, "Failed to load image: '%s'\n", path);
    fprintf(stderr, "   reason: %s\n", reason);
    return make_fallback_image();
}

// Two faults of the packaged decoder are kept away from it here, by looking
// at the chunk list first: it grows its buffer to the length an IDAT chunk
// claims before reading the chunk, so a file of a few hundred bytes could make
// it ask for gigabytes; and an empty first IDAT chunk makes it copy zero bytes
// to a null buffer (undefined behaviour). A chunk longer than the whole file
// is damage anyway, and no encoder writes an empty first IDAT; both are
// refused with a reason of ours. Files that are not PNG are left to the
// decoder, whose reason names them.
const char* chunk_list_fault(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) return nullptr;
    const char* fault = nullptr;
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t bytes[8];
    long size = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    if (size >= 8 && fseek(file, 0, SEEK_SET) == 0 && fread(bytes, 1, 8, file) == 8 &&
        memcmp(bytes, SIGNATURE, 8) == 0) {
        bool seen_image_data = false;
        long at = 8;
        while (at + 8 <= size && fseek(file, at, SEEK_SET) == 0 && fread(bytes, 1, 8, file) == 8) {
            uint32_t length = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                              static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
            if (length > static_cast<unsigned long>(size)) {
                fault = "chunk longer than the file";
                break;
            }
            if (memcmp(bytes + 4, "IDAT", 4) == 0) {
                if (!seen_image_data && length == 0) {
                    fault = "empty first IDAT chunk";
                    break;
                }
                seen_image_data = true;
            }
            at += 12 + static_cast<long>(length);
        }
    }
    fclose(file);
    return fault;
}

}  // namespace

LoadedImage load_image(const char* path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (const char* fault = chunk_list_fault(path)) return report_failure(path, fault);
    // Only the header is read here; a file that fails this look is left to
    // stbi_load so that its reason is the decoder's own.
    if (stbi_info(path, &width, &height, &channels) && !dimensions_acceptable(width, height)) {
        return report_failure(path, "image too large");
    }
    uint8_t* pixels = stbi_load(path, &width, &height, &channels, 4);
    if (!pixels) return report_failure(path, stbi_failure_reason());
    QUILLET_KEPT_FOREVER(pixels);
    return LoadedImage{width, height, pixels};
}

LoadedImage make_fallback_image() {
    constexpr int SIDE = 64;
    uint8_t* pixels = static_cast<uint8_t*>(malloc(SIDE * SIDE * 4));
    if (!pixels) return LoadedImage{0, 0, nullptr};
    for (int r = 0; r < SIDE; ++r) {
        for (int c = 0; c < SIDE; ++c) {
            float y = static_cast<float>(r) * 0.015625f;
            float x = static_cast<float>(c) * 0.015625f;
            float k = static_cast<float>(((r ^ c) & 63) * 4);
            float s = static_cast<float>(sqrt(2.0));
            float d_r = static_cast<float>(sqrt(static_cast<double>(x * x + y * y)));
            float d_g = static_cast<float>(sqrt(static_cast<double>((1.0f - x) * (1.0f - x) + y * y)));
            float d_b = static_cast<float>(sqrt(static_cast<double>((1.0f - y) * (1.0f - y) + y * y)));
            uint8_t* p = pixels + (r * SIDE + c) * 4;
            p[0] = static_cast<uint8_t>(static_cast<int>(d_r * k / s));
            p[1] = static_cast<uint8_t>(static_cast<int>(d_g * k / s));
            p[2] = static_cast<uint8_t>(static_cast<int>(d_b * k / s));
            p[3] = 255;
        }
    }
    QUILLET_KEPT_FOREVER(pixels);
    return LoadedImage{SIDE, SIDE, pixels};
}
