// A stream into memory, Windows form; see line_buffer.h.
#include "platform/sdl/line_buffer.h"

FILE* open_line_buffer(char** bytes, size_t* size) {
    (void)bytes;
    (void)size;
    return nullptr;
}
