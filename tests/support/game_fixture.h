// A whole game in a test: a zeroed 32 MiB block, the keyboard record and the
// recording services, plus small helpers to run frames and work the keys.
//
// The fixture owns its block (calloc'd on construction, freed on
// destruction); `state` points at the block's start, where the game keeps its
// GameState, and is valid to read even before the first frame (all zero).
// It does not start play or build a world by itself: the first frame does.
// The recording services are process-wide, so only one fixture records at a
// time; constructing one starts a fresh recording.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game_state.h"
#include "platform/game_platform.h"
#include "tools/scripted_play/recording_services.h"

struct GameFixture {
    uint8_t* block;
    GameMemory* memory;
    GameState* state;
    GameInput input;
    PlatformServices services;

    GameFixture();
    ~GameFixture();
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;
};

// One call of game_update_and_render with this dt; returns its result.
bool run_frame(GameFixture* game, double dt);
// count calls with the same dt; stops early and returns false when a call does.
bool run_frames(GameFixture* game, int count, double dt);
// The first frame (dt 0, builds the world, stays on the title), then the mode
// set to Playing directly, so no key press is pending and nobody jumps.
void start_playing(GameFixture* game);

// What the platform does on a key-down: down, and one more transition.
void press_button(ButtonState* button);
// Down without a new transition: a key that has been held since before.
void hold_button(ButtonState* button);
// What the platform does on a key-up: a transition only if it was down.
void release_button(ButtonState* button);

// Live entities of one kind in ascending slot order.
std::vector<Entity*> find_entities(GameState* state, EntityKind kind);
// The first of them, or nullptr.
Entity* find_entity(GameState* state, EntityKind kind);
int count_entities(GameState* state, EntityKind kind);

// Direct tile writes for building small test levels; out-of-map is ignored.
void set_tile(GameState* state, int32_t column, int32_t row, uint16_t value);
// Every tile of the map empty (chunk headers kept).
void clear_tiles(GameState* state);
