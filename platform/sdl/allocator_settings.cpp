// The C allocator's settings; see allocator_settings.h.
#include "platform/sdl/allocator_settings.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool apply_allocator_settings() {
#if defined(__GLIBC__)
    return mallopt(M_TRIM_THRESHOLD, static_cast<int>(ALLOCATOR_TRIM_THRESHOLD)) == 1;
#else
    return false;
#endif
}
