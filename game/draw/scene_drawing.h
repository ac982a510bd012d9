// Drawing one frame's scene from the game state: the view from the camera,
// the tiles and chunk labels near it, the entities in the buckets it spans at
// interpolated positions, the hearts row, the title or death overlay, and the
// closing Flush.
//
// It reads the state and writes only the four view fields; it keeps nothing
// between frames, never scans the whole map or the entity array, and submits
// no Clear (the frame does that before anything else). Its float operations
// are written in the exact order the recorded command streams rely on.
#pragma once

#include "game/game_state.h"
#include "game/spatial_index.h"

void draw_scene(GameState* state, PlatformServices* services, const SpatialIndex* index);
