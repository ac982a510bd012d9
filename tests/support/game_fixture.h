// A whole game in a test: the headless game (headless/), opened on
// construction and closed on destruction, plus helpers to look into and
// shape its world. Frames run, and keys are set, with the headless game's
// own functions (run_frame, start_playing, set_key, hold_keys ...).
//
// `state` points at the block's start and is valid to read even before the
// first frame (all zero). The fixture does not start play or build a world
// by itself: the first frame does. The stand-in services are process-wide,
// so only one fixture captures at a time; constructing one starts a fresh
// capture.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game_state.h"
#include "headless/headless_game.h"
#include "headless/stand_in_services.h"

struct GameFixture : HeadlessGame {
    GameFixture();
    ~GameFixture();
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;
};

// Live entities of one kind in ascending slot order.
std::vector<Entity*> find_entities(GameState* state, EntityKind kind);
// The first of them, or nullptr.
Entity* find_entity(GameState* state, EntityKind kind);
int count_entities(GameState* state, EntityKind kind);

// Direct tile writes for building small test levels; out-of-map is ignored.
void set_tile(GameState* state, int32_t column, int32_t row, uint16_t value);
// Every tile of the map empty (chunk headers kept).
void clear_tiles(GameState* state);
