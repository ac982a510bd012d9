// libFuzzer target for PNG loading: every input is written to a file and
// loaded with load_image, the service the game calls, so both the size check
// in front of the decoder and the packaged decoder itself are exercised.
//
// load_image cannot fail from the caller's side: whatever the bytes, it must
// return a usable picture of the size it claims, and never touch memory
// outside it.
#include <unistd.h>

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/image_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char path[64];
    if (!path[0]) snprintf(path, sizeof path, "/tmp/quillet_png_fuzz_%d.png", static_cast<int>(getpid()));
    FILE* f = fopen(path, "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    LoadedImage image = load_image(path);
    assert(image.pixels);
    assert(image.width > 0 && image.height > 0);
    // Touch the first and last byte of every row: ASan sees any short block.
    volatile uint8_t sink = 0;
    size_t row = static_cast<size_t>(image.width) * 4;
    for (int32_t r = 0; r < image.height; ++r) {
        sink = sink ^ image.pixels[r * row];
        sink = sink ^ image.pixels[r * row + row - 1];
    }
    (void)sink;
    free(image.pixels);
    return 0;
}
