// Losing hearts: the one damage rule shared by walkers and hard landings.
//
// Healing is a pickup's business (contacts.h), and leaving the Dead mode the
// frame's.
#pragma once

#include "game/game_state.h"

// One heart off (never below 0), Dead with a 3 s countdown at 0, and 60 steps
// of invulnerability in every case.
void damage_player(GameState* state, Entity* player);
// Integration pass, right after the player's move and before its velocity is
// recomputed: a long fast fall that lands costs a heart.
void apply_fall_damage(GameState* state, Entity* player);
