// Walkers stand still; their only rule of their own is the recovery countdown
// after an anchor hit.
#pragma once

#include "game/game_state.h"

void walker_control(Entity* walker);
