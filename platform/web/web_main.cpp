// The browser platform: start-up, one game frame per animation frame, and the
// page's events (keys, focus, resize, fullscreen).
//
// Start-up follows the desktop's order where it applies: the type sizes (to
// the browser console), the WebGL context on the page's canvas (the one the
// page made, with no extensions enabled), the 8 MiB renderer block and
// renderer_init, the zeroed 32 MiB game block (both static storage, zero as
// WebAssembly memory comes), the four services and the previous time 1/60 s
// behind the clock. The audio context
// comes with the player's first key, click or tap (web_audio.h): making one
// holds the page for a tenth of a second or more, and it could not sound
// before that gesture anyway. The first frames do not
// wait for the saved world either (web_saved_world.h): until IndexedDB
// answers, the game draws its title on a fresh world with no buttons held,
// while the page's keys, pads and touches gather in the input sources as
// ever; the frame the answer comes in loads the save, then gives the game
// everything gathered, so a press made before the answer counts. Then each
// animation frame runs the shared frame step (platform/frame_step.h: F11,
// dt, the game, keeping the world) with the browser's additions (the pads,
// the clock's re-base after a pause, the catch of exit(), GL errors and the
// audio); the browser presents the canvas when the callback returns. When the
// game ends, for any reason, the loop stops and the page is told once
// (Module.onGameEnded: "" when the game returned false, "exit N" when the
// program ended with status N, as "Out of objects" does); the page may then
// start a fresh run with quillet_play_again. The pads are
// read each frame just before the game runs (web_gamepads). The canvas is
// kept at the size the page gives it times the device pixel ratio, and the
// renderer refits its 16:9 area on every change. Nothing is freed: the
// blocks live as long as the page.
//
// The page losing the focus, or hidden, pauses the game (away_pause.h): no
// game frame runs, the audio context is suspended, and the picture is the
// last frame under the pause overlay (pause_overlay.h); the focus back, or
// a key, a click or a tap on the shown page, goes on (Module.onPaused and
// onResumed tell the page). A hidden tab, and a lost WebGL context, are pauses: no frame runs, and
// the first frame after one re-bases the clock and runs 1/60 s, as the first
// frame of all does, and the audio stream starts afresh. Keys held when the
// page is hidden are let go. When the browser gives a lost context back, the
// renderer is set up from a fresh block and every image uploaded again by
// the game's own F5 reload, pressed for one frame (Module.onContextLost and
// onContextRestored tell the page). GL errors are read once per frame
// (renderer/gl_errors.h), in a task just after it. The page ends a run
// for good with quillet_stop (it gave up on the graphics, or another tab
// plays now): nothing runs after it, a context given back included.
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/away_pause.h"
#include "platform/clock.h"
#include "platform/frame_step.h"
#include "platform/fullscreen_toggle.h"
#include "platform/game_entry.h"
#include "platform/pause_overlay.h"
#include "platform/sound_settings.h"
#include "platform/start_up.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_gamepads.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_saved_world.h"
#include "platform/web/web_touch.h"
#include "renderer/gl_errors.h"
#include "renderer/renderer.h"

namespace {

const char* const CANVAS = "#canvas";

struct WebPlatform {
    PlatformCore core;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context;
    bool first_frame_shown;
    bool running;       // a run's frame loop is going
    bool hidden;        // the tab is hidden: frames pause
    bool context_lost;  // WebGL lost: frames pause until it comes back
    bool resuming;      // the next frame is the first after a pause
    bool in_game_frame;
    bool gl_errors_due;  // the last frame's GL errors are still to be read
    bool stopped;        // the page ended the run for good (quillet_stop)
    AwayPause away;      // the player is away: frames pause
    bool pause_drawn;    // the overlay is on the canvas
    jmp_buf game_exit;   // where an exit() inside the game's frame lands
    int exit_status;     // the frame's exit() status, -1 for none
    GameEntry game;
    WorldKeeping* keeping;
};

WebPlatform platform;

// clang-format off
EM_JS(void, tell_page, (const char* event, const char* detail), {
    var handler = Module[UTF8ToString(event)];
    if (handler) handler(UTF8ToString(detail));
});

// What a frame measured, for the page and its tests: how many game frames
// ran and the last one's dt, in seconds.
EM_JS(void, note_frame, (double dt), {
    var frame = Module.quilletFrame || (Module.quilletFrame = {count: 0, dt: 0});
    frame.count++;
    frame.dt = dt;
});
// clang-format on

// The time since the last frame is not play. The first frame after a pause
// re-bases the clock and runs as the very first frame does, 1/60 s behind
// the clock (the browser may take a while to draw again after the event,
// which would otherwise count), and the audio queue starts afresh.
void resume_after_pause(WebPlatform* p) {
    p->resuming = true;
}

void note_away(WebPlatform* p, AwayEvent event) {
    switch (note_away_event(&p->away, event)) {
        case AwayChange_Paused:
            release_held_keys(&p->core.sources, &p->core.input);
            suspend_web_audio();
            p->pause_drawn = false;
            tell_page("onPaused", "");
            break;
        case AwayChange_Resumed:
            resume_web_audio();
            resume_after_pause(p);
            tell_page("onResumed", "");
            break;
        case AwayChange_None:
            break;
    }
}

void tell_page_start_failed(StartUpFailure failure) {
    tell_page("onStartFailed", failure.what);
}

// A frame's GL errors are read in a task of their own just after it, or
// before anything else draws if that comes first: getError waits for the
// browser's graphics process to catch up with every command sent, often as
// long as the frame itself where WebGL is drawn in software, and the two
// together held the page for long enough to keep a tap waiting. The lines
// are the same, in the same order.
void report_due_gl_errors(WebPlatform* p) {
    if (!p->gl_errors_due) return;
    p->gl_errors_due = false;
    report_frame_gl_errors();
}

void report_due_gl_errors_task(void* data) {
    report_due_gl_errors(static_cast<WebPlatform*>(data));
}

// The canvas backing store follows its CSS size in device pixels, so the
// picture is as sharp as the screen; the renderer refits only on a change.
void fit_canvas(PlatformCore* p) {
    double css_width = 0, css_height = 0;
    emscripten_get_element_css_size(CANVAS, &css_width, &css_height);
    double ratio = emscripten_get_device_pixel_ratio();
    int width = static_cast<int>(lround(css_width * ratio));
    int height = static_cast<int>(lround(css_height * ratio));
    if (width == p->width && height == p->height) return;
    p->width = width;
    p->height = height;
    // Setting a canvas's size, even to the one it has, throws its picture
    // away and waits on the browser's graphics process; the page may have
    // sized it already.
    int element_width = 0, element_height = 0;
    emscripten_get_canvas_element_size(CANVAS, &element_width, &element_height);
    if (element_width != width || element_height != height)
        emscripten_set_canvas_element_size(CANVAS, width, height);
    report_due_gl_errors(&platform);
    renderer_init(p->render_memory, width, height);
}

EM_BOOL on_resize(int, const EmscriptenUiEvent*, void* data) {
    fit_canvas(&static_cast<WebPlatform*>(data)->core);
    return EM_FALSE;
}

EM_BOOL on_fullscreen_change(int, const EmscriptenFullscreenChangeEvent* event, void* data) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    // The browser may leave fullscreen by itself (its own Escape handling).
    p->core.fullscreen = event->isFullscreen;
    fit_canvas(&p->core);
    return EM_FALSE;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* event, void* data) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // The first key press is the gesture that lets the page start its audio.
    if (down) {
        note_away(p, AwayEvent_PlayerActed);
        if (!p->away.paused) resume_web_audio();
    }
    bool with_modifier = event->ctrlKey || event->altKey || event->metaKey;
    bool kept =
        apply_browser_key(&p->core.sources, &p->core.input, down, with_modifier, event->key, event->code);
    return kept && p->running ? EM_TRUE : EM_FALSE;
}

EM_BOOL on_pointer(int, const EmscriptenMouseEvent*, void* data) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    note_away(p, AwayEvent_PlayerActed);
    if (!p->away.paused) resume_web_audio();
    return EM_FALSE;
}

EM_BOOL on_touch_start(int, const EmscriptenTouchEvent*, void* data) {
    note_away(static_cast<WebPlatform*>(data), AwayEvent_PlayerActed);
    return EM_FALSE;
}

EM_BOOL on_focus(int, const EmscriptenFocusEvent*, void* data) {
    note_away(static_cast<WebPlatform*>(data), AwayEvent_FocusGained);
    return EM_FALSE;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* data) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    release_held_keys(&p->core.sources, &p->core.input);
    note_away(p, AwayEvent_FocusLost);
    return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    bool was_hidden = p->hidden;
    p->hidden = event->hidden;
    if (event->hidden) {
        report_due_gl_errors(p);
        release_held_keys(&p->core.sources, &p->core.input);
        save_web_world_now();
    }
    if (was_hidden != p->hidden) note_away(p, p->hidden ? AwayEvent_Hidden : AwayEvent_Shown);
    return EM_FALSE;
}

EM_BOOL on_context_lost(int, const void*, void* data) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    p->context_lost = true;
    fprintf(stderr, "The WebGL context was lost; waiting for the browser to give it back\n");
    tell_page("onContextLost", "");
    // Cancelling the event is what tells the browser to offer it back.
    return EM_TRUE;
}

EM_BOOL on_context_restored(int, const void*, void* data) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    if (p->stopped) return EM_TRUE;
    PlatformCore* core = &p->core;
    // Every GL object went with the old context: a fresh block makes
    // renderer_init create them all anew.
    memset(core->render_memory, 0, RENDER_MEMORY_SIZE);
    core->width = 0;
    core->height = 0;
    fit_canvas(core);
    // The textures are empty: F5 for one frame reloads and uploads every
    // image, the path a player's F5 takes.
    const int f5 = GameButton_F1 + 4;
    if (!core->sources.keys[f5]) {
        set_key_source(&core->sources, &core->input, f5, true);
        set_key_source(&core->sources, &core->input, f5, false);
    }
    p->context_lost = false;
    resume_after_pause(p);
    printf("The WebGL context is back; play goes on\n");
    tell_page("onContextRestored", "");
    return EM_TRUE;
}

// The F11 decision's switch. A request made outside an input handler is
// deferred by the browser to the next one (F11's own key-up), which counts
// as done here; the change event corrects the flag if it never happens.
bool set_canvas_fullscreen(bool fullscreen) {
    if (fullscreen) {
        EMSCRIPTEN_RESULT result = emscripten_request_fullscreen(CANVAS, EM_TRUE);
        return result == EMSCRIPTEN_RESULT_SUCCESS || result == EMSCRIPTEN_RESULT_DEFERRED;
    }
    return emscripten_exit_fullscreen() == EMSCRIPTEN_RESULT_SUCCESS;
}

// WebGL 1 is OpenGL ES 2.0; no depth, stencil or multisampling, as on the
// desktop, and an opaque canvas.
bool open_canvas(StartUpFailure* failure) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    // The renderer uses none, and asking for every one the browser offers
    // takes a tenth of a second of start-up where WebGL is drawn in software.
    attributes.enableExtensionsByDefault = EM_FALSE;
    platform.context = emscripten_webgl_create_context(CANVAS, &attributes);
    if (platform.context <= 0) {
        *failure = {"WebGL", "this browser cannot create a WebGL context"};
        return false;
    }
    if (emscripten_webgl_make_context_current(platform.context) != EMSCRIPTEN_RESULT_SUCCESS) {
        *failure = {"WebGL", "the context cannot be made current"};
        return false;
    }
    return true;
}

// The pads are read each frame and the audio opens with the player's first
// gesture: nothing to open before the game starts.
void open_devices(PlatformCore*) {}

// The blocks as static storage: a fresh WebAssembly memory is zero, and its
// pages are touched only as the renderer and the game use them.
alignas(16) uint8_t render_block[RENDER_MEMORY_SIZE];
alignas(16) uint8_t game_block[GAME_MEMORY_SIZE];

const StartUpSteps WEB_START_UP = {open_canvas,  fit_canvas, open_devices, tell_page_start_failed,
                                   render_block, game_block};

// The frame step's hooks, in the order they run.

// The pads are read each frame just after F11.
void read_pads(void* data) {
    PlatformCore* core = &static_cast<WebPlatform*>(data)->core;
    poll_web_gamepads(&core->sources, &core->input);
}

void rebase_after_pause(void* data) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    if (!p->resuming) return;
    p->resuming = false;
    rebase_web_clock();
    restart_web_audio();
    p->core.previous_time = get_seconds() - FIRST_FRAME_DT_SECONDS;
}

// The game's frame, or false when the game ended; an exit() inside it (the
// game's "Out of objects", the renderer's fatal errors) comes back here by
// longjmp, which Emscripten unwinds with the wasm stack restored, and ends
// the run as cleanly as Escape does.
bool run_game_frame(void* data, const GameEntry* game, PlatformCore* core, double dt, GameInput* input) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    note_frame(dt);
    p->exit_status = -1;
    int jumped = setjmp(p->game_exit);
    if (jumped != 0) {
        p->in_game_frame = false;
        p->exit_status = jumped - 1;
        return false;
    }
    p->in_game_frame = true;
    bool going_on = game->frame(core->game_memory, GAME_MEMORY_SIZE, dt, input, &core->services);
    p->in_game_frame = false;
    return going_on;
}

void after_game_frame(void* data, double dt, bool going_on) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    // The frame that begins a pause stays on the canvas under the overlay.
    if (going_on && p->away.paused && !p->pause_drawn) {
        draw_pause_overlay(renderer_draw);
        p->pause_drawn = true;
    }
    p->gl_errors_due = true;
    if (going_on)
        emscripten_set_timeout(report_due_gl_errors_task, 0, p);
    else
        report_due_gl_errors(p);
    // Sounds the frame started are mixed at once, not a frame later.
    if (going_on) pump_web_audio(dt);
}

EM_BOOL run_frame(double, void* data) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    PlatformCore* core = &p->core;
    if (!p->running) return EM_FALSE;
    report_due_gl_errors(p);
    // A hidden page gets no frames in most browsers; one that does, or a
    // lost context, runs no game time.
    if (p->hidden || p->context_lost) return EM_TRUE;
    if (p->away.paused && p->pause_drawn) {
        // A canvas sized anew has lost its picture: the overlay over black.
        int width = core->width, height = core->height;
        fit_canvas(core);
        if (width != core->width || height != core->height) {
            DrawCommand clear = {};
            clear.kind = DrawCommandKind_Clear;
            clear.clear.color = DrawColor{0.0f, 0.0f, 0.0f, 1.0f};
            renderer_draw(&clear, 1);
            draw_pause_overlay(renderer_draw);
        }
        return EM_TRUE;
    }
    // The canvas can change size without a window resize (the line under it
    // rewrapping, fullscreen, another screen's pixel ratio); reading its size
    // each frame catches them all.
    fit_canvas(core);
    // Until IndexedDB answers, the title shows on a fresh world and the game
    // sees no key: presses wait in the core's input and reach the game in the
    // frame the saved world is in, so a quick z still starts it.
    const FrameStepHooks hooks = {p, read_pads, rebase_after_pause, run_game_frame, after_game_frame};
    if (!run_frame_step(core, &p->game, p->keeping, set_canvas_fullscreen, &hooks)) {
        char reason[32] = "";
        if (p->exit_status >= 0) snprintf(reason, sizeof reason, "exit %d", p->exit_status);
        p->running = false;
        tell_page("onGameEnded", reason);
        return EM_FALSE;
    }
    if (!p->first_frame_shown) {
        p->first_frame_shown = true;
        tell_page("onFirstFrame", "");
    }
    return EM_TRUE;
}

}  // namespace

// The page's sound controls (sound_controls.js): volume 0..100 and mute.
extern "C" EMSCRIPTEN_KEEPALIVE void quillet_set_sound(int volume, int muted) {
    set_web_audio_gain(sound_gain(SoundSettings{volume, muted != 0}));
}

// The page's key remapping (key_remapping.js): action (key_bindings.h's
// order) to the hash of a key's name (web_keys.h), 0 for its default.
extern "C" EMSCRIPTEN_KEEPALIVE void quillet_set_action_key(int action, uint32_t key) {
    WebPlatform* p = &platform;
    release_held_keys(&p->core.sources, &p->core.input);
    set_browser_action_key(action, key);
}

// The program's exit() as the browser build links it (-Wl,--wrap=exit):
// inside the game's frame it ends the run instead of the page's runtime.
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status) {
    WebPlatform* p = &platform;
    fflush(stdout);
    if (p->in_game_frame) longjmp(p->game_exit, 1 + (status & 0xff));
    __real_exit(status);
}

// The page's play-again: a fresh run on a zeroed game block (the title, the
// world built anew, the assets reloaded), keys let go, the clock re-based.
// Does nothing while a run goes on.
extern "C" EMSCRIPTEN_KEEPALIVE void quillet_play_again() {
    WebPlatform* p = &platform;
    PlatformCore* core = &p->core;
    if (p->running || p->stopped || !core->game_memory) return;
    memset(core->game_memory, 0, GAME_MEMORY_SIZE);
    memset(&core->sources, 0, sizeof core->sources);
    memset(&core->input, 0, sizeof core->input);
    resume_after_pause(p);
    p->running = true;
    emscripten_request_animation_frame_loop(run_frame, p);
}

// The page's end of the run: it gave up on the graphics, or another tab
// plays now. No frame runs from here on, even if the browser gives the
// context back; only a reload plays again.
extern "C" EMSCRIPTEN_KEEPALIVE void quillet_stop() {
    WebPlatform* p = &platform;
    p->stopped = true;
    p->running = false;
    release_held_keys(&p->core.sources, &p->core.input);
}

int main() {
    WebPlatform* p = &platform;
    memset(p, 0, sizeof *p);
    if (!start_up(&p->core, &WEB_START_UP)) return 1;
    p->game = game_entry();
    p->keeping = start_web_world_keeping(p->game, p->core.game_memory, GAME_MEMORY_SIZE);

    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, p, EM_TRUE, on_key);
    emscripten_set_keyup_callback(window, p, EM_TRUE, on_key);
    emscripten_set_mousedown_callback(CANVAS, p, EM_TRUE, on_pointer);
    // The window's own focus, not its controls' (only a capturing listener
    // sees those): Play here, disabled by its own click, blurs with nothing
    // focused after it, and that is not the player going away.
    emscripten_set_blur_callback(window, p, EM_FALSE, on_blur);
    emscripten_set_focus_callback(window, p, EM_FALSE, on_focus);
    emscripten_set_touchstart_callback(window, p, EM_TRUE, on_touch_start);
    emscripten_set_visibilitychange_callback(p, EM_TRUE, on_visibility);
    emscripten_set_webglcontextlost_callback(CANVAS, p, EM_TRUE, on_context_lost);
    emscripten_set_webglcontextrestored_callback(CANVAS, p, EM_TRUE, on_context_restored);
    emscripten_set_resize_callback(window, p, EM_TRUE, on_resize);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, p, EM_TRUE,
                                             on_fullscreen_change);

    // The page's touch controls drive the same sources as keys and pads.
    connect_touch_controls(&p->core.sources, &p->core.input);

    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        p->hidden = visibility.hidden;
    p->running = true;
    emscripten_request_animation_frame_loop(run_frame, p);
    return 0;
}
