// Scripted keys: play written down as runs of frames with a set of keys held,
// for the tests, the benchmarks and the tools that play the game without a
// person. Setting a key does what the platform does on a key event (down or
// up, and one more half transition when it changes), so a key going down
// counts as a press in the next fixed step.
//
// Only the keys the game plays with; the debug keys and Escape are set one
// at a time with set_key.
#pragma once

#include <cstddef>

#include "platform/game_platform.h"

enum Key : unsigned {
    Key_Left = 1,
    Key_Right = 2,
    Key_Up = 4,
    Key_Down = 8,
    Key_Z = 16,
    Key_X = 32,
    Key_S = 64,
};

struct Segment {
    int frames;
    unsigned keys;  // held throughout the segment
};

// Down or up; a change counts one half transition.
void set_key(ButtonState* button, bool down);
// Each of the seven play keys down when its bit is in keys, else up.
void hold_keys(GameInput* input, unsigned keys);

// From the start of the generated level (player at x 8 on the floor, the wall
// tile (8, 2) right above the head and (9, 3) above and to the right of
// that): the anchor thrown onto the block above, a climb on the tether, the
// anchor taken back and a jump on to the ledge (9, 3). Played at 1/60 s a
// frame after a tap of z on the title.
extern const Segment LEDGE_CLIMB[];
extern const size_t LEDGE_CLIMB_SEGMENTS;
