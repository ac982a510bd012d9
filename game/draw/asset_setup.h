// The game's five images and two sounds: loaded through the platform's
// services into GameState, each image put into its fixed texture slot 0..4.
//
// It checks no result: the services hand back a fallback image or the empty
// clip on failure. It keeps nothing of the previous load; the old buffers
// belong to the platform, which never frees them.
#pragma once

#include "game/game_state.h"

constexpr int32_t TEXTURE_SLOT_PLANET = 0;
constexpr int32_t TEXTURE_SLOT_TILE = 1;
constexpr int32_t TEXTURE_SLOT_HEART = 2;
constexpr int32_t TEXTURE_SLOT_HEART_CONTAINER = 3;
constexpr int32_t TEXTURE_SLOT_WALKER = 4;

void load_assets(GameState* state, PlatformServices* services);
