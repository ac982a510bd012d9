// The C allocator's settings for a program that draws through a software GL
// driver, applied once at start-up before SDL or GL allocate anything.
//
// Mesa's llvmpipe bins every frame's commands into blocks of 64 KiB that it
// mallocs while the frame is built and frees when the frame is drawn: about
// 4 MB a title frame. glibc gives the top of its heap back to the system
// whenever more than its trim threshold (128 KiB by default) lies free there,
// so every frame grew the heap again with brk and faulted about 550 fresh
// zeroed pages in, most of the main thread's time on the title screen. Keeping
// up to 16 MiB free at the top lets the next frame reuse the same pages; the
// steady loop then faults no page in, and since the frame touches those pages
// anyway the resident size stays the same. Nothing else is changed.
#pragma once

#include <cstddef>

// Free memory glibc keeps at the top of its heap instead of returning it.
constexpr size_t ALLOCATOR_TRIM_THRESHOLD = size_t{8} * 1024 * 1024;

// Applies the settings; true when the C library took them (false on a C
// library without mallopt, where the defaults stay).
bool apply_allocator_settings();
