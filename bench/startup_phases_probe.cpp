// Preloaded (LD_PRELOAD) into a program to print where its start-up time goes,
// as a timeline on standard error, up to its first presented frame.
//
// It stands in for the SDL, GLEW, GL and C library calls that mark the
// phases of a start-up (SDL and window, GL context, GL entry points, audio
// device, the gamepads, each open of a file of data/ on whichever thread,
// texture uploads, the first draws, the first swap), forwards each to the
// real one and prints the time it returned, in milliseconds since
// QUILLET_PHASES_T0 (CLOCK_MONOTONIC nanoseconds, set by the start-up runner
// just before it started the process). The time spent between two lines
// belongs to the work between those calls: after glewInit and before the
// audio device, for the game, the building of its shader programs. It ends
// the process right after the first swap. Only the first draw call is shown
// on its own (it includes llvmpipe's compilation of the shader variant); the
// rest are counted.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long long t0_ns = -1;
int draw_calls;
int uploads;

void mark(const char* what, const char* detail = "") {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (t0_ns < 0) {
        const char* t0 = getenv("QUILLET_PHASES_T0");
        t0_ns = t0 ? atoll(t0) : (long long)now.tv_sec * 1000000000ll + now.tv_nsec;
    }
    double ms = (double)((long long)now.tv_sec * 1000000000ll + now.tv_nsec - t0_ns) / 1e6;
    fprintf(stderr, "%9.1f ms  %s%s\n", ms, what, detail);
}

template <typename F>
F* real(const char* name) {
    return (F*)dlsym(RTLD_NEXT, name);
}

__attribute__((constructor)) void loaded() {
    mark("libraries loaded, constructors run");
}

}  // namespace

extern "C" {

int SDL_Init(unsigned flags) {
    static auto* f = real<int(unsigned)>("SDL_Init");
    int r = f(flags);
    mark("SDL_Init returned");
    return r;
}

void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags) {
    static auto* f = real<void*(const char*, int, int, int, int, unsigned)>("SDL_CreateWindow");
    void* r = f(title, x, y, w, h, flags);
    mark("SDL_CreateWindow returned");
    return r;
}

void* SDL_GL_CreateContext(void* window) {
    static auto* f = real<void*(void*)>("SDL_GL_CreateContext");
    void* r = f(window);
    mark("SDL_GL_CreateContext returned");
    return r;
}

unsigned glewInit() {
    static auto* f = real<unsigned()>("glewInit");
    unsigned r = f();
    mark("glewInit returned");
    return r;
}

int SDL_OpenAudio(void* desired, void* obtained) {
    static auto* f = real<int(void*, void*)>("SDL_OpenAudio");
    mark("SDL_OpenAudio called");
    int r = f(desired, obtained);
    mark("SDL_OpenAudio returned");
    return r;
}

int SDL_InitSubSystem(unsigned flags) {
    static auto* f = real<int(unsigned)>("SDL_InitSubSystem");
    int r = f(flags);
    char what[32];
    snprintf(what, sizeof what, "0x%x", flags);
    mark("SDL_InitSubSystem returned, ", what);
    return r;
}

int SDL_GL_SetSwapInterval(int interval) {
    static auto* f = real<int(int)>("SDL_GL_SetSwapInterval");
    int r = f(interval);
    mark("SDL_GL_SetSwapInterval returned");
    return r;
}

// The loaders open data/ with open(2) (images, and sounds through fdopen).
namespace {

using OpenFunction = int(const char*, int, ...);

int marked_open(OpenFunction* f, const char* path, int flags, va_list args) {
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
    if (strncmp(path, "data/", 5) == 0) mark("open ", path);
    return f(path, flags, mode);
}

}  // namespace

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    static auto* f = real<OpenFunction>("open");
    int fd = marked_open(f, path, flags, args);
    va_end(args);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    static auto* f = real<OpenFunction>("open64");
    int fd = marked_open(f, path, flags, args);
    va_end(args);
    return fd;
}

FILE* fopen(const char* path, const char* mode) {
    static auto* f = real<FILE*(const char*, const char*)>("fopen");
    if (strncmp(path, "data/", 5) == 0) mark("fopen ", path);
    return f(path, mode);
}

void glTexImage2D(unsigned target, int level, int internal, int w, int h, int border, unsigned format,
                  unsigned type, const void* pixels) {
    static auto* f =
        real<void(unsigned, int, int, int, int, int, unsigned, unsigned, const void*)>("glTexImage2D");
    f(target, level, internal, w, h, border, format, type, pixels);
    char size[32];
    snprintf(size, sizeof size, "%d x %d", w, h);
    ++uploads;
    mark("glTexImage2D returned, ", size);
}

void glClear(unsigned mask) {
    static auto* f = real<void(unsigned)>("glClear");
    f(mask);
    static bool first = true;
    if (first) mark("first glClear returned");
    first = false;
}

void glDrawArrays(unsigned mode, int first, int count) {
    static auto* f = real<void(unsigned, int, int)>("glDrawArrays");
    if (draw_calls == 0) mark("first glDrawArrays called");
    f(mode, first, count);
    if (draw_calls == 0) mark("first glDrawArrays returned");
    ++draw_calls;
}

void SDL_GL_SwapWindow(void* window) {
    static auto* f = real<void(void*)>("SDL_GL_SwapWindow");
    char count[48];
    snprintf(count, sizeof count, " (after %d draw calls, %d uploads)", draw_calls, uploads);
    mark("first SDL_GL_SwapWindow called", count);
    f(window);
    mark("first SDL_GL_SwapWindow returned: first frame presented");
    _exit(0);
}
}
