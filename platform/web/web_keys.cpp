// Browser keyboard events to game buttons; see web_keys.h.
#include "platform/web/web_keys.h"

#include <cstring>

#include "platform/sdl/keyboard.h"

namespace {

struct BrowserKey {
    const char* name;
    int button;  // GameButton
};

// KeyboardEvent.key values first; the letters are matched without case
// (Shift or Caps Lock give "Z"), and .code names ("KeyZ") cover layouts
// whose z lies elsewhere only when .key is not a letter at all.
const BrowserKey BROWSER_KEYS[] = {
    {"ArrowLeft", BUTTON_LEFT},
    {"ArrowRight", BUTTON_RIGHT},
    {"ArrowUp", BUTTON_UP},
    {"ArrowDown", BUTTON_DOWN},
    {"z", BUTTON_Z},
    {"x", BUTTON_X},
    {"s", BUTTON_S},
    {"a", BUTTON_A},
    {"Escape", BUTTON_ESCAPE},
    {"F1", BUTTON_F1},
    {"F2", BUTTON_F1 + 1},
    {"F3", BUTTON_F1 + 2},
    {"F4", BUTTON_F1 + 3},
    {"F5", BUTTON_F1 + 4},
    {"F6", BUTTON_F1 + 5},
    {"F7", BUTTON_F1 + 6},
    {"F8", BUTTON_F1 + 7},
    {"F9", BUTTON_F1 + 8},
    {"F10", BUTTON_F1 + 9},
    {"F11", BUTTON_F1 + 10},
    {"F12", BUTTON_F1 + 11},
};

const BrowserKey BROWSER_CODES[] = {
    {"KeyZ", BUTTON_Z},
    {"KeyX", BUTTON_X},
    {"KeyS", BUTTON_S},
    {"KeyA", BUTTON_A},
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
