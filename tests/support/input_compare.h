// Comparing two GameInput records the way the game reads them.
#pragma once

#include "platform/game_platform.h"

// Every button's ended_down and half_transitions alike, field by field: the
// records have padding after each ended_down, so memcmp would not do.
bool same_buttons(const GameInput& a, const GameInput& b);
