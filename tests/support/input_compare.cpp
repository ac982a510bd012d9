// Comparing inputs; see input_compare.h.
#include "tests/support/input_compare.h"

bool same_buttons(const GameInput& a, const GameInput& b) {
    // The buttons are walked as one array from key_left, so the named buttons and function keys
    // must stay contiguous in GameInput.
    const ButtonState* x = &a.key_left;
    const ButtonState* y = &b.key_left;
    for (int i = 0; i < NAMED_BUTTON_COUNT + FUNCTION_KEY_COUNT; ++i) {
        if (x[i].ended_down != y[i].ended_down || x[i].half_transitions != y[i].half_transitions)
            return false;
    }
    return true;
}
