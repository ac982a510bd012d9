// Start-up, frame loop and shutdown of the platform; see main_loop.h.
#include "platform/sdl/main_loop.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/mixer.h"
#include "platform/asset_services.h"
#include "platform/clock.h"
#include "platform/frame_step.h"
#include "platform/fullscreen_toggle.h"
#include "platform/sdl/asset_read_ahead.h"
#include "platform/sdl/diagnostics_log.h"
#include "platform/sdl/frame_pacing.h"
#include "platform/sdl/gamepads.h"
#include "platform/sdl/gl_attributes.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/lost_display.h"
#include "platform/sdl/player_choices.h"
#include "platform/sdl/quit_requests.h"
#include "platform/sdl/saved_world_file.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/window_fullscreen.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/world_file_store.h"
#include "platform/start_up.h"
#include "renderer/renderer.h"

namespace {

// Everything the platform owns for the whole run. Kept in static storage
// rather than on the stack because the two blocks are never freed and must
// stay reachable until the process ends.
struct Platform {
    PlatformCore core;
    SDL_Window* window;
    SDL_GLContext context;
    Gamepads gamepads;
    SDL_Event event;
    FramePacer pacer;
    bool swap_presents;  // false for a driver that shows nothing
    bool window_closed;
    WindowPlacement windowed;  // while fullscreen
    PlayerChoices choices;     // keys, sound and the pause when away
    bool choices_on;           // the player's program, not a stand-in's
};

Platform platform;
const GameStartUpFiles* files_to_read_ahead = nullptr;
// Beside the record, not in it: they hold a thread and buffers, which the
// record's memset would break. Never destroyed: an exit() from anywhere (a
// library's) would otherwise wait on the store's writer for ever.
WorldFileStore& file_store = *new WorldFileStore();
WorldKeeping& keeping = *new WorldKeeping();
WorldKeeping* kept = nullptr;  // while the world is kept

void tell_on_stderr(const char* line) {
    fprintf(stderr, "%s\n", line);
}

// A session that ends ends the process too: the last save cannot wait for
// the loop (quit_requests.h).
void save_world_now() {
    if (!kept) return;
    WorldKeeping* last = kept;
    kept = nullptr;
    finish_world_keeping(last);
}

// The display went away between two frames (the game only calls X outside
// its frame), so the world in the block is whole: saved, then gone at once.
void on_display_gone(const char* display) {
    bool saved = false;
    if (kept) {
        finish_world_keeping(kept);
        saved = kept->may_write && kept->failed_tries == 0;
    }
    fprintf(stderr, "Quillet lost its display '%s'; %s\n", display,
            saved  ? "the world is saved"
            : kept ? "the world could not be saved"
                   : "quitting");
    std::_Exit(1);
}

// One world, one writer: the lock is taken before the window opens, so a
// second copy started by mistake says so and never shows a window whose
// play could not be kept.
bool claim_world() {
    if (claim_world_file_store(&file_store) != SavedWorldClaim_Taken) return true;
    fprintf(stderr, "Quillet could not start: already running: another copy is playing the world in %s\n",
            file_store.folder);
    return false;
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

void fit_window(PlatformCore* core) {
    SDL_GetWindowSize(platform.window, &core->width, &core->height);
    renderer_init(core->render_memory, core->width, core->height);
}

bool open_window(StartUpFailure* failure) {
    Platform* p = &platform;
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) != 0) {
        *failure = {"SDL_Init", SDL_GetError()};
        return false;
    }
    const char* asked_driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (shows_nothing(SDL_GetCurrentVideoDriver()) && !(asked_driver && asked_driver[0])) {
        static char reason[256];
        *failure = {"no display", no_display_reason(reason, sizeof reason)};
        return false;
    }
    // The window and its GL context (loading the driver) take most of
    // start-up: time for the files on another core. Not before SDL_Init:
    // a second thread makes every stdio call lock, and Xlib reads its
    // compose table there one getc at a time.
    if (files_to_read_ahead) {
        start_asset_read_ahead(files_to_read_ahead);
        serve_read_ahead_assets(AssetsReadAhead{take_read_ahead_image, take_read_ahead_sound});
    }

    set_game_gl_attributes();

    p->window = SDL_CreateWindow("Quillet", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!p->window) {
        *failure = {"SDL_CreateWindow", SDL_GetError()};
        return false;
    }
    set_window_icon(p->window);
    p->context = SDL_GL_CreateContext(p->window);
    if (!p->context) {
        *failure = {"SDL_GL_CreateContext", SDL_GetError()};
        return false;
    }
    // Without a working swap interval the swap returns at once; the pacer
    // then stands in for the vertical sync. The offscreen driver's swap is
    // one of a pbuffer, which EGL makes a no-op: it accepts the interval and
    // never waits.
    p->swap_presents = !shows_nothing(SDL_GetCurrentVideoDriver());
    // A swap interval that is accepted may still not wait (wine, a driver
    // that forces vertical sync off): the pacer also watches the swaps.
    p->pacer.active = SDL_GL_SetSwapInterval(1) != 0 || !p->swap_presents;
    return true;
}

void open_devices(PlatformCore* core) {
    open_audio_device();
    SDL_PauseAudio(0);
    start_gamepads(&platform.gamepads, &core->sources, &core->input, SDL_InitSubSystem);
}

const StartUpSteps SDL_START_UP = {open_window,           fit_window, open_devices,
                                   show_start_up_failure, nullptr,    nullptr};

bool set_window_fullscreen(bool fullscreen) {
    return set_desktop_fullscreen(platform.window, &platform.windowed, fullscreen);
}

void handle_event(Platform* p, const SDL_Event* event) {
    PlatformCore* core = &p->core;
    if (p->choices_on && player_choices_event(&p->choices, event, &core->sources, &core->input)) return;
    switch (event->type) {
        case SDL_QUIT:
            p->window_closed = true;
            break;
        case SDL_WINDOWEVENT:
            if (event->window.event == SDL_WINDOWEVENT_RESIZED) fit_window(core);
            // A size the program sets itself (leaving fullscreen without a
            // window manager) comes without a RESIZED.
            if (event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
                (event->window.data1 != core->width || event->window.data2 != core->height))
                fit_window(core);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key_event_to_sources(&core->sources, &core->input, event->type, event->key.keysym.sym);
            break;
        default:
            handle_gamepad_event(&p->gamepads, &core->sources, &core->input, event);
            break;
    }
}

void handle_event_while_paused(const SDL_Event* event) {
    handle_event(&platform, event);
}

}  // namespace

int run_platform(const GameEntry& game, bool player_choices) {
    Platform* p = &platform;
    files_to_read_ahead = game.start_up_files.image_count + game.start_up_files.sound_count > 0
                              ? &game.start_up_files
                              : nullptr;
    memset(p, 0, sizeof *p);
    start_diagnostics_log();
    const bool keeps_world = game.save_world && game.load_world;
    if (keeps_world && !claim_world()) return 1;
    if (!start_up(&p->core, &SDL_START_UP)) return 1;
    PlatformCore* core = &p->core;
    watch_quit_requests(p->window, save_world_now);
    on_lost_display(on_display_gone);
    p->choices_on = player_choices;
    if (player_choices) start_player_choices(&p->choices, &core->sources, &core->input);
    if (keeps_world) {
        kept = &keeping;
        start_world_keeping(kept, game, open_world_file_store(&file_store), core->game_memory,
                            GAME_MEMORY_SIZE, tell_on_stderr);
        world_keeping_answer(kept, &core->services, get_seconds());
        // Loading took its time; the first frame still gets an ordinary dt.
        core->previous_time = get_seconds() - FIRST_FRAME_DT_SECONDS;
    }

    for (;;) {
        // The frame's spare time goes before the poll: a press made while
        // the loop waits is still drawn in this frame.
        pace_before_polling(&p->pacer, p->window);
        while (SDL_PollEvent(&p->event)) handle_event(p, &p->event);
        if (p->window_closed || quit_requested()) break;
        if (wait_while_paused(&p->choices, p->window, handle_event_while_paused)) continue;
        // Away time is not play: the frame after a pause runs 1/60 s.
        if (take_resume(&p->choices)) core->previous_time = get_seconds() - FIRST_FRAME_DT_SECONDS;
        if (!run_frame_step(core, &game, kept, set_window_fullscreen)) break;
        draw_pause_if_due(&p->choices);
        // A swap that presents hands the frame to the driver and retires it;
        // the offscreen driver's presents nothing and does neither, so
        // llvmpipe would keep every frame's commands, and the vertex storage
        // each glBufferData orphans, for good (20-30 MB a second). A flush
        // alone still lets a few hundred MB of frames pile up before they
        // retire; finishing the frame here is what a presenting swap does.
        if (!p->swap_presents) glFinish();
        swap_paced(&p->pacer, p->window);
    }

    if (kept) {
        WorldKeeping* last = kept;
        kept = nullptr;
        finish_world_keeping(last);
    }
    quit_handled();
    SDL_GL_DeleteContext(p->context);
    return 0;
}
