// The first call's set-up of a fresh block: the arena over the whole block
// with the state pushed on it, the assets loaded, a world rebuild pending.
// The frame function runs it on its first call; loading a saved world runs
// it too when the block is still fresh, then puts the saved world in.
#pragma once

#include "game/game_state.h"

void set_up_block(GameState* state, GameMemory* memory, uint64_t memory_size, PlatformServices* services);
