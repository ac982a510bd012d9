// See web_gamepads.h.
#include "platform/web/web_gamepads.h"

#include <emscripten/html5.h>

#include <cstring>

namespace {

// Standard-layout button index of each PadButton, in PadButton order; -1
// for those the layout has not.
const int STANDARD_BUTTON[PadButton_Count] = {0, 1, 2,  3,  8,  9,  12, 13, 14, 15,
                                              4, 5, 10, 11, -1, -1, -1, -1, -1, -1};

// Large (over 1.5 KiB), so kept off the small wasm stack.
EmscriptenGamepadEvent pad_state;

bool read_standard_pad(int index, PadReading* reading) {
    if (emscripten_get_gamepad_status(index, &pad_state) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    if (!pad_state.connected || strcmp(pad_state.mapping, "standard") != 0) return false;
    for (int b = 0; b < PadButton_Count; ++b) {
        int i = STANDARD_BUTTON[b];
        reading->buttons[b] = i >= 0 && i < pad_state.numButtons && pad_state.digitalButton[i];
    }
    // A standard pad has four axes; a short list leaves the stick centred.
    reading->axes[PadAxis_LeftX] = pad_state.numAxes > 0 ? static_cast<float>(pad_state.axis[0]) : 0.0f;
    reading->axes[PadAxis_LeftY] = pad_state.numAxes > 1 ? static_cast<float>(pad_state.axis[1]) : 0.0f;
    return true;
}

}  // namespace

void poll_web_gamepads(InputSources* sources, GameInput* input) {
    // Without the API every slot reads as empty, so nothing stays held.
    bool sampled = emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS;
    int count = sampled ? emscripten_get_num_gamepads() : 0;
    for (int slot = 0; slot < PAD_SLOT_COUNT; ++slot) {
        PadReading reading;
        memset(&reading, 0, sizeof reading);
        if (slot < count && read_standard_pad(slot, &reading)) {
            apply_pad_reading(sources, input, slot, &reading);
        } else {
            release_pad(sources, input, slot);
        }
    }
}
