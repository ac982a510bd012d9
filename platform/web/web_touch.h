// The page's on-screen touch controls onto the input sources.
//
// The page (touch_controls.js) draws the controls, follows the fingers and
// works out which controls are held; it calls the two functions below only
// when a control's held state changes, and this folds them into the same
// input sources as keys and pads (one touch source per control), so the
// combined-button rule and everything after it treat a touch as a key.
// The first touch's end also starts the page's sound: in browsers a touch
// end is the gesture that may start Web Audio. Nothing here draws: the
// controls are the page's, outside the game's picture and its commands.
#pragma once

#include "platform/game_platform.h"
#include "platform/input_sources.h"

// Where touch lands; call once before the first frame. Also listens for
// touch ends to start the sound.
void connect_touch_controls(InputSources* sources, GameInput* input);

extern "C" {
// From the page: control (TouchControl's order) held or let go.
void quillet_touch_control(int control, int down);
// From the page: every control let go (touchcancel, blur, hidden page).
void quillet_touch_release_all();
}
