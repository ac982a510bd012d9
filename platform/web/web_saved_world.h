// Keeping the player's world in the browser: the same bytes as the desktop's
// world.qsav (game/world_data/saved_world.h), kept in the page origin's IndexedDB
// (database "quillet", store "saves", key "world"), so the world comes back
// in a new tab and after the browser was closed.
//
// IndexedDB answers asynchronously: the page asks for the save as it starts
// its downloads (saved_world_store.js; the program asks at start-up if no
// page did), and the answer comes a few milliseconds after the first frame
// once the database exists, a few hundred on a fresh profile. Until then the
// game shows its title on a fresh world and gets no input (web_main); the
// answer's save is loaded as at start-up, on the title (game_load_world), or
// refused with the desktop's line on the console, "Saved world not loaded:
// <reason>; starting a new one", and set aside under the key
// "world.bad.<time>" (never deleted). Nothing is written before the answer,
// so a fresh world never replaces the player's save. Storage that does not
// answer within two seconds of start-up is given up on: play goes on with
// the fresh world, unsaved until storage answers that it holds no save (one
// that holds a save keeps it, and the page says it plays on without saving).
// The world is written when the tab is hidden (visibilitychange), when the
// page goes away (pagehide) and every SAVE_INTERVAL_SECONDS of play, only
// when it changed. A failed write gives one line and no further attempts.
#pragma once

#include "platform/game_platform.h"

// Asks IndexedDB for the save; call once at start-up, before the first frame.
void request_web_saved_world(GameMemory* memory, uint64_t memory_size);
// True once the answer came (or storage was given up on) and the saved
// world, if any, is in the block; until then the game must see no input.
// now is the platform's clock (get_seconds), as for keep_web_world.
bool web_saved_world_ready(PlatformServices* services, double now);
// Once per frame after the game's frame.
void keep_web_world(double now);
// Now: on a hidden tab; the page calls it itself on pagehide.
extern "C" void save_web_world_now();
