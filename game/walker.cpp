// The walker's own rule: recovering from an anchor hit. Its contacts with the
// player and the anchor are in contacts.cpp.
#include "game/walker.h"

void walker_control(Entity* walker) {
    if (walker->walker.hurt_steps != 0) walker->walker.hurt_steps -= 1;
}
