// The browser platform: start-up, one game frame per animation frame, and the
// page's events (keys, focus, resize, fullscreen).
//
// Start-up follows the desktop's order where it applies: the type sizes (to
// the browser console), the WebGL context on the page's canvas, the 8 MiB
// renderer block and renderer_init, the audio, the zeroed 32 MiB game block,
// the four services and the previous time 1/60 s behind the clock. Then each
// animation frame acts on F11, measures dt, runs the game and feeds the
// audio; the browser presents the canvas when the callback returns. When the game returns false
// the loop stops and the page is told (Module.onGameEnded). The pads are
// read each frame just before the game runs (web_gamepads). The canvas is
// kept at the size the page gives it times the device pixel ratio, and the
// renderer refits its 16:9 area on every change. Nothing is freed: the
// blocks live as long as the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/fullscreen_toggle.h"
#include "platform/game_platform.h"
#include "platform/start_up.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_gamepads.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_touch.h"
#include "renderer/renderer.h"

namespace {

const char* const CANVAS = "#canvas";

struct WebPlatform {
    PlatformCore core;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context;
    bool first_frame_shown;
};

WebPlatform platform;

// clang-format off
EM_JS(void, tell_page, (const char* event, const char* detail), {
    var handler = Module[UTF8ToString(event)];
    if (handler) handler(UTF8ToString(detail));
});
// clang-format on

void tell_page_start_failed(const char* what) {
    tell_page("onStartFailed", what);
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
    emscripten_set_canvas_element_size(CANVAS, width, height);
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
    if (down) resume_web_audio();
    return apply_browser_key(&p->core.sources, &p->core.input, down, event->key, event->code) ? EM_TRUE
                                                                                              : EM_FALSE;
}

EM_BOOL on_pointer(int, const EmscriptenMouseEvent*, void*) {
    resume_web_audio();
    return EM_FALSE;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* data) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    release_held_keys(&p->core.sources, &p->core.input);
    return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    if (event->hidden) release_held_keys(&p->core.sources, &p->core.input);
    return EM_FALSE;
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

void open_devices(PlatformCore*) {
    open_web_audio();
}

const StartUpSteps WEB_START_UP = {open_canvas, fit_canvas, open_devices, tell_page_start_failed};

EM_BOOL run_frame(double, void* data) {
    WebPlatform* p = static_cast<WebPlatform*>(data);
    PlatformCore* core = &p->core;
    // The canvas can change size without a window resize (the line under it
    // rewrapping, fullscreen, another screen's pixel ratio); reading its size
    // each frame catches them all.
    fit_canvas(core);
    act_on_fullscreen_key(&core->input.key_f11, &core->fullscreen, set_canvas_fullscreen);
    poll_web_gamepads(&core->sources, &core->input);

    double now = get_seconds();
    double dt = now - core->previous_time;
    core->previous_time = now;

    if (!game_update_and_render(core->game_memory, GAME_MEMORY_SIZE, dt, &core->input, &core->services)) {
        tell_page("onGameEnded", "");
        return EM_FALSE;
    }
    // Sounds the frame started are mixed at once, not a frame later.
    pump_web_audio(dt);
    if (!p->first_frame_shown) {
        p->first_frame_shown = true;
        tell_page("onFirstFrame", "");
    }
    return EM_TRUE;
}

}  // namespace

int main() {
    WebPlatform* p = &platform;
    memset(p, 0, sizeof *p);
    if (!start_up(&p->core, &WEB_START_UP)) return 1;

    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, p, EM_TRUE, on_key);
    emscripten_set_keyup_callback(window, p, EM_TRUE, on_key);
    emscripten_set_mousedown_callback(CANVAS, p, EM_TRUE, on_pointer);
    emscripten_set_blur_callback(window, p, EM_TRUE, on_blur);
    emscripten_set_visibilitychange_callback(p, EM_TRUE, on_visibility);
    emscripten_set_resize_callback(window, p, EM_TRUE, on_resize);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, p, EM_TRUE,
                                             on_fullscreen_change);

    // The page's touch controls drive the same sources as keys and pads.
    connect_touch_controls(&p->core.sources, &p->core.input);

    emscripten_request_animation_frame_loop(run_frame, p);
    return 0;
}
