// The F11 window/desktop-fullscreen switch.
//
// Acts on a fresh press only (down, with a non-zero count). The flag follows
// the window only when the switch succeeds, so a failed switch is retried in
// the same direction on the next press; the press is consumed either way by
// zeroing F11's count. It never changes the video mode: fullscreen is always
// the desktop-sized kind.
#pragma once

#include "platform/game_platform.h"

// Each build's switch: desktop-sized fullscreen (true) or the window (false);
// returns whether the switch succeeded.
typedef bool SetFullscreenFunction(bool fullscreen);

void act_on_fullscreen_key(ButtonState* f11, bool* fullscreen, SetFullscreenFunction* set_fullscreen);
