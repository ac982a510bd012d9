// Browser keyboard events to game buttons; see web_keys.h.
#include "platform/web/web_keys.h"

#include <cstring>

#include "platform/keyboard.h"

namespace {

struct BrowserKey {
    const char* name;
    int32_t key_code;
    // The browser's own action for the key is cancelled while the game runs:
    // only for keys the game acts on, so F1, F12, Back and the rest stay the
    // browser's.
    bool kept_from_browser;
};

// KeyboardEvent.key values first; the letters are matched without case
// (Shift or Caps Lock give "Z"), and .code names ("KeyZ") cover layouts
// whose z lies elsewhere only when .key is not a letter at all. Escape is
// not here: in a page it is the browser's (it leaves fullscreen), and a run
// is never thrown away on one reflex press; closing the tab quits.
const BrowserKey BROWSER_KEYS[] = {
    {"ArrowLeft", SDLK_LEFT, true},
    {"ArrowRight", SDLK_RIGHT, true},
    {"ArrowUp", SDLK_UP, true},
    {"ArrowDown", SDLK_DOWN, true},
    {"z", SDLK_z, true},
    {"x", SDLK_x, true},
    {"s", SDLK_s, true},
    {"a", SDLK_a, false},
    // Space is no game key, but it would scroll the page under the canvas.
    {" ", 0, true},
    {"F1", SDLK_F1, false},
    {"F2", SDLK_F2, false},
    {"F3", SDLK_F3, true},
    {"F4", SDLK_F4, true},
    {"F5", SDLK_F5, true},
    {"F6", SDLK_F6, false},
    {"F7", SDLK_F7, false},
    {"F8", SDLK_F8, false},
    {"F9", SDLK_F9, false},
    {"F10", SDLK_F10, false},
    {"F11", SDLK_F11, true},
    {"F12", SDLK_F12, false},
};

const BrowserKey BROWSER_CODES[] = {
    {"KeyZ", SDLK_z, true},
    {"KeyX", SDLK_x, true},
    {"KeyS", SDLK_s, true},
    {"KeyA", SDLK_a, false},
};

template <size_t N>
const BrowserKey* find_key(const BrowserKey (&table)[N], const char* name) {
    for (const BrowserKey& key : table) {
        if (strcmp(key.name, name) == 0) return &key;
    }
    return nullptr;
}

const BrowserKey* find_browser_key(const char* key, const char* code) {
    if (key[0] != 0 && key[1] == 0) {
        char lowered[2] = {key[0], 0};
        if (key[0] >= 'A' && key[0] <= 'Z') lowered[0] = static_cast<char>(key[0] - 'A' + 'a');
        // A single character names the key the player sees; trust it.
        const BrowserKey* found = find_key(BROWSER_KEYS, lowered);
        if (found != nullptr || (lowered[0] >= 'a' && lowered[0] <= 'z')) return found;
    }
    const BrowserKey* found = find_key(BROWSER_KEYS, key);
    return found != nullptr ? found : find_key(BROWSER_CODES, code);
}

}  // namespace

int32_t key_code_for_browser_key(const char* key, const char* code) {
    const BrowserKey* found = find_browser_key(key, code);
    return found != nullptr ? found->key_code : 0;
}

bool apply_browser_key(InputSources* sources, GameInput* input, bool down, bool with_modifier,
                       const char* key, const char* code) {
    const BrowserKey* found = find_browser_key(key, code);
    if (found == nullptr) return false;
    // Ctrl, Alt and Meta combinations (Ctrl+R, Alt+Left, ...) are the
    // browser's: not pressed in the game, never cancelled. A key-up always
    // lets go, whatever was held when it went down.
    if (down && with_modifier) return false;
    if (found->key_code != 0)
        key_event_to_sources(sources, input, down ? SDL_KEYDOWN : SDL_KEYUP, found->key_code);
    return found->kept_from_browser && !with_modifier;
}

void release_held_keys(InputSources* sources, GameInput* input) {
    // A key-up of a key that is not held changes nothing.
    for (const BrowserKey& key : BROWSER_KEYS) {
        if (key.key_code != 0) key_event_to_sources(sources, input, SDL_KEYUP, key.key_code);
    }
}
