// Browser keyboard events to game buttons; see web_keys.h.
#include "platform/web/web_keys.h"

#include <cstring>

namespace {

// No game button: a key the page only keeps from the browser.
constexpr int NO_BUTTON = -1;

struct BrowserKey {
    const char* name;
    int button;  // GameButton, or NO_BUTTON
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
    {"ArrowLeft", GameButton_Left, true},
    {"ArrowRight", GameButton_Right, true},
    {"ArrowUp", GameButton_Up, true},
    {"ArrowDown", GameButton_Down, true},
    {"z", GameButton_Z, true},
    {"x", GameButton_X, true},
    {"s", GameButton_S, true},
    {"a", GameButton_A, false},
    // Space is no game key, but it would scroll the page under the canvas.
    {" ", NO_BUTTON, true},
    {"F1", GameButton_F1, false},
    {"F2", GameButton_F1 + 1, false},
    {"F3", GameButton_F1 + 2, true},
    {"F4", GameButton_F1 + 3, true},
    {"F5", GameButton_F1 + 4, true},
    {"F6", GameButton_F1 + 5, false},
    {"F7", GameButton_F1 + 6, false},
    {"F8", GameButton_F1 + 7, false},
    {"F9", GameButton_F1 + 8, false},
    {"F10", GameButton_F1 + 9, false},
    {"F11", GameButton_F1 + 10, true},
    {"F12", GameButton_F1 + 11, false},
};

const BrowserKey BROWSER_CODES[] = {
    {"KeyZ", GameButton_Z, true},
    {"KeyX", GameButton_X, true},
    {"KeyS", GameButton_S, true},
    {"KeyA", GameButton_A, false},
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

int button_for_browser_key(const char* key, const char* code) {
    const BrowserKey* found = find_browser_key(key, code);
    return found != nullptr ? found->button : NO_BUTTON;
}

bool apply_browser_key(InputSources* sources, GameInput* input, bool down, bool with_modifier,
                       const char* key, const char* code) {
    const BrowserKey* found = find_browser_key(key, code);
    if (found == nullptr) return false;
    // Ctrl, Alt and Meta combinations (Ctrl+R, Alt+Left, ...) are the
    // browser's: not pressed in the game, never cancelled. A key-up always
    // lets go, whatever was held when it went down.
    if (down && with_modifier) return false;
    if (found->button != NO_BUTTON) set_key_source(sources, input, found->button, down);
    return found->kept_from_browser && !with_modifier;
}

void release_held_keys(InputSources* sources, GameInput* input) {
    // A key-up of a key that is not held changes nothing.
    for (const BrowserKey& key : BROWSER_KEYS) {
        if (key.button != NO_BUTTON) set_key_source(sources, input, key.button, false);
    }
}
