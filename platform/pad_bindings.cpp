// The pad buttons of the controls table's actions; see pad_bindings.h.
#include "platform/pad_bindings.h"

namespace {

const BindingWords BUTTON_WORDS = {"button", "buttons"};

}  // namespace

int read_pad_bindings(PadBindings* bindings, const char* text, size_t size, const char* file,
                      KeyFromName* button_from_name, ReportLine* report) {
    // Per action, the buttons that drive it now, as PadButton + 1.
    KeyBindings actions = {};
    for (int action = 0; action < KeyAction_Count; ++action) {
        int count = 0;
        uint32_t button_bit = 1u << key_action_button(action);
        for (int b = 0; b < PadButton_Count && count < KEYS_PER_ACTION; ++b)
            if ((bindings->targets[b] & button_bit) != 0)
                actions.keys[action][count++] = static_cast<uint32_t>(b + 1);
    }
    int bad = read_action_bindings(&actions, text, size, file, button_from_name, report, &BUTTON_WORDS);
    // An action given buttons is driven by those alone.
    for (int action = 0; action < KeyAction_Count; ++action) {
        if (!actions.chosen[action]) continue;
        uint32_t button_bit = 1u << key_action_button(action);
        for (uint32_t& targets : bindings->targets) targets &= ~button_bit;
        for (uint32_t button : actions.keys[action])
            if (button != 0 && button <= PadButton_Count) bindings->targets[button - 1] |= button_bit;
    }
    return bad;
}
