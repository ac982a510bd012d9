#include "platform/sdl/allocator_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

// The pattern of a software-rendered title frame: about 4 MB in 64 KiB
// blocks, all freed when the frame is drawn. With glibc's default threshold
// the freed top of the heap goes back to the system and the next frame
// faults it in again; with the settings it stays.
TEST(AllocatorSettings, AFrameOfFreedDriverBlocksStaysInTheHeap) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator takes no glibc settings";
#elif defined(__GLIBC__)
    ASSERT_TRUE(apply_allocator_settings());
    constexpr int blocks = 64;
    constexpr size_t block_size = 64 * 1024;
    for (int frame = 0; frame < 3; ++frame) {
        void* block[blocks];
        for (void*& b : block) {
            b = malloc(block_size);
            ASSERT_NE(b, nullptr);
            static_cast<char*>(b)[0] = 1;
        }
        void* heap_end_in_frame = sbrk(0);
        for (void*& b : block) free(b);
        EXPECT_EQ(sbrk(0), heap_end_in_frame) << "the heap shrank at the end of frame " << frame;
    }
#else
    GTEST_SKIP() << "mallopt is glibc's";
#endif
}
