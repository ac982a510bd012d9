// The one place stb_image_write's implementation is compiled, for the PNG
// writer only; the generator never writes other image formats.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
