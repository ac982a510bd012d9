// The restart: an empty entity store refilled with the player, its anchor, the
// camera and a freshly generated level.
//
// Because the store is emptied first, the player, its anchor and the camera
// always land in slots 0, 1 and 2, so every pass meets the player before its
// anchor and the anchor before the camera. Mode, timers, sim time and the
// loaded assets are deliberately left alone.
#pragma once

#include "game/game_state.h"

void rebuild_world(GameState* state);
