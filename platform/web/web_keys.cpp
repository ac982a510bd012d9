// Browser keyboard events to game buttons; see web_keys.h.
#include "platform/web/web_keys.h"

#include <cstring>

#include "platform/keyboard.h"

namespace {

struct BrowserKey {
    const char* name;
    int32_t key_code;
};

// KeyboardEvent.key values first; the letters are matched without case
// (Shift or Caps Lock give "Z"), and .code names ("KeyZ") cover layouts
// whose z lies elsewhere only when .key is not a letter at all.
const BrowserKey BROWSER_KEYS[] = {
    {"ArrowLeft", SDLK_LEFT},
    {"ArrowRight", SDLK_RIGHT},
    {"ArrowUp", SDLK_UP},
    {"ArrowDown", SDLK_DOWN},
    {"z", SDLK_z},
    {"x", SDLK_x},
    {"s", SDLK_s},
    {"a", SDLK_a},
    {"Escape", SDLK_ESCAPE},
    {"F1", SDLK_F1},
    {"F2", SDLK_F2},
    {"F3", SDLK_F3},
    {"F4", SDLK_F4},
    {"F5", SDLK_F5},
    {"F6", SDLK_F6},
    {"F7", SDLK_F7},
    {"F8", SDLK_F8},
    {"F9", SDLK_F9},
    {"F10", SDLK_F10},
    {"F11", SDLK_F11},
    {"F12", SDLK_F12},
};

const BrowserKey BROWSER_CODES[] = {
    {"KeyZ", SDLK_z},
    {"KeyX", SDLK_x},
    {"KeyS", SDLK_s},
    {"KeyA", SDLK_a},
};

int32_t find_key(const BrowserKey* table, size_t count, const char* name) {
    for (size_t i = 0; i < count; ++i) {
        if (strcmp(table[i].name, name) == 0) return table[i].key_code;
    }
    return 0;
}

}  // namespace

int32_t key_code_for_browser_key(const char* key, const char* code) {
    char lowered[2] = {key[0], 0};
    if (key[0] != 0 && key[1] == 0) {
        if (key[0] >= 'A' && key[0] <= 'Z') lowered[0] = (char)(key[0] - 'A' + 'a');
        int32_t found = find_key(BROWSER_KEYS, sizeof BROWSER_KEYS / sizeof BROWSER_KEYS[0], lowered);
        // A single character names the key the player sees; trust it.
        if (found != 0 || (lowered[0] >= 'a' && lowered[0] <= 'z')) return found;
    }
    int32_t found = find_key(BROWSER_KEYS, sizeof BROWSER_KEYS / sizeof BROWSER_KEYS[0], key);
    if (found != 0) return found;
    return find_key(BROWSER_CODES, sizeof BROWSER_CODES / sizeof BROWSER_CODES[0], code);
}

bool apply_browser_key(InputSources* sources, GameInput* input, bool down, const char* key,
                       const char* code) {
    int32_t key_code = key_code_for_browser_key(key, code);
    if (key_code != 0) key_event_to_sources(sources, input, down ? SDL_KEYDOWN : SDL_KEYUP, key_code);
    // Space is no game key, but it would scroll the page under the canvas.
    return key_code != 0 || strcmp(key, " ") == 0;
}

void release_held_keys(InputSources* sources, GameInput* input) {
    // A key-up of a key that is not held changes nothing.
    for (const BrowserKey& key : BROWSER_KEYS) key_event_to_sources(sources, input, SDL_KEYUP, key.key_code);
}
