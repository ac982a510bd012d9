// Browser keyboard events to game buttons; see web_keys.h.
#include "platform/web/web_keys.h"

#include <cstring>

namespace {

struct BrowserKey {
    const char* name;
    int button;  // GameButton
};

// KeyboardEvent.key values first; the letters are matched without case
// (Shift or Caps Lock give "Z"), and .code names ("KeyZ") cover layouts
// whose z lies elsewhere only when .key is not a letter at all.
const BrowserKey BROWSER_KEYS[] = {
    {"ArrowLeft", GameButton_Left},
    {"ArrowRight", GameButton_Right},
    {"ArrowUp", GameButton_Up},
    {"ArrowDown", GameButton_Down},
    {"z", GameButton_Z},
    {"x", GameButton_X},
    {"s", GameButton_S},
    {"a", GameButton_A},
    {"Escape", GameButton_Escape},
    {"F1", GameButton_F1},
    {"F2", GameButton_F1 + 1},
    {"F3", GameButton_F1 + 2},
    {"F4", GameButton_F1 + 3},
    {"F5", GameButton_F1 + 4},
    {"F6", GameButton_F1 + 5},
    {"F7", GameButton_F1 + 6},
    {"F8", GameButton_F1 + 7},
    {"F9", GameButton_F1 + 8},
    {"F10", GameButton_F1 + 9},
    {"F11", GameButton_F1 + 10},
    {"F12", GameButton_F1 + 11},
};

const BrowserKey BROWSER_CODES[] = {
    {"KeyZ", GameButton_Z},
    {"KeyX", GameButton_X},
    {"KeyS", GameButton_S},
    {"KeyA", GameButton_A},
};

int find_key(const BrowserKey* table, size_t count, const char* name) {
    for (size_t i = 0; i < count; ++i) {
        if (strcmp(table[i].name, name) == 0) return table[i].button;
    }
    return -1;
}

}  // namespace

int button_for_browser_key(const char* key, const char* code) {
    char lowered[2] = {key[0], 0};
    if (key[0] != 0 && key[1] == 0) {
        if (key[0] >= 'A' && key[0] <= 'Z') lowered[0] = static_cast<char>(key[0] - 'A' + 'a');
        int found = find_key(BROWSER_KEYS, sizeof BROWSER_KEYS / sizeof BROWSER_KEYS[0], lowered);
        // A single character names the key the player sees; trust it.
        if (found >= 0 || (lowered[0] >= 'a' && lowered[0] <= 'z')) return found;
    }
    int found = find_key(BROWSER_KEYS, sizeof BROWSER_KEYS / sizeof BROWSER_KEYS[0], key);
    if (found >= 0) return found;
    return find_key(BROWSER_CODES, sizeof BROWSER_CODES / sizeof BROWSER_CODES[0], code);
}

bool apply_browser_key(InputSources* sources, GameInput* input, bool down, const char* key,
                       const char* code) {
    int button = button_for_browser_key(key, code);
    if (button >= 0) set_key_source(sources, input, button, down);
    // Space is no game key, but it would scroll the page under the canvas.
    return button >= 0 || strcmp(key, " ") == 0;
}

void release_held_keys(InputSources* sources, GameInput* input) {
    // A key-up of a key that is not held changes nothing.
    for (const BrowserKey& key : BROWSER_KEYS) set_key_source(sources, input, key.button, false);
}
