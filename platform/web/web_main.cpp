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

#include "audio/loadwav.h"
#include "audio/mixer.h"
#include "platform/clock.h"
#include "platform/fullscreen_toggle.h"
#include "platform/game_platform.h"
#include "platform/image_loading.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_gamepads.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_touch.h"
#include "renderer/renderer.h"

namespace {

const char* const CANVAS = "#canvas";

struct WebPlatform {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context;
    void* render_memory;
    GameMemory* game_memory;
    int width;
    int height;
    PlatformServices services;
    GameInput input;
    InputSources sources;
    bool fullscreen;
    bool first_frame_shown;
    double previous_time;
};

WebPlatform platform;

// clang-format off
EM_JS(void, tell_page, (const char* event, const char* detail), {
    var handler = Module[UTF8ToString(event)];
    if (handler) handler(UTF8ToString(detail));
});
// clang-format on

int start_up_failed(const char* what, const char* reason) {
    fprintf(stderr, "Quillet could not start: %s: %s\n", what, reason);
    tell_page("onStartFailed", what);
    return 1;
}

// The canvas backing store follows its CSS size in device pixels, so the
// picture is as sharp as the screen; the renderer refits only on a change.
void fit_canvas(WebPlatform* p) {
    double css_width = 0, css_height = 0;
    emscripten_get_element_css_size(CANVAS, &css_width, &css_height);
    double ratio = emscripten_get_device_pixel_ratio();
    int width = (int)lround(css_width * ratio);
    int height = (int)lround(css_height * ratio);
    if (width == p->width && height == p->height) return;
    p->width = width;
    p->height = height;
    emscripten_set_canvas_element_size(CANVAS, width, height);
    renderer_init(p->render_memory, width, height);
}

EM_BOOL on_resize(int, const EmscriptenUiEvent*, void* data) {
    fit_canvas((WebPlatform*)data);
    return EM_FALSE;
}

EM_BOOL on_fullscreen_change(int, const EmscriptenFullscreenChangeEvent* event, void* data) {
    WebPlatform* p = (WebPlatform*)data;
    // The browser may leave fullscreen by itself (its own Escape handling).
    p->fullscreen = event->isFullscreen;
    fit_canvas(p);
    return EM_FALSE;
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* event, void* data) {
    WebPlatform* p = (WebPlatform*)data;
    bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    // The first key press is the gesture that lets the page start its audio.
    if (down) resume_web_audio();
    return apply_browser_key(&p->sources, &p->input, down, event->key, event->code) ? EM_TRUE : EM_FALSE;
}

EM_BOOL on_pointer(int, const EmscriptenMouseEvent*, void*) {
    resume_web_audio();
    return EM_FALSE;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* data) {
    WebPlatform* p = (WebPlatform*)data;
    release_held_keys(&p->sources, &p->input);
    return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
    WebPlatform* p = (WebPlatform*)data;
    if (event->hidden) release_held_keys(&p->sources, &p->input);
    return EM_FALSE;
}

// The F11 decision's switch. A request made outside an input handler is
// deferred by the browser to the next one (F11's own key-up), which counts
// as done here; the change event corrects the flag if it never happens.
int set_canvas_fullscreen(SDL_Window*, uint32_t flags) {
    if (flags != 0) {
        EMSCRIPTEN_RESULT result = emscripten_request_fullscreen(CANVAS, EM_TRUE);
        return result == EMSCRIPTEN_RESULT_SUCCESS || result == EMSCRIPTEN_RESULT_DEFERRED ? 0 : -1;
    }
    return emscripten_exit_fullscreen() == EMSCRIPTEN_RESULT_SUCCESS ? 0 : -1;
}

EM_BOOL run_frame(double, void* data) {
    WebPlatform* p = (WebPlatform*)data;
    // The canvas can change size without a window resize (the line under it
    // rewrapping, fullscreen, another screen's pixel ratio); reading its size
    // each frame catches them all.
    fit_canvas(p);
    act_on_fullscreen_key(&p->input.key_f11, &p->fullscreen, nullptr, set_canvas_fullscreen);
    poll_web_gamepads(&p->sources, &p->input);

    double now = get_seconds();
    double dt = now - p->previous_time;
    p->previous_time = now;

    if (!game_update_and_render(p->game_memory, GAME_MEMORY_SIZE, dt, &p->input, &p->services)) {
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
    start_clock();

    printf("u8 :%d\n", (int)sizeof(uint8_t));
    printf("u16 :%d\n", (int)sizeof(uint16_t));
    printf("u32 :%d\n", (int)sizeof(uint32_t));
    printf("u64 :%d\n", (int)sizeof(uint64_t));
    printf("i8 :%d\n", (int)sizeof(int8_t));
    printf("i16 :%d\n", (int)sizeof(int16_t));
    printf("i32 :%d\n", (int)sizeof(int32_t));
    printf("i64 :%d\n", (int)sizeof(int64_t));

    WebPlatform* p = &platform;
    memset(p, 0, sizeof *p);

    // WebGL 1 is OpenGL ES 2.0; no depth, stencil or multisampling, as on
    // the desktop, and an opaque canvas.
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    p->context = emscripten_webgl_create_context(CANVAS, &attributes);
    if (p->context <= 0) return start_up_failed("WebGL", "this browser cannot create a WebGL context");
    if (emscripten_webgl_make_context_current(p->context) != EMSCRIPTEN_RESULT_SUCCESS) {
        return start_up_failed("WebGL", "the context cannot be made current");
    }

    p->render_memory = calloc(1, RENDER_MEMORY_SIZE);
    if (!p->render_memory) return start_up_failed("render memory", "out of memory for 8388608 bytes");
    fit_canvas(p);

    open_web_audio();

    memset(&p->input, 0, sizeof p->input);
    p->game_memory = (GameMemory*)calloc(1, GAME_MEMORY_SIZE);
    if (!p->game_memory) return start_up_failed("game memory", "out of memory for 33554432 bytes");
    p->services = PlatformServices{renderer_draw, play_sound, load_image, load_sound};
    p->previous_time = get_seconds() - 0.016666666666666666;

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
    connect_touch_controls(&p->sources, &p->input);

    emscripten_request_animation_frame_loop(run_frame, p);
    return 0;
}
