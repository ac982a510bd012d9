// Start-up shared by the desktop and the browser; see start_up.h.
#include "platform/start_up.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/mixer.h"
#include "platform/asset_services.h"
#include "platform/clock.h"
#include "platform/frame_step.h"
#include "renderer/renderer.h"

namespace {

// Always returns false, so start_up can print the line, tell the build's optional hook and leave
// in a single return statement.
bool start_up_failed(const StartUpSteps* steps, StartUpFailure failure) {
    fprintf(stderr, "Quillet could not start: %s: %s\n", failure.what, failure.reason);
    if (steps->report_failure) steps->report_failure(failure);
    return false;
}

}  // namespace

bool start_up(PlatformCore* core, const StartUpSteps* steps) {
    // Must come before get_seconds below, which adds up the intervals since the reading stored
    // here.
    start_clock();

    printf("u8 :%d\n", static_cast<int>(sizeof(uint8_t)));
    printf("u16 :%d\n", static_cast<int>(sizeof(uint16_t)));
    printf("u32 :%d\n", static_cast<int>(sizeof(uint32_t)));
    printf("u64 :%d\n", static_cast<int>(sizeof(uint64_t)));
    printf("i8 :%d\n", static_cast<int>(sizeof(int8_t)));
    printf("i16 :%d\n", static_cast<int>(sizeof(int16_t)));
    printf("i32 :%d\n", static_cast<int>(sizeof(int32_t)));
    printf("i64 :%d\n", static_cast<int>(sizeof(int64_t)));

    // Has to precede the steps: fit_display writes width and height into the core, and a later
    // memset would wipe them.
    memset(core, 0, sizeof *core);
    StartUpFailure failure = {"", ""};
    if (!steps->open_display(&failure)) return start_up_failed(steps, failure);

    // A block the build supplies is used as it is, never cleared here; only calloc's is zeroed by
    // this call.
    core->render_memory = steps->render_block ? steps->render_block : calloc(1, RENDER_MEMORY_SIZE);
    if (!core->render_memory)
        return start_up_failed(steps, {"render memory", "out of memory for 8388608 bytes"});
    steps->fit_display(core);

    steps->open_devices(core);

    core->game_memory =
        static_cast<GameMemory*>(steps->game_block ? steps->game_block : calloc(1, GAME_MEMORY_SIZE));
    if (!core->game_memory)
        return start_up_failed(steps, {"game memory", "out of memory for 33554432 bytes"});
    core->services = PlatformServices{renderer_draw, play_sound, serve_image, serve_sound};
    // Read last, so the time spent opening the display and devices stays out of the first dt: with
    // the clock at 0.500, a sixtieth back gives about 0.483.
    core->previous_time = get_seconds() - FIRST_FRAME_DT_SECONDS;
    return true;
}
