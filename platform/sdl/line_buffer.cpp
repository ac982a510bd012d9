// A stream into memory, POSIX form; see line_buffer.h.
#include "platform/sdl/line_buffer.h"

FILE* open_line_buffer(char** bytes, size_t* size) {
    return open_memstream(bytes, size);
}
