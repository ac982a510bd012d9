// Buffers the platform hands out for good. The game never frees its images
// and sounds (a reload drops the old ones), so the leak checker of sanitizer
// builds is told that these blocks are kept on purpose rather than having it
// report every reload. Outside sanitizer builds this is nothing.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QUILLET_KEPT_FOREVER(p) __lsan_ignore_object(p)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLET_KEPT_FOREVER(p) __lsan_ignore_object(p)
#endif
#endif
#ifdef QUILLET_KEPT_FOREVER
#include <sanitizer/lsan_interface.h>
#else
#define QUILLET_KEPT_FOREVER(p) ((void)(p))
#endif
