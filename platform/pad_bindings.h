// The pad buttons of the controls table's actions, as the player chooses
// them: pads.conf on the desktop, beside keys.conf and in its form.
//
//     # a comment
//     jump = b
//     anchor = x, rightshoulder
//
// One line per action (left, right, up, down, jump, anchor, reel), up to
// four buttons, named as SDL's game controllers name them, case ignored: a,
// b, x, y (by position: a is the south button), leftshoulder,
// rightshoulder, leftstick, rightstick, dpup, dpdown, dpleft, dpright, misc1,
// paddle1..paddle4, touchpad. Back, start and guide keep their own use (Back
// and Start together are Escape; guide is the system's). As with keys, an
// action given buttons is driven by those only and its default buttons are
// then free (giving two actions each other's buttons swaps them); a button
// given to two actions drives both. The left stick walks as ever: axes are
// not bound. A bad line is reported as keys.conf's are ("file:line: why")
// and its action keeps its default buttons.
//
// Pure: the names are looked up by the caller's function, which returns a
// PadButton + 1, 0 for no such button, KEY_RESERVED for one of its own use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/input_sources.h"
#include "platform/key_bindings.h"

// Reads pads.conf's text over bindings (already the defaults, or another
// file's); file names it in the complaints. Returns the number of bad lines.
int read_pad_bindings(PadBindings* bindings, const char* text, size_t size, const char* file,
                      KeyFromName* button_from_name, ReportLine* report);
