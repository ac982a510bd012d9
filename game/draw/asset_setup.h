// The game's five images and two sounds: loaded through the platform's
// services into GameState and uploaded into texture slots 0..4.
#pragma once

#include "game/game_state.h"

constexpr int32_t TEXTURE_SLOT_PLANET = 0;
constexpr int32_t TEXTURE_SLOT_TILE = 1;
constexpr int32_t TEXTURE_SLOT_HEART = 2;
constexpr int32_t TEXTURE_SLOT_HEART_CONTAINER = 3;
constexpr int32_t TEXTURE_SLOT_WALKER = 4;

void load_assets(GameState* state, PlatformServices* services);
