// quillet_record: plays the real game, exactly as quillet does, and appends
// every frame's dt and input record to a recording that quillet_replay can
// replay bit for bit.
//
//   quillet_record [RECORDING]      (default: $QUILLET_RECORD_FILE, else
//                                   quillet_recording.qrec)
//
// Run it from the repository root like the game, so data/ is found. Every
// frame is flushed as it is written, so closing the window (which ends the
// process at once) loses nothing. It records input only: assets, sound and
// the clock are not in the file.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/game_platform.h"
#include "platform/input_recording.h"
#include "platform/sdl/main_loop.h"

namespace {

FILE* g_recording;

bool recording_frame(GameMemory* memory, uint64_t memory_size, double dt, GameInput* input,
                     PlatformServices* services) {
    // The input as the game receives it, before the game clears its counts.
    if (g_recording && !write_recording_frame(g_recording, dt, input)) {
        fprintf(stderr, "quillet_record: writing the recording failed; recording stops here\n");
        fclose(g_recording);
        g_recording = nullptr;
    }
    return game_update_and_render(memory, memory_size, dt, input, services);
}

}  // namespace

int main(int argc, char* argv[]) {
    const char* path = argc > 1 ? argv[1] : getenv("QUILLET_RECORD_FILE");
    if (!path || !path[0]) path = "quillet_recording.qrec";
    g_recording = fopen(path, "wb");
    if (!g_recording || !write_recording_header(g_recording)) {
        fprintf(stderr, "quillet_record: cannot write '%s'\n", path);
        return 1;
    }
    printf("Recording to '%s'\n", path);
    SDL_SetMainReady();
    int status = run_platform(GameEntry{recording_frame, nullptr, nullptr, {}}, true);
    if (g_recording) fclose(g_recording);
    return status;
}
