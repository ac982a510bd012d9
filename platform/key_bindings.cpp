// The keys of the controls table's actions; see key_bindings.h.
#include "platform/key_bindings.h"

#include <cstdio>
#include <cstring>

#include "platform/settings_lines.h"

namespace {

// Reads the text of a bindings file into up to four keys per action, and turns key events into the
// held state of the buttons those actions drive. Reading works over bindings that already hold the
// defaults and replaces an action's keys only once its whole value has been understood. At run
// time a press or release first updates the list in HeldKeys; each action the key drives is then
// worked out afresh from that list and passed to set_key_source. Both tables here are indexed by
// KeyAction, so their order must follow that enum.
const char* const ACTION_NAMES[KeyAction_Count] = {"left", "right", "up", "down", "jump", "anchor", "reel"};
const int ACTION_BUTTONS[KeyAction_Count] = {GameButton_Left, GameButton_Right, GameButton_Up,
                                             GameButton_Down, GameButton_Z,     GameButton_X,
                                             GameButton_S};

// Unused slots hold 0, so 0 is skipped here and never counts as a bound key.
bool action_has_key(const KeyBindings* bindings, int action, uint32_t key) {
    for (uint32_t bound : bindings->keys[action])
        if (bound != 0 && bound == key) return true;
    return false;
}

// Looks at the whole held list rather than the latest event: with jump on Space and C, letting go
// of Space while C is down still gives true.
bool action_held(const KeyBindings* bindings, const HeldKeys* held, int action) {
    for (int i = 0; i < held->count; ++i)
        if (action_has_key(bindings, action, held->key[i])) return true;
    return false;
}

// Every action key drives follows the held keys.
void fold_actions_of(const KeyBindings* bindings, const HeldKeys* held, InputSources* sources,
                     GameInput* input, uint32_t key) {
    // The loop goes on after a match because the same key may be given to several actions.
    for (int action = 0; action < KeyAction_Count; ++action) {
        if (!action_has_key(bindings, action, key)) continue;
        set_key_source(sources, input, ACTION_BUTTONS[action], action_held(bindings, held, action));
    }
}

// The value's names, blank-separated, into keys; false with why set.
bool read_key_names(const char* value, KeyFromName* key_from_name, const BindingWords* words,
                    uint32_t keys[KEYS_PER_ACTION], char* why, size_t why_size) {
    // Slots left unfilled must read as 0, since all four are later copied into the bindings.
    memset(keys, 0, sizeof(uint32_t) * KEYS_PER_ACTION);
    // "Left Shift" alone is one key of two words.
    uint32_t whole =
        strchr(value, ',') == nullptr && strchr(value, ' ') != nullptr ? key_from_name(value) : 0;
    // A whole name that is unknown falls through to the splitting below, so "C X" ends up as two
    // keys.
    if (whole != 0 && whole != KEY_RESERVED) {
        keys[0] = whole;
        return true;
    }
    int count = 0;
    const char* at = value;
    for (;;) {
        while (*at == ' ' || *at == '\t') ++at;
        if (*at == 0) break;
        // Names of two words ("Left Shift", "Keypad 4") among others are
        // separated by commas; else blanks separate.
        const char* comma = strchr(value, ',');
        const char* stop = at;
        if (comma != nullptr) {
            while (*stop != 0 && *stop != ',') ++stop;
        } else {
            while (*stop != 0 && *stop != ' ' && *stop != '\t') ++stop;
        }
        char name[SETTINGS_VALUE_SIZE];
        const char* name_end = stop;
        while (name_end > at && (name_end[-1] == ' ' || name_end[-1] == '\t')) --name_end;
        size_t length = static_cast<size_t>(name_end - at);
        memcpy(name, at, length);
        name[length] = 0;
        // Moves on before the empty-name test, or a value such as "C,,X" would loop forever on its
        // second comma.
        at = *stop == ',' ? stop + 1 : stop;
        if (length == 0) continue;
        uint32_t key = key_from_name(name);
        if (key == 0) {
            snprintf(why, why_size, "no %s is called \"%s\"", words->one, name);
            return false;
        }
        if (key == KEY_RESERVED) {
            snprintf(why, why_size, "%s keeps its own use", name);
            return false;
        }
        // Keeps the write below inside the four slots. The test comes after the lookup, so an
        // unknown fifth name is reported as unknown, not as one too many.
        if (count == KEYS_PER_ACTION) {
            snprintf(why, why_size, "more than %d %s", KEYS_PER_ACTION, words->many);
            return false;
        }
        keys[count++] = key;
    }
    // Reached by a value with nothing but blanks and commas.
    if (count == 0) {
        snprintf(why, why_size, "no %s given", words->one);
        return false;
    }
    return true;
}

}  // namespace

const char* key_action_name(int action) {
    return action >= 0 && action < KeyAction_Count ? ACTION_NAMES[action] : nullptr;
}

int key_action_for_name(const char* name) {
    for (int action = 0; action < KeyAction_Count; ++action)
        if (strcmp(ACTION_NAMES[action], name) == 0) return action;
    return -1;
}

int key_action_button(int action) {
    return action >= 0 && action < KeyAction_Count ? ACTION_BUTTONS[action] : -1;
}

// Clearing the record first empties the three other slots of each action and marks none as chosen.
void set_default_key_bindings(KeyBindings* bindings, const uint32_t defaults[KeyAction_Count]) {
    memset(bindings, 0, sizeof *bindings);
    for (int action = 0; action < KeyAction_Count; ++action) bindings->keys[action][0] = defaults[action];
}

const BindingWords KEY_WORDS = {"key", "keys"};

int read_key_bindings(KeyBindings* bindings, const char* text, size_t size, const char* file,
                      KeyFromName* key_from_name, ReportLine* report) {
    return read_action_bindings(bindings, text, size, file, key_from_name, report, &KEY_WORDS);
}

// Blank lines are passed over, a good line ends in continue, and whatever reaches the bottom of
// the loop is one bad line, counted even when report is null.
int read_action_bindings(KeyBindings* bindings, const char* text, size_t size, const char* file,
                         KeyFromName* key_from_name, ReportLine* report, const BindingWords* words) {
    const char* cursor = text;
    const char* end = text + size;
    int line_number = 0;
    int bad = 0;
    bool seen[KeyAction_Count] = {};
    SettingsLine line;
    while (next_settings_line(&cursor, end, &line_number, &line)) {
        if (line.kind == SettingsLine_Blank) continue;
        char why[512] = "";
        int action = -1;
        uint32_t keys[KEYS_PER_ACTION];
        if (line.kind == SettingsLine_Malformed) {
            snprintf(why, sizeof why, "not \"action = %s\"; ignored", words->one);
        } else if ((action = key_action_for_name(line.name)) < 0) {
            snprintf(why, sizeof why,
                     "no action is called \"%s\" (left, right, up, down, jump, anchor, reel); ignored",
                     line.name);
        } else if (seen[action]) {
            snprintf(why, sizeof why, "%s is given %s a second time; the first line counts", line.name,
                     words->many);
        } else {
            // Marked before the value is read, so a bad first line still uses up the action: "jump
            // = Nonsense" followed by "jump = C" keeps the default and counts two bad lines.
            seen[action] = true;
            char reason[160];
            if (read_key_names(line.value, key_from_name, words, keys, reason, sizeof reason)) {
                // Copies all four slots, zeros included, so no default key survives beside the
                // chosen ones. A failed read may have filled part of keys, which is why it goes to
                // a local array first.
                memcpy(bindings->keys[action], keys, sizeof keys);
                bindings->chosen[action] = true;
                continue;
            }
            // An action may have more than one default (the pads' anchor).
            bool several = bindings->keys[action][1] != 0;
            snprintf(why, sizeof why, "%s; %s keeps its default %s", reason, line.name,
                     several ? words->many : words->one);
        }
        char complaint[4800];
        snprintf(complaint, sizeof complaint, "%s:%d: %s", file, line.line_number, why);
        if (report) report(complaint);
        ++bad;
    }
    return bad;
}

bool key_is_bound(const KeyBindings* bindings, uint32_t key) {
    for (int action = 0; action < KeyAction_Count; ++action)
        if (action_has_key(bindings, action, key)) return true;
    return false;
}

// Entries are matched by physical key and a press is added only when none matches, so a physical
// key is in the list at most once.
bool bound_key_event(const KeyBindings* bindings, HeldKeys* held, InputSources* sources, GameInput* input,
                     uint32_t key, uint32_t physical, bool down) {
    int found = -1;
    for (int i = 0; i < held->count; ++i)
        if (held->physical[i] == physical) found = i;
    if (!down) {
        // No press was recorded for this key, so no button changes; the answer rests on the
        // current key alone.
        if (found < 0) return key_is_bound(bindings, key);
        uint32_t pressed_as = held->key[found];
        held->count -= 1;
        // The last entry fills the gap, as order in the list has no meaning. This must precede the
        // fold, which would otherwise still find the released key held.
        held->key[found] = held->key[held->count];
        held->physical[found] = held->physical[held->count];
        fold_actions_of(bindings, held, sources, input, pressed_as);
        return key_is_bound(bindings, pressed_as);
    }
    if (!key_is_bound(bindings, key)) return false;
    if (found >= 0) return true;  // a repeat
    // With 16 keys down a further bound key is still reported as bound, but it drives nothing and
    // its release finds no entry.
    if (held->count == HELD_KEY_LIMIT) return true;
    held->key[held->count] = key;
    held->physical[held->count] = physical;
    held->count += 1;
    fold_actions_of(bindings, held, sources, input, key);
    return true;
}

// Sends each entry through the ordinary release path, which shortens the list by one each time and
// so ends the loop. The bindings should be those the keys were pressed under, because the buttons
// to let go are looked up in them.
void release_bound_keys(const KeyBindings* bindings, HeldKeys* held, InputSources* sources,
                        GameInput* input) {
    while (held->count > 0) {
        uint32_t physical = held->physical[held->count - 1];
        bound_key_event(bindings, held, sources, input, held->key[held->count - 1], physical, false);
    }
}
