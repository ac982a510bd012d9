// The restart: an empty entity store refilled with the player, its anchor, the
// camera and a freshly generated level. Mode, timers, sim time and the loaded
// assets are deliberately left alone.
#pragma once

#include "game/game_state.h"

void rebuild_world(GameState* state);
