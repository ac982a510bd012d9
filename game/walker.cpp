// The walker's own rule; see walker.h.
#include "game/walker.h"

void walker_control(Entity* walker) {
    if (walker->walker.hurt_steps != 0) walker->walker.hurt_steps -= 1;
}
