// The walker's own rule: walkers stand still and only count down their
// recovery after an anchor hit.
//
// Their contacts with the player and the anchor are in contacts.h.
#pragma once

#include "game/game_state.h"

void walker_control(Entity* walker);
