// Preloaded (LD_PRELOAD) into a program under measurement to timestamp its
// first presented frame without touching its code.
//
// It stands in for SDL_GL_SwapWindow: the real swap runs first, and when the
// first one has returned it writes the CLOCK_MONOTONIC time in nanoseconds as
// one decimal line to the file descriptor named by QUILLET_FIRST_SWAP_FD and
// ends the process at once with status 0. The start-up runner reads that
// line and subtracts the time it took just before starting the process, so
// both the game and the floor are measured by the same clock and the same
// definition of "presented". Without QUILLET_FIRST_SWAP_FD it only forwards.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" void SDL_GL_SwapWindow(void* window) {
    typedef void SwapFunction(void*);
    static SwapFunction* real_swap = nullptr;
    if (!real_swap) real_swap = (SwapFunction*)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real_swap(window);

    const char* fd_text = getenv("QUILLET_FIRST_SWAP_FD");
    if (!fd_text) return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    int length = snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000000ll + now.tv_nsec);
    ssize_t written = write(atoi(fd_text), line, (size_t)length);
    (void)written;
    _exit(0);
}
