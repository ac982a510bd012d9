// The camera's follow rule, run in every fixed step's interaction pass:
// centred on the map's middle column and 2 tiles above its target's feet.
//
// It does not smooth, lead or clamp to the map. Its previous position comes
// from the snapshot pass like any body's, which is all the drawing needs to
// interpolate it.
#pragma once

#include "game/game_state.h"

// Interaction pass, kind Camera. A camera whose target is gone stays put.
void camera_follow(Entity* camera);
