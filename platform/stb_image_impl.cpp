// The one translation unit that compiles stb_image, with its PNG decoder only;
// see stb_image_impl.h. The dimension limit is a second line of defence
// behind load_image's own check of the header.
#include "platform/stb_image_impl.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_MAX_DIMENSIONS 8192

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

void clear_image_decoder_reason() {
    stbi__g_failure_reason = nullptr;
}
