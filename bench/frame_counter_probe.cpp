// Preloaded (LD_PRELOAD) into the game and its peer in the steady-state rows
// to count what they present, without touching either program's code.
//
// It stands in for SDL_GL_SwapWindow (the game) and SDL_RenderPresent (the
// peer) and for nanosleep (the frame pacer's sleep, via sleep_for). Every
// present and every sleep updates a record of plain counters in the file
// named by QUILLET_FRAME_COUNTER_FILE, mapped shared, so the bench script can
// read it at the start and end of its measuring window while the program
// runs (`od -An -t u8 FILE`). The record, eight unsigned 64-bit counters:
//   0 frames presented
//   1 intervals between presents longer than 1.5 periods (a frame missed)
//   2 intervals shorter than half a period (a frame run twice to catch up)
//   3 sleeps on the presenting thread
//   4 nanoseconds asked of those sleeps
//   5 nanoseconds they took beyond what was asked (oversleep)
//   6 minor page faults of the whole process (getrusage) at the last present
//   7 the last present's CLOCK_MONOTONIC time, nanoseconds
// The period is 1/60 s, the game's pace under Xvfb. Without the variable the
// probe only forwards.
//
// Under callgrind, QUILLET_CALLGRIND_FRAMES=SKIP:COUNT zeroes the counts at
// the end of present SKIP and dumps them (marked "steady frames") at the end
// of present SKIP + COUNT, then ends the process: the instructions of COUNT
// whole turns of the steady loop, every thread, nothing of the start-up.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(name) ((void)(name))
#define CALLGRIND_ZERO_STATS ((void)0)
#endif

namespace {

const uint64_t period_ns = 1000000000ull / 60;

struct Counters {
    uint64_t presented;
    uint64_t missed;
    uint64_t run_twice;
    uint64_t sleeps;
    uint64_t asked_ns;
    uint64_t overslept_ns;
    uint64_t minor_faults;
    uint64_t last_present_ns;
};

Counters* counters;
bool opened;
pthread_t presenting_thread;
bool has_presenting_thread;

uint64_t now_ns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

Counters* open_counters() {
    if (opened) return counters;
    opened = true;
    const char* path = getenv("QUILLET_FRAME_COUNTER_FILE");
    if (!path) return nullptr;
    int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, sizeof(Counters)) != 0) {
        close(fd);
        return nullptr;
    }
    void* mapped = mmap(nullptr, sizeof(Counters), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) return nullptr;
    counters = static_cast<Counters*>(mapped);
    return counters;
}

void mark_callgrind_frames(uint64_t presented) {
    static const char* frames = getenv("QUILLET_CALLGRIND_FRAMES");
    if (!frames) return;
    unsigned long long skip = 0, count = 0;
    if (sscanf(frames, "%llu:%llu", &skip, &count) != 2) return;
    if (presented == skip) CALLGRIND_ZERO_STATS;
    if (presented == skip + count) {
        CALLGRIND_DUMP_STATS_AT("steady frames");
        _exit(0);
    }
}

void count_present() {
    static uint64_t presents;
    mark_callgrind_frames(++presents);
    Counters* c = open_counters();
    if (!c) return;
    presenting_thread = pthread_self();
    has_presenting_thread = true;
    uint64_t now = now_ns();
    if (c->presented > 0) {
        uint64_t interval = now - c->last_present_ns;
        if (interval * 2 > period_ns * 3) ++c->missed;
        if (interval * 2 < period_ns) ++c->run_twice;
    }
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    c->minor_faults = static_cast<uint64_t>(usage.ru_minflt);
    c->last_present_ns = now;
    ++c->presented;
}

// The file exists from the start, so a script can wait for the first present.
__attribute__((constructor)) void open_at_load() {
    open_counters();
}

template <typename Function>
Function* next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
    static auto* real = next<void(void*)>("SDL_GL_SwapWindow");
    real(window);
    count_present();
}

extern "C" void SDL_RenderPresent(void* renderer) {
    static auto* real = next<void(void*)>("SDL_RenderPresent");
    real(renderer);
    count_present();
}

extern "C" int nanosleep(const timespec* asked, timespec* left) {
    static auto* real = next<int(const timespec*, timespec*)>("nanosleep");
    if (!counters || !has_presenting_thread || !pthread_equal(pthread_self(), presenting_thread))
        return real(asked, left);
    uint64_t start = now_ns();
    int result = real(asked, left);
    uint64_t took = now_ns() - start;
    uint64_t want =
        static_cast<uint64_t>(asked->tv_sec) * 1000000000ull + static_cast<uint64_t>(asked->tv_nsec);
    ++counters->sleeps;
    counters->asked_ns += want;
    if (took > want) counters->overslept_ns += took - want;
    return result;
}
