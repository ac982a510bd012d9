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

// The files, in the order load_assets asks for them: a platform may read them
// ahead of the first frame, as long as each call still returns and reports
// what it would have.
constexpr int ASSET_IMAGE_COUNT = 5;
constexpr int ASSET_SOUND_COUNT = 2;
inline constexpr const char* ASSET_IMAGE_PATHS[ASSET_IMAGE_COUNT] = {
    "data/planet.png", "data/tile_01.png", "data/heart.png", "data/heart_container.png", "data/walker.png"};
inline constexpr const char* ASSET_SOUND_PATHS[ASSET_SOUND_COUNT] = {"data/pickup_heart.wav",
                                                                     "data/jump.wav"};

void load_assets(GameState* state, PlatformServices* services);
