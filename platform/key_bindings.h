// The keys of the controls table's actions, as the player chooses them.
//
// Seven actions can be given other keys: left, right, up, down, jump (the z
// button), anchor (x) and reel (s). An action holds one to four keys; any of
// them held holds its button, so letting go of one of two held keys is no
// release. An action the player gives keys is driven by those keys only: its
// default key is then free (and does nothing, unless given to another
// action, which is how two actions swap keys). Escape, the function keys and
// the platform's own keys are not actions and are never looked up here.
//
// A key is a number the build chooses: the desktop's SDL key code, the
// browser's hash of its key name (web_keys.h). A press is remembered by the
// key that pressed it and by its physical key, so its release lets go of the
// same actions even if the layout changed in between.
//
// keys.conf, the desktop's file (read by read_key_bindings; the game never
// writes it):
//     # a comment
//     jump = Space
//     anchor = C X
//     left = A
// one line per action, "action = key [key ...]", key names as the build
// names them (the desktop: SDL's key names, case ignored, e.g. Space, Left,
// Right Shift, Keypad 4, W); a value that is one name of two words is that
// key, and several keys among which one has two words are separated by
// commas ("Left Shift, Keypad 0"). A bad line (no "=", an unknown action, an
// action given twice, an unknown or reserved key, more than four keys) is
// reported in one line "file:line: why" and its action keeps its default.
// Pure: no SDL.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/game_platform.h"
#include "platform/input_sources.h"

enum KeyAction {
    KeyAction_Left,
    KeyAction_Right,
    KeyAction_Up,
    KeyAction_Down,
    KeyAction_Jump,
    KeyAction_Anchor,
    KeyAction_Reel,
    KeyAction_Count
};

constexpr int KEYS_PER_ACTION = 4;
constexpr int HELD_KEY_LIMIT = 16;

// 0 is no key.
struct KeyBindings {
    uint32_t keys[KeyAction_Count][KEYS_PER_ACTION];
    bool chosen[KeyAction_Count];  // the player's, not the default
};

// Keys down now: the key each was taken as, and the physical key it was.
struct HeldKeys {
    uint32_t key[HELD_KEY_LIMIT];
    uint32_t physical[HELD_KEY_LIMIT];
    int32_t count;
};

// "left", "right", "up", "down", "jump", "anchor", "reel"; null outside.
const char* key_action_name(int action);
// The action of a name (case as written in the file is folded already), or -1.
int key_action_for_name(const char* name);
// The GameButton an action drives.
int key_action_button(int action);

// Each action with its one default key.
void set_default_key_bindings(KeyBindings* bindings, const uint32_t defaults[KeyAction_Count]);

// A key name to its key: 0 when unknown, KEY_RESERVED for a key that keeps a
// use of its own (Escape, F1..F12).
constexpr uint32_t KEY_RESERVED = 0xffffffffu;
typedef uint32_t KeyFromName(const char* name);
// Called with each complaint, one line without its newline.
typedef void ReportLine(const char* line);

// Reads keys.conf's text over bindings (already set to the defaults); file
// names it in the complaints. Returns the number of bad lines.
int read_key_bindings(KeyBindings* bindings, const char* text, size_t size, const char* file,
                      KeyFromName* key_from_name, ReportLine* report);

// What a file binds, as its complaints name it: "key"/"keys" for keys.conf,
// "button"/"buttons" for pads.conf (pad_bindings.h), whose buttons are read
// into the same record.
struct BindingWords {
    const char* one;
    const char* many;
};
int read_action_bindings(KeyBindings* bindings, const char* text, size_t size, const char* file,
                         KeyFromName* key_from_name, ReportLine* report, const BindingWords* words);

// Whether key drives any action.
bool key_is_bound(const KeyBindings* bindings, uint32_t key);

// One key going down or up. Returns whether the key drives an action; each
// action it drives is then held while any held key drives it. A release is
// matched by its physical key; an auto-repeat changes nothing.
bool bound_key_event(const KeyBindings* bindings, HeldKeys* held, InputSources* sources, GameInput* input,
                     uint32_t key, uint32_t physical, bool down);

// Every held key let go (the keyboard went elsewhere).
void release_bound_keys(const KeyBindings* bindings, HeldKeys* held, InputSources* sources, GameInput* input);
