// The browser's gamepads (the Gamepad API) onto the same input sources the
// keys and the desktop's pads feed.
//
// Once per animation frame, before the game runs, every pad slot is read
// afresh from navigator.getGamepads(): a connected pad with the standard
// layout gives its A, B, X, Y, Back, Start, D-pad, shoulders, stick presses
// and left stick to apply_pad_reading under its own index (the page keeps
// the default pad buttons, on which shoulders and stick presses drive
// nothing); a slot that is empty, disconnected or laid out otherwise (its
// button numbers mean nothing known) lets go of whatever it held. Reading
// every frame needs no connect events: browsers show a pad only once it has
// been touched, and it simply appears in a later sample. It reads no pad
// beyond PAD_SLOT_COUNT, no triggers or right stick, and does nothing in a
// browser without the Gamepad API.
#pragma once

#include "platform/game_platform.h"
#include "platform/input_sources.h"

// Samples the browser's pads and folds them into sources and input.
void poll_web_gamepads(InputSources* sources, GameInput* input);
