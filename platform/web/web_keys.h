// Browser keyboard events to game buttons.
//
// The browser names keys by strings (KeyboardEvent.key, and .code for the
// physical key); this maps the game's keys onto their buttons. It also says
// which keys the page keeps from the browser: only those the game acts on
// (the arrows, space, z, x, s, F3, F4, F5, F11), never one pressed with Ctrl,
// Alt or Meta; and it lets go of every held button when the page loses the
// keyboard. Escape is left to the browser (it leaves fullscreen) and ends
// nothing: in a page, closing the tab quits.
//
// The seven actions of the controls table (key_bindings.h) may be given
// other keys by the page (key_remapping.js): keys are then named as
// browser_key_name names them and known by browser_key_id's hash of the
// name, which the page computes the same way. A key the player moved away
// from its action is free; the others stay as they are.
//
// Keys are recorded as sources of their buttons (input_sources.h), as the
// desktop's are, so a key press means the same in both builds and the pads
// read from the browser's Gamepad API (web_gamepads) drive the same buttons
// beside them by one rule.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/game_platform.h"
#include "platform/input_sources.h"

// The GameButton of a browser key, or -1 for a key the game does not use.
// key is KeyboardEvent.key; code (KeyboardEvent.code) is the fallback for
// layouts and modifiers that rename the key.
int button_for_browser_key(const char* key, const char* code);

// Applies one keydown (down) or keyup as its button's key source; returns
// true when the browser's own action for this key must be suppressed.
// with_modifier: Ctrl, Alt or Meta is held (such a keydown is the browser's).
bool apply_browser_key(InputSources* sources, GameInput* input, bool down, bool with_modifier,
                       const char* key, const char* code);

// The name of a key for the bindings: a Latin letter in lower case ("z"),
// a key without a character by its KeyboardEvent.key ("ArrowLeft", "Shift",
// "F5"), and any other (a sign, another script's letter, Space) the US key
// in its place where that is a letter or digit ("z" for KeyZ), else its key.
void browser_key_name(const char* key, const char* code, char* name, size_t size);
// FNV-1a of the name's UTF-8 bytes; never 0.
uint32_t browser_key_id(const char* name);
// The action's key (key_bindings.h's KeyAction) from now on; 0 gives it its
// default back.
void set_browser_action_key(int action, uint32_t key);

// Every key still held is let go through the same rule, as if it had come
// up: no key stays stuck after the page has lost focus.
void release_held_keys(InputSources* sources, GameInput* input);
