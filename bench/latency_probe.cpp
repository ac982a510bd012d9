// Preloaded (LD_PRELOAD) into a program under the latency bench, and into
// the xdotool that presses its keys, to timestamp both ends of a press's
// way to the screen without touching either program.
//
// In the game (or its floor) it stands in for SDL_GL_SwapWindow: before the
// real swap it reads the whole back buffer; after it, it compares the picture
// with the previous swap's, and when it changed (frame_changed) appends
// "change NS" (CLOCK_MONOTONIC nanoseconds, taken when the real swap had
// returned) to the file named by QUILLET_LATENCY_FILE. Every swap pays for
// the read, changed or not, so the game and the floor carry the same cost.
// QUILLET_LATENCY_DUMP=DIR writes the first 40 changed frames there, raw
// RGBA, to see what changed.
//
// In xdotool it stands in for XTestFakeKeyEvent: the real call, a flush so
// the request is on its way to the server, then "press NS" or "release NS"
// to the same file. The bench pairs each press with the first change after
// it.
//
// QUILLET_LATENCY_VSYNC=1 makes the swap behave as a display's that waits
// for the vertical sync would: SDL_GL_SetSwapInterval succeeds and each swap
// returns at the next 1/60 s boundary of the clock, so the loop's other way
// of pacing can be measured under Xvfb. The file also gets "missed NS" for a
// swap that returned more than 1.5 periods after the one before.
#include <GL/gl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" void SDL_GL_GetDrawableSize(void* window, int* w, int* h);
extern "C" int XFlush(void* display);

namespace {

const int64_t PERIOD_NS = 1000000000ll / 60;

int64_t now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000ll + t.tv_nsec;
}

int out_fd = -2;

void note(const char* what, int64_t ns) {
    if (out_fd == -2) {
        const char* path = getenv("QUILLET_LATENCY_FILE");
        out_fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (out_fd < 0) return;
    char line[64];
    int length = snprintf(line, sizeof line, "%s %lld\n", what, static_cast<long long>(ns));
    ssize_t written = write(out_fd, line, static_cast<size_t>(length));
    (void)written;
}

bool fake_vsync() {
    static int on = -1;
    if (on < 0) {
        const char* v = getenv("QUILLET_LATENCY_VSYNC");
        on = v && v[0] == '1';
    }
    return on == 1;
}

uint8_t* frames[2];
size_t frame_size;
int current;
bool has_frame;
int64_t last_return_ns;

// The back buffer, read before the swap into the newer of the two frames.
bool read_frame(void* window) {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (size != frame_size) {
        for (uint8_t*& frame : frames) {
            free(frame);
            frame = static_cast<uint8_t*>(calloc(size, 1));
        }
        frame_size = frames[0] && frames[1] ? size : 0;
        has_frame = false;
        if (!frame_size) return false;
    }
    current ^= 1;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frames[current]);
    return true;
}

// Whether the frame read differs from the previous swap's as a player would
// see it: some pixels by more than a shade or two in some colour. The view's
// sub-pixel drift while the camera settles moves whole screens of pixels by
// one level; that is not a change. Alpha, which the screen never shows, is
// not compared.
bool frame_changed() {
    if (!has_frame) {
        has_frame = true;
        return false;
    }
    const uint8_t* now = frames[current];
    const uint8_t* before = frames[current ^ 1];
    int differing = 0;
    for (size_t i = 0; i < frame_size; i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            int d = now[i + c] - before[i + c];
            if (d > 16 || d < -16) {
                if (++differing >= 4) return true;
                break;
            }
        }
    }
    return false;
}

void dump_frame(const uint8_t* pixels, size_t size) {
    static int dumped = 0;
    const char* dump = getenv("QUILLET_LATENCY_DUMP");
    if (!dump || dumped >= 40) return;
    char path[256];
    snprintf(path, sizeof path, "%s/%03d.rgba", dump, dumped++);
    FILE* file = fopen(path, "wb");
    if (!file) return;
    fwrite(pixels, 1, size, file);
    fclose(file);
}

}  // namespace

extern "C" int SDL_GL_SetSwapInterval(int interval) {
    typedef int Function(int);
    static Function* real = reinterpret_cast<Function*>(dlsym(RTLD_NEXT, "SDL_GL_SetSwapInterval"));
    int result = real(interval);
    return fake_vsync() ? 0 : result;
}

extern "C" void SDL_GL_SwapWindow(void* window) {
    typedef void Function(void*);
    static Function* real = reinterpret_cast<Function*>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    bool read = read_frame(window);
    real(window);
    int64_t returned = now_ns();
    // Compared after the swap's time is taken: how far down the picture the
    // change lies is the bench's cost, and delays neither the presenting nor
    // the vertical sync below.
    bool changed = read && frame_changed();
    if (fake_vsync()) {
        int64_t boundary = (returned / PERIOD_NS + 1) * PERIOD_NS;
        timespec until = {static_cast<time_t>(boundary / 1000000000ll),
                          static_cast<long>(boundary % 1000000000ll)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
        }
        returned = boundary;
    }
    if (fake_vsync() && last_return_ns && returned - last_return_ns > PERIOD_NS * 3 / 2)
        note("missed", returned);
    last_return_ns = returned;
    if (changed) {
        note("change", returned);
        dump_frame(frames[current], frame_size);
    }
}

extern "C" int XTestFakeKeyEvent(void* display, unsigned int keycode, int is_press, unsigned long delay) {
    typedef int Function(void*, unsigned int, int, unsigned long);
    static Function* real = reinterpret_cast<Function*>(dlsym(RTLD_NEXT, "XTestFakeKeyEvent"));
    int result = real(display, keycode, is_press, delay);
    XFlush(display);
    note(is_press ? "press" : "release", now_ns());
    return result;
}
