// Touch controls onto the input sources; see web_touch.h.
#include "platform/web/web_touch.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/web_audio.h"

namespace {

struct TouchTarget {
    InputSources* sources;
    GameInput* input;
};

// Static storage starts it null, so the exported functions below do nothing until
// connect_touch_controls has filled it.
TouchTarget target;

// Browsers accept a finished touch as the gesture that unlocks sound; EM_FALSE leaves its default
// action, such as the click, uncancelled.
EM_BOOL on_touch_end(int, const EmscriptenTouchEvent*, void*) {
    resume_web_audio();
    return EM_FALSE;
}

}  // namespace

void connect_touch_controls(InputSources* sources, GameInput* input) {
    target = TouchTarget{sources, input};
    emscripten_set_touchend_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_touch_end);
}

extern "C" {

// Any nonzero down is a press, zero a release.
EMSCRIPTEN_KEEPALIVE void quillet_touch_control(int control, int down) {
    if (target.sources) set_touch_control(target.sources, target.input, control, down != 0);
}

EMSCRIPTEN_KEEPALIVE void quillet_touch_release_all() {
    if (target.sources) release_touch_controls(target.sources, target.input);
}
}
