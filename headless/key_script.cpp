// Scripted keys; see key_script.h.
#include "headless/key_script.h"

void set_key(ButtonState* button, bool down) {
    if (button->ended_down != down) {
        button->ended_down = down;
        button->half_transitions += 1;
    }
}

void hold_keys(GameInput* input, unsigned keys) {
    set_key(&input->key_left, keys & Key_Left);
    set_key(&input->key_right, keys & Key_Right);
    set_key(&input->key_up, keys & Key_Up);
    set_key(&input->key_down, keys & Key_Down);
    set_key(&input->key_z, keys & Key_Z);
    set_key(&input->key_x, keys & Key_X);
    set_key(&input->key_s, keys & Key_S);
}

const Segment LEDGE_CLIMB[] = {
    {5, 0},                  // 0: stand
    {6, Key_Left},           // 1: step left, clear of the block overhead
    {10, 0},                 // 2: slow down
    {1, Key_Right},          // 3: face right again
    {5, 0},                  // 4
    {1, Key_Up | Key_X},     // 5: steep throw: the anchor arcs onto the block (8, 2)
    {35, 0},                 // 6: it lands and slides to rest against (9, 3)
    {30, Key_Z | Key_X},     // 7: jump and let the tether pull up and over the block
    {10, 0},                 // 8: stand on top of it, beside the anchor
    {1, Key_S},              // 9: take the anchor back
    {5, 0},                  // 10
    {12, Key_Z},             // 11: full jump from the block
    {6, Key_Z | Key_Right},  // 12: drift right over (9, 3)
    {20, 0},                 // 13: land on it
};
const size_t LEDGE_CLIMB_SEGMENTS = sizeof LEDGE_CLIMB / sizeof LEDGE_CLIMB[0];
