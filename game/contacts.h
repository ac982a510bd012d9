// What happens when bodies touch each other within a fixed step: the player
// collecting heart pickups and being hurt and knocked back by walkers, and the
// anchor hitting walkers.
//
// Candidates come only from the three buckets of the frame's spatial index
// around the toucher's height; records freed earlier in the frame stay in the
// chains as kind None and are skipped. This decides only what a touch does:
// who moves where is the business of the control and integration passes, and
// movement against tiles and the anchor's carrying live elsewhere.
#pragma once

#include "game/game_state.h"
#include "game/spatial_index.h"

// Interaction pass, after the ledge grab and carrying: pickups heal while
// hearts are below the maximum; a walker hurts and knocks the player away
// unless it is invulnerable.
void player_touch_contacts(GameState* state, Entity* player, const SpatialIndex* index,
                           PlatformServices* services);
// Interaction pass, carried or not: each recovered walker the anchor overlaps
// loses a hit point, prints the hit direction and rebounds the anchor.
void anchor_hit_walkers(GameState* state, Entity* anchor, const SpatialIndex* index);
