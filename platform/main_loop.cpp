// Start-up, frame loop and shutdown of the platform; see main_loop.h.
#include "platform/main_loop.h"

#include <GL/gl.h>
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/loadwav.h"
#include "audio/mixer.h"
#include "platform/clock.h"
#include "platform/frame_pacing.h"
#include "platform/fullscreen_toggle.h"
#include "platform/gamepads.h"
#include "platform/image_loading.h"
#include "platform/input_sources.h"
#include "platform/keyboard.h"
#include "platform/world_keeping.h"
#include "renderer/renderer.h"

namespace {

// Everything the platform owns for the whole run. Kept in static storage
// rather than on the stack because the two blocks are never freed and must
// stay reachable until the process ends.
struct Platform {
    SDL_Window* window;
    SDL_GLContext context;
    void* render_memory;
    GameMemory* game_memory;
    int width;
    int height;
    PlatformServices services;
    GameInput input;
    InputSources sources;
    Gamepads gamepads;
    bool fullscreen;
    double previous_time;
    SDL_Event event;
    FramePacer pacer;
    bool swap_presents;  // false for a driver that shows nothing
    bool window_closed;
};

Platform platform;
// Beside the record, not in it: it holds a thread and buffers, which the
// record's memset would break.
WorldKeeper keeper;

// SIGTERM and SIGINT end the loop like the window's close button, so the
// world is saved on the way out; the handler itself only raises the flag.
volatile sig_atomic_t quit_signalled = 0;

void on_quit_signal(int) {
    quit_signalled = 1;
}

void end_loop_on_quit_signals() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int start_up_failed(const char* what, const char* reason) {
    fprintf(stderr, "Quillet could not start: %s: %s\n", what, reason);
    return 1;
}

// SDL's drivers that show nothing. SDL falls back to one of them when no
// display can be opened; running on unseen is then a fault to report, unless
// the user asked for the driver by name.
bool shows_nothing(const char* driver) {
    return driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
}

const char* no_display_reason(char* text, size_t size) {
    const char* display = SDL_getenv("DISPLAY");
    if (!display || !display[0]) return "DISPLAY is not set";
    snprintf(text, size, "cannot open display '%s'", display);
    return text;
}

void handle_event(Platform* p, const SDL_Event* event) {
    switch (event->type) {
        case SDL_QUIT:
            p->window_closed = true;
            break;
        case SDL_WINDOWEVENT:
            if (event->window.event == SDL_WINDOWEVENT_RESIZED) {
                SDL_GetWindowSize(p->window, &p->width, &p->height);
                renderer_init(p->render_memory, p->width, p->height);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key_event_to_sources(&p->sources, &p->input, event->type, event->key.keysym.sym);
            break;
        default:
            handle_gamepad_event(&p->gamepads, &p->sources, &p->input, event);
            break;
    }
}

}  // namespace

int run_platform(GameFrameFunction* game_frame, const WorldSaving* saving) {
    // The clock's zero point comes before anything else, so that the start-up
    // time is measured by the same clock as every frame.
    start_clock();

    printf("u8 :%d\n", static_cast<int>(sizeof(uint8_t)));
    printf("u16 :%d\n", static_cast<int>(sizeof(uint16_t)));
    printf("u32 :%d\n", static_cast<int>(sizeof(uint32_t)));
    printf("u64 :%d\n", static_cast<int>(sizeof(uint64_t)));
    printf("i8 :%d\n", static_cast<int>(sizeof(int8_t)));
    printf("i16 :%d\n", static_cast<int>(sizeof(int16_t)));
    printf("i32 :%d\n", static_cast<int>(sizeof(int32_t)));
    printf("i64 :%d\n", static_cast<int>(sizeof(int64_t)));

    Platform* p = &platform;
    memset(p, 0, sizeof *p);
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) return start_up_failed("SDL_Init", SDL_GetError());
    const char* asked_driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (shows_nothing(SDL_GetCurrentVideoDriver()) && !(asked_driver && asked_driver[0])) {
        char reason[256];
        return start_up_failed("no display", no_display_reason(reason, sizeof reason));
    }

    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);

    p->window = SDL_CreateWindow("Quillet", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!p->window) return start_up_failed("SDL_CreateWindow", SDL_GetError());
    p->context = SDL_GL_CreateContext(p->window);
    if (!p->context) return start_up_failed("SDL_GL_CreateContext", SDL_GetError());
    // Without a working swap interval the swap returns at once; the pacer
    // then stands in for the vertical sync. The offscreen driver's swap is
    // one of a pbuffer, which EGL makes a no-op: it accepts the interval and
    // never waits.
    p->swap_presents = !shows_nothing(SDL_GetCurrentVideoDriver());
    p->pacer.active = SDL_GL_SetSwapInterval(1) != 0 || !p->swap_presents;

    p->render_memory = calloc(1, RENDER_MEMORY_SIZE);
    if (!p->render_memory) return start_up_failed("render memory", "out of memory for 8388608 bytes");
    SDL_GetWindowSize(p->window, &p->width, &p->height);
    renderer_init(p->render_memory, p->width, p->height);

    open_audio_device();
    SDL_PauseAudio(0);

    memset(&p->input, 0, sizeof p->input);
    start_gamepads(&p->gamepads, &p->sources, &p->input, SDL_InitSubSystem);
    p->game_memory = (GameMemory*)calloc(1, GAME_MEMORY_SIZE);
    if (!p->game_memory) return start_up_failed("game memory", "out of memory for 33554432 bytes");
    p->services = PlatformServices{renderer_draw, play_sound, load_image, load_sound};
    end_loop_on_quit_signals();
    if (saving)
        start_keeping_world(&keeper, *saving, p->game_memory, GAME_MEMORY_SIZE, &p->services, get_seconds());
    p->previous_time = get_seconds() - 0.016666666666666666;

    for (;;) {
        while (SDL_PollEvent(&p->event)) handle_event(p, &p->event);
        if (p->window_closed || quit_signalled) break;
        act_on_fullscreen_key(&p->input.key_f11, &p->fullscreen, p->window, SDL_SetWindowFullscreen);

        double now = get_seconds();
        double dt = now - p->previous_time;
        p->previous_time = now;

        if (!game_frame(p->game_memory, GAME_MEMORY_SIZE, dt, &p->input, &p->services)) break;
        if (saving) keep_world(&keeper, now);
        // A swap that presents hands the frame to the driver and retires it;
        // the offscreen driver's presents nothing and does neither, so
        // llvmpipe would keep every frame's commands, and the vertex storage
        // each glBufferData orphans, for good (20-30 MB a second). A flush
        // alone still lets a few hundred MB of frames pile up before they
        // retire; finishing the frame here is what a presenting swap does.
        if (!p->swap_presents) glFinish();
        pace_before_swap(&p->pacer, p->window);
        SDL_GL_SwapWindow(p->window);
    }

    if (saving) stop_keeping_world(&keeper);
    SDL_GL_DeleteContext(p->context);
    return 0;
}
