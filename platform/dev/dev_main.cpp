// quillet_dev: the development program. The same platform loop as quillet,
// with the game's code loaded from libquillet_game.so and swapped whenever the
// build rewrites it, and looped playback on F1/F2 (dev_frame.h).
//
//   quillet_dev [LIBRARY]   (default: libquillet_game.so beside this program)
//
// Run it from the repository root like the game, so data/ is found;
// scripts/dev_loop.sh (make dev) does that and rebuilds the library whenever
// a file under game/ changes. The recording for F1 goes beside the library.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/dev/dev_frame.h"
#include "platform/sdl/allocator_settings.h"
#include "platform/sdl/main_loop.h"

namespace {

DevSession session;

bool dev_frame_of_session(GameMemory* memory, uint64_t memory_size, double dt, GameInput* input,
                          PlatformServices* services) {
    return dev_frame(&session, memory, memory_size, dt, input, services);
}

std::string folder_of_this_program() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int main(int argc, char* argv[]) {
    apply_allocator_settings();
    std::string library = argc > 1 ? argv[1] : folder_of_this_program() + "/libquillet_game.so";
    size_t slash = library.rfind('/');
    std::string recording =
        (slash == std::string::npos ? std::string(".") : library.substr(0, slash)) + "/dev_loop.qrec";
    if (!dev_session_open(&session, library.c_str(), recording.c_str(), stdout)) return 1;
    SDL_SetMainReady();
    return run_platform(GameEntry{dev_frame_of_session, nullptr, nullptr, {}}, true);
}
