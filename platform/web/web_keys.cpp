// Browser keyboard events to game buttons; see web_keys.h.
#include "platform/web/web_keys.h"

#include <cstdio>
#include <cstring>

#include "platform/key_bindings.h"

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

// The seven actions' keys by name, as browser_key_name gives them.
const char* const DEFAULT_ACTION_KEYS[KeyAction_Count] = {"ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown",
                                                          "z",         "x",          "s"};

struct WebKeyboard {
    KeyBindings bindings;
    HeldKeys held;
    bool set_up;
};

WebKeyboard keyboard;

WebKeyboard* web_keyboard() {
    if (!keyboard.set_up) {
        uint32_t defaults[KeyAction_Count];
        for (int action = 0; action < KeyAction_Count; ++action)
            defaults[action] = browser_key_id(DEFAULT_ACTION_KEYS[action]);
        set_default_key_bindings(&keyboard.bindings, defaults);
        keyboard.set_up = true;
    }
    return &keyboard;
}

bool is_action_button(int button) {
    for (int action = 0; action < KeyAction_Count; ++action)
        if (key_action_button(action) == button) return true;
    return false;
}

bool ascii_word(const char* text) {
    if (text[0] == 0 || text[1] == 0) return false;
    for (const char* c = text; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))) return false;
    return true;
}

}  // namespace

void browser_key_name(const char* key, const char* code, char* name, size_t size) {
    if (size == 0) return;
    name[0] = 0;
    // A Latin letter names itself, whatever Shift or Caps Lock did to it.
    if (key[0] != 0 && key[1] == 0 &&
        ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'))) {
        char lowered = key[0] >= 'A' && key[0] <= 'Z' ? static_cast<char>(key[0] - 'A' + 'a') : key[0];
        snprintf(name, size, "%c", lowered);
        return;
    }
    // A key without a character ("ArrowLeft", "Shift", "F5") by its name,
    // but for the names of no key at all.
    if (ascii_word(key) && strcmp(key, "Dead") != 0 && strcmp(key, "Unidentified") != 0 &&
        strcmp(key, "Process") != 0) {
        snprintf(name, size, "%s", key);
        return;
    }
    // Another script's letter, or a sign: the US key in its place.
    if (strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0) {
        snprintf(name, size, "%c", static_cast<char>(code[3] - 'A' + 'a'));
        return;
    }
    if (strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == 0) {
        snprintf(name, size, "%c", code[5]);
        return;
    }
    snprintf(name, size, "%s", key);
}

uint32_t browser_key_id(const char* name) {
    uint32_t hash = 2166136261u;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c) {
        hash ^= *c;
        hash *= 16777619u;
    }
    return hash != 0 ? hash : 1;
}

void set_browser_action_key(int action, uint32_t key) {
    WebKeyboard* k = web_keyboard();
    if (action < 0 || action >= KeyAction_Count) return;
    memset(k->bindings.keys[action], 0, sizeof k->bindings.keys[action]);
    k->bindings.keys[action][0] = key != 0 ? key : browser_key_id(DEFAULT_ACTION_KEYS[action]);
    k->bindings.chosen[action] = key != 0;
}

int button_for_browser_key(const char* key, const char* code) {
    const BrowserKey* found = find_browser_key(key, code);
    return found != nullptr ? found->button : NO_BUTTON;
}

bool apply_browser_key(InputSources* sources, GameInput* input, bool down, bool with_modifier,
                       const char* key, const char* code) {
    WebKeyboard* k = web_keyboard();
    char name[64];
    browser_key_name(key, code, name, sizeof name);
    uint32_t id = browser_key_id(name);
    // The physical key, so a release finds its press; an event without a
    // code (a script's) is its own key.
    char physical_name[72];
    snprintf(physical_name, sizeof physical_name, "code:%s", code);
    uint32_t physical = code[0] != 0 ? browser_key_id(physical_name) : id;
    if (down && with_modifier && key_is_bound(&k->bindings, id)) return false;
    if (bound_key_event(&k->bindings, &k->held, sources, input, id, physical, down)) return !with_modifier;

    const BrowserKey* found = find_browser_key(key, code);
    if (found == nullptr) return false;
    // An action's default key the player moved elsewhere is free.
    if (found->button != NO_BUTTON && is_action_button(found->button)) return false;
    // Ctrl, Alt and Meta combinations (Ctrl+R, Alt+Left, ...) are the
    // browser's: not pressed in the game, never cancelled. A key-up always
    // lets go, whatever was held when it went down.
    if (down && with_modifier) return false;
    if (found->button != NO_BUTTON) set_key_source(sources, input, found->button, down);
    return found->kept_from_browser && !with_modifier;
}

void release_held_keys(InputSources* sources, GameInput* input) {
    WebKeyboard* k = web_keyboard();
    release_bound_keys(&k->bindings, &k->held, sources, input);
    // A key-up of a key that is not held changes nothing.
    for (const BrowserKey& key : BROWSER_KEYS) {
        if (key.button != NO_BUTTON) set_key_source(sources, input, key.button, false);
    }
}
